#include "manager/ZR_VoiController.h"

#include <algorithm>
#include <cmath>

#include "core/ZR_Ids.h"
#include "core/ZR_VisGui.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_PointerState.h"
#include "manager/ZR_ScreenState.h"
#include "render/RenderShared.h"
#include "render/ZR_OverlayPainter.h"

namespace {
constexpr float kOutlineColour[3] = {0.0f, 0.6f, 1.0f};
constexpr uint16_t kGrabbedStipple = 0x0F00;

bool IsVoiTool(ZR_Tool3d tool) { return tool == ZR_Tool3d::VoiPosition || tool == ZR_Tool3d::VoiSize; }
}  // namespace

const ZR_VoiOutline::Edges& ZR_VoiController::Edges(int32_t panel) const {
  return m_aEdges[std::clamp(panel, 1, 3) - 1];
}

void ZR_VoiController::SetEnabled(bool on) {
  m_rHost.Shared().SetVoiEnabled(on);
  m_rHost.AppGui()->EnableControl(ZR_Ctl::Sbtn_VoiPos, on);
  m_rHost.AppGui()->EnableControl(ZR_Ctl::Sbtn_VoiSize, on);
  if (on) {
    m_rHost.Set3dTool(ZR_Tool3d::VoiPosition);
    m_rHost.AppGui()->SetButtonDown(ZR_Ctl::Sbtn_VoiPos, true);
  } else {
    m_rHost.Set3dTool(ZR_Tool3d::Rotate);
    m_rHost.AppGui()->SetButtonDown(ZR_Ctl::SBtn_Rotate, true);
  }
  m_rHost.InvalidateView();
  if (m_rHost.ScreenState().Is3d()) {
    m_rHost.RedrawPanel(ZR_Panel::View3D, true);
    m_rHost.RedrawViews(false);
  }
}

bool ZR_VoiController::Set(const ZR_Box::Vector& size, const ZR_Box::Vector& position) {
  if (!(size[0] > 0 && size[1] > 0 && size[2] > 0)) return false;
  m_rHost.Shared().SetVoi(ZR_Box(size, position));
  m_rHost.InvalidateView();
  return true;
}

void ZR_VoiController::Reset() {
  int32_t dims[3];
  m_rHost.Shared().GetFullDimensions(dims);
  const ZR_Box::Vector half{dims[0] * 0.5f, dims[1] * 0.5f, dims[2] * 0.5f};
  m_rHost.Shared().SetVoi(ZR_Box(half, half));
  m_rHost.Shared().SetVoiEnabled(false);
  m_rHost.AppGui()->SetButtonDown(ZR_Ctl::Sbtn_Voi, false);
  m_rHost.AppGui()->EnableControl(ZR_Ctl::Sbtn_VoiPos, false);
  m_rHost.AppGui()->EnableControl(ZR_Ctl::Sbtn_VoiSize, false);
  // The VOI tools have nothing to act on once the box is off.
  if (IsVoiTool(m_rHost.ScreenState().nTool3d)) {
    m_rHost.Set3dTool(ZR_Tool3d::Rotate);
    m_rHost.AppGui()->SetButtonDown(ZR_Ctl::SBtn_Rotate, true);
  }
}


ZR_VoiOutline::ViewAxes ZR_VoiController::ViewAxes() const {
  // The box's clip planes turn with the view's rotation and are shown through its window
  // (full-copy model units) stretched over panel 0: a voxel along axis k is v[k] model units
  // along model axis k, which the rotation's column k carries onto the screen.
  ZR_VoiOutline::ViewAxes axes;
  const float* window = m_rHost.Shared().Window();
  const float* r = m_rHost.Shared().Rotation();
  const double across = window[1] - window[0], up = window[3] - window[2];
  const int32_t width = m_rHost.PanelWidth(ZR_Panel::View3D), height = m_rHost.PanelHeight(ZR_Panel::View3D);
  if (across == 0 || up == 0 || width <= 0 || height <= 0) return axes;
  const double perX = width / across, perY = height / up;  // pixels per model unit (signed: a flip)
  float scale[3];
  m_rHost.Shared().GetVoxelScale(scale);
  for (int32_t k = 0; k < 3; ++k) {
    axes.aScreen[k][0] = r[4 * k] * scale[k] * perX;
    axes.aScreen[k][1] = -r[4 * k + 1] * scale[k] * perY;  // the pointer's y runs down
    axes.aFull[k] = scale[k] * std::min(std::fabs(perX), std::fabs(perY));
  }
  return axes;
}

bool ZR_VoiController::DragIn3dView(ZR_Tool3d tool, int32_t dx, int32_t dy, bool left, bool middle, bool right) {
  if (!m_rHost.Shared().VoiEnabled()) return false;
  ZR_Box box = m_rHost.Shared().GetVoi();
  if (!ZR_VoiOutline::DragIn3dView(tool, dx, dy, ViewAxes(), left, middle, right, box)) return false;
  m_rHost.Shared().SetVoi(box);
  return true;
}

