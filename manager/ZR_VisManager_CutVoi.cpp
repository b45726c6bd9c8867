// The cut plane: switching it, the cut-plane tool, putting it on an MPR view's plane, and the
// view reset that puts it (and the VOI, the VOI controller's) back.
#include <algorithm>
#include <cmath>

#include "core/ZR_VisGui.h"
#include "edit3d/ZR_CutPlaneTool.h"
#include "manager/ZR_VisManager.h"
#include "render/ZR_GlFunctions.h"
#include "settings/ZR_SettingsItems.h"
#include "settings/ZR_Vis3DSettings.h"

// --- Switching -------------------------------------------------------------------------------------

void ZR_VisManager::SetCutView(bool on) {
  m_oScreen.bCutView = on;
  ZR_CutState& cut = m_oShared.Cut();
  cut.nAxis = 1;
  cut.bShowCutPlane = on && m_oScreen.oCutPlaneDisplay.showCutPlane;
  cut.bSlabCut = on && m_oScreen.oCutPlaneDisplay.slab;
  (void)MakePanelCurrent(ZR_Panel::View3D);
  cut.bOn = on;
  m_pRenderer->Invalidate();
  if (m_oScreen.Is3d()) RedrawPanel(ZR_Panel::View3D);
}

void ZR_VisManager::SetCutaway(bool on) {
  m_oScreen.bCutaway = on;
  RedrawPanel(ZR_Panel::MprView3D);
}

void ZR_VisManager::SetCutPlaneDrag(bool on) {
  m_oMpr.bMprDisplay = !on;
  if (m_pWritableSettings && m_pWritableSettings->Renderer().liveCutView != on) {
    m_pWritableSettings->Renderer().liveCutView = on;
    SettingChanged(ZR_SettingItem::LiveCutView);
  }
}

void ZR_VisManager::AlignCutPlaneToMprView(int32_t panel) {
  if (!ZR_Panel::IsMpr(panel)) return;
  const MprViewInfo& view = m_oMpr.aViews[panel];
  const float* right = view.Axis(0);
  const float* up = view.Axis(1);
  const float* normal = view.Axis(2);
  // The 3D view cuts along its frame's y axis: the frame is (right, normal, -up), with no
  // offset in it (the matrix must hold for the full and the reduced copy alike); the plane's
  // distance from the centre goes into the cut position, which is scaled per copy.
  ZR_CutState& cut = m_oShared.Cut();
  float m[16] = {right[0],  right[1],  right[2],  0, normal[0], normal[1], normal[2], 0,
                 -up[0],    -up[1],    -up[2],    0, 0,         0,         0,         1};
  std::copy(std::begin(m), std::end(m), cut.afMatrix);
  const float* p = view.Position();
  cut.nAxis = 1;
  // What is kept lies on the side the normal points to.
  cut.dPosition = -(static_cast<double>(normal[0]) * p[0] + static_cast<double>(normal[1]) * p[1] +
                    static_cast<double>(normal[2]) * p[2]);
  m_pRenderer->Invalidate();
}

void ZR_VisManager::PointCutAtMainView() {
  const MprViewInfo& main = m_oMpr.aViews[m_oMpr.nMainView];
  ZR_CutState& cut = m_oShared.Cut();
  cut.bMprSlab = main.Slabbed();
  if (cut.bMprSlab) m_oShared.SetSlabThickness(main.fSlabExtent * MprExtent());
}

void ZR_VisManager::ResetView() {
  if (m_oLoad.bLoading || !m_oVolume.bLoaded) return;
  (void)MakePanelCurrent(ZR_Panel::View3D);
  ResetViewState();
  m_pRenderer->Invalidate();
  if (m_oScreen.Is3d()) RedrawPanel(ZR_Panel::View3D);
  ResetMprLayout(m_oScreen.nScreen);
  RedrawViews(false);
}

// --- Tools ------------------------------------------------------------------------------------------

void ZR_VisManager::DragCutPlane(int32_t panel, int32_t lastX, int32_t lastY, int32_t x, int32_t y, bool left) {
  ZR_CutState& cut = m_oShared.Cut();
  bool changed = false;
  if (left) {
    const ZR_TrackballView ball = RotationTrackball(panel);
    changed = ZR_CutPlaneTool::Turn(ball, m_oShared.Rotation(), lastX, lastY, x, y, cut.afMatrix);
  } else {
    CutPlaneSettings& display = m_oScreen.oCutPlaneDisplay;
    float width = display.slabWidth;
    changed = ZR_CutPlaneTool::Slide(x - lastX, y - lastY, display.slab, &cut.dPosition, &width);
    if (width != display.slabWidth) {
      display.slabWidth = width;
      m_oShared.SetSlabThickness(width);
    }
  }
  if (changed) m_pRenderer->Invalidate();
}

