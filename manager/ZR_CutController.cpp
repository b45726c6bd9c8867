/*
 * Keeps the 3D cut in step with the user's choices. The controller holds its own cut-view and
 * cutaway flags and display settings, and writes them into the shared ZR_CutState. AlignToMprView
 * and Drag change the cut plane's matrix and position. The setters and TakeDisplay change what is
 * shown. Prepare sets the slab and plane flags for one panel, and RestoreViewCut rebuilds them
 * from the 3D view's own cut state. Each change to the plane asks the host to invalidate the view.
 */
#include "manager/ZR_CutController.h"

#include <algorithm>

#include "core/ZR_Ids.h"
#include "edit3d/ZR_CutPlaneTool.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_ScreenState.h"
#include "render/RenderShared.h"
#include "settings/ZR_SettingsItems.h"

void ZR_CutController::SetCutView(bool on) {
  m_bCutView = on;
  ZR_CutState& cut = m_rHost.Shared().Cut();
  // The cut runs along the frame's y axis, which AlignToMprView sets as well.
  cut.nAxis = 1;
  cut.bShowCutPlane = on && m_oDisplay.showCutPlane;
  cut.bSlabCut = on && m_oDisplay.slab;
  (void)m_rHost.Make3DViewCurrent();
  cut.bOn = on;
  m_rHost.InvalidateView();
  if (m_rHost.ScreenState().Is3d()) m_rHost.RedrawPanel(ZR_Panel::View3D, true);
}

void ZR_CutController::SetCutaway(bool on) {
  m_bCutaway = on;
  m_rHost.RedrawPanel(ZR_Panel::MprView3D, true);
}

void ZR_CutController::SetPlaneDrag(bool on) {
  // The live-cut setting is written and announced only when it actually changes, so repeating the
  // same state sends no change notice.
  m_rLayout.bMprDisplay = !on;
  ZR_Vis3DSettings* settings = m_rHost.WritableSettings();
  if (settings && settings->Renderer().liveCutView != on) {
    settings->Renderer().liveCutView = on;
    m_rHost.SettingChanged(ZR_SettingItem::LiveCutView);
  }
}

void ZR_CutController::AlignToMprView(int32_t panel) {
  if (!ZR_Panel::IsMpr(panel)) return;
  const MprViewInfo& view = m_rLayout.aViews[panel];
  const float* right = view.Axis(0);
  const float* up = view.Axis(1);
  const float* normal = view.Axis(2);
  // The 3D view cuts along its frame's y axis: the frame is (right, normal, -up), with no
  // offset in it (the matrix must hold for the full and the reduced copy alike); the plane's
  // distance from the centre goes into the cut position, which is scaled per copy.
  ZR_CutState& cut = m_rHost.Shared().Cut();
  float m[16] = {right[0],  right[1],  right[2],  0, normal[0], normal[1], normal[2], 0,
                 -up[0],    -up[1],    -up[2],    0, 0,         0,         0,         1};
  std::copy(std::begin(m), std::end(m), cut.afMatrix);
  // The position is minus the plane's offset along its normal: a normal of (0,0,1) and a view
  // position of (0,0,12) give -12.
  const float* p = view.Position();
  cut.nAxis = 1;
  // What is kept lies on the side the normal points to.
  cut.dPosition = -(static_cast<double>(normal[0]) * p[0] + static_cast<double>(normal[1]) * p[1] +
                    static_cast<double>(normal[2]) * p[2]);
  m_rHost.InvalidateView();
}

void ZR_CutController::PointAtMainView() {
  const MprViewInfo& main = m_rLayout.aViews[m_rLayout.nMainView];
  RenderShared& shared = m_rHost.Shared();
  ZR_CutState& cut = shared.Cut();
  cut.bMprSlab = main.Slabbed();
  if (cut.bMprSlab) shared.SetSlabThickness(main.fSlabExtent * m_rHost.MprExtent());
}

// --- The tool ------------------------------------------------------------------------------------------

void ZR_CutController::Drag(int32_t panel, int32_t lastX, int32_t lastY, int32_t x, int32_t y, bool left) {
  ZR_CutState& cut = m_rHost.Shared().Cut();
  bool changed = false;
  if (left) {
    const ZR_TrackballView ball = m_rHost.RotationTrackball(panel);
    changed = ZR_CutPlaneTool::Turn(ball, m_rHost.Shared().Rotation(), lastX, lastY, x, y, cut.afMatrix);
  } else {
    CutPlaneSettings& display = m_oDisplay;
    float width = display.slabWidth;
    // Slide can change the slab width as well as the position. A new width is stored in the
    // display settings and passed on as the shared slab thickness.
    changed = ZR_CutPlaneTool::Slide(x - lastX, y - lastY, display.slab, &cut.dPosition, &width);
    if (width != display.slabWidth) {
      display.slabWidth = width;
      m_rHost.Shared().SetSlabThickness(width);
    }
  }
  if (changed) m_rHost.InvalidateView();
}


void ZR_CutController::Prepare(int32_t index, bool replay) {
  ZR_CutState& cut = m_rHost.Shared().Cut();
  // On replay the slab follows the shared bOn rather than this controller's cut-view flag, and the
  // plane flag is left unchanged.
  cut.bSlabCut = (replay ? cut.bOn : m_bCutView) && m_oDisplay.slab;
  // The MPR-3D panel always shows the plane. Other panels show it only when the cut view is on and
  // the display asks for it.
  if (!replay) cut.bShowCutPlane = index == ZR_Panel::MprView3D || (m_bCutView && m_oDisplay.showCutPlane);
}

void ZR_CutController::RestoreViewCut() {
  ZR_CutState& cut = m_rHost.Shared().Cut();
  cut.bOn = m_bCutView;
  cut.bShowCutPlane = m_bCutView && m_oDisplay.showCutPlane;
  cut.bSlabCut = m_bCutView && m_oDisplay.slab;
}

void ZR_CutController::TakeDisplay(const CutPlaneSettings& display) {
  m_oDisplay = display;
  // The colour and the opacity go over together as one RGBA quadruple.
  const float colour[4] = {display.red, display.green, display.blue, display.opacity};
  m_rHost.Shared().SetCutColour(colour);
}