void ZR_VoiController::DragInPane(int32_t panel, int32_t dx, int32_t dy) {
  if (!m_rHost.Shared().VoiEnabled() || !ZR_Panel::IsOrtho(panel)) return;
  ZR_Box box = m_rHost.Shared().GetVoi();
  const ZR_VoiOutline::Pane pane = Pane(panel);
  // Pointer motion with y upwards, as the box's axes run on the pane.
  const int32_t mx = dx, my = -dy;
  bool changed = false;
  if (m_rHost.PointerState().nVoiEdge != ZR_VoiOutline::kNone && m_rHost.PointerState().bVoiEdgeHit)
    changed = ZR_VoiOutline::DragFace(panel, m_rHost.PointerState().nVoiEdge, mx, my, pane, box);
  else if (IsVoiTool(m_rHost.ScreenState().nTool3d))
    changed = ZR_VoiOutline::DragTool(panel, m_rHost.ScreenState().nTool3d, mx, my, pane, box);
  if (!changed) return;
  m_rHost.Shared().SetVoi(box);
  m_rHost.InvalidateView();
  m_rHost.RedrawViews(true);
  m_rHost.RedrawPanel(ZR_Panel::View3D, true);
}

// --- The outline in the orthogonal panes ---------------------------------------------------------

ZR_VoiOutline::Pane ZR_VoiController::Pane(int32_t panel) const {
  ZR_VoiOutline::Pane pane;
  m_rHost.Shared().GetFullDimensions(pane.aDims);
  m_rHost.Shared().GetVoxelScale(pane.aScale);
  std::copy_n(m_rHost.Shared().AxisSigns(), 3, pane.aSigns);
  // The panes span the floored largest extent of the full copy, as they draw their slices.
  for (int32_t i = 0; i < 3; ++i)
    pane.fSpan = std::max(pane.fSpan, std::floor(static_cast<float>(pane.aDims[i]) * pane.aScale[i]));
  pane.nWidth = m_rHost.PanelWidth(panel);
  pane.nHeight = m_rHost.PanelHeight(panel);
  return pane;
}

int32_t ZR_VoiController::PickFace(int32_t panel, int32_t x, int32_t y) {
  if (!m_rHost.Shared().VoiEnabled() || !ZR_Panel::IsOrtho(panel) || !m_rHost.ScreenState().Is3d()) return ZR_VoiOutline::kNone;
  ZR_VoiOutline::Edges& edges = m_aEdges[panel - ZR_Panel::Ortho0];
  if (!ZR_VoiOutline::Compute(panel, m_rHost.Shared().GetVoi(), Pane(panel), &edges)) return ZR_VoiOutline::kNone;
  return ZR_VoiOutline::Pick(edges, x, y, m_rHost.PointerState().nPickTolerance);
}

void ZR_VoiController::DrawOutline(int32_t panel) {
  ZR_OverlayPainter* painter = m_rHost.Painter();
  if (!m_rHost.Shared().VoiEnabled() || !ZR_Panel::IsOrtho(panel) || !painter) return;
  ZR_VoiOutline::Edges& e = m_aEdges[panel - ZR_Panel::Ortho0];
  if (!ZR_VoiOutline::Compute(panel, m_rHost.Shared().GetVoi(), Pane(panel), &e)) return;
  ZR_OverlayPainter::Overlay overlay;
  // In pane pixels, row 0 at the top, on the pixel centres the edges were picked at.
  overlay.frame = ZR_OverlayPainter::Frame::Ortho(0, m_rHost.PanelWidth(panel), m_rHost.PanelHeight(panel), 0, -1, 1);
  const ZR_OverlayPainter::Colour colour{kOutlineColour[0], kOutlineColour[1], kOutlineColour[2]};
  const float l = static_cast<float>(e.nLeft) + 0.5f, r = static_cast<float>(e.nRight) + 0.5f;
  const float t = static_cast<float>(e.nTop) + 0.5f, b = static_cast<float>(e.nBottom) + 0.5f;
  struct Side {
    int32_t face;
    float x0, y0, x1, y1;
  };
  const Side sides[4] = {{e.nTopFace, l, t, r, t}, {e.nRightFace, r, t, r, b}, {e.nBottomFace, r, b, l, b},
                         {e.nLeftFace, l, b, l, t}};
  // The edge under the pointer is drawn broken.
  for (const Side& side : sides)
    overlay.Line(colour, {side.x0, side.y0}, {side.x1, side.y1}, 1,
                 side.face == m_rHost.PointerState().nVoiEdge ? kGrabbedStipple : uint16_t{0});
  painter->Paint(overlay);
}
