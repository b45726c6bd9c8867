// Pointer events of the drawing panels: which operation a press, a move or a release drives
// (from the panel, the screen, the tool, the buttons held and what lies under the pointer),
// the cursor shown while the pointer merely moves, and the gestures of the 3D views.
#include <cstdlib>
#include <iterator>

#include "core/ZR_VisGui.h"
#include "manager/ZR_VisManager.h"
#include "mpr/ZR_MprCrosshair.h"
#include "mpr/ZR_OrthoSliceLines.h"
#include "presets/ZR_PresetEditor.h"

namespace {
// A 3D-view drag step shorter than this (|dx| + |dy|, pixels) is not recorded into a movie.
constexpr int32_t kSmallMove = 15;


// The cursor of an orthogonal pane over a VOI edge (face 24..29), 0 for none.
int32_t VoiEdgeCursor(int32_t panel, int32_t face) {
  using namespace ZR_Panel;
  // Faces 24..29 are sorted per orthogonal pane into those that get the vertical cursor and those
  // that get the horizontal one; the pairs differ by pane, e.g. faces 24 and 25 are vertical in
  // Ortho0 and Ortho1, while in Ortho2 faces 28 and 29 are.
  const bool vertical = (panel == Ortho0 && (face == 24 || face == 25)) ||
                        (panel == Ortho1 && (face == 24 || face == 25)) || (panel == Ortho2 && (face == 28 || face == 29));
  const bool horizontal = (panel == Ortho0 && (face == 28 || face == 29)) ||
                          (panel == Ortho1 && (face == 26 || face == 27)) || (panel == Ortho2 && (face == 26 || face == 27));
  // A face in neither list, or a panel other than the three orthogonal panes, yields 0.
  return vertical ? ZR_Cursor::VoiVertical : horizontal ? ZR_Cursor::VoiHorizontal : 0;
}
}  // namespace

const ZR_VisManager::PointerRoute* ZR_VisManager::FindRoute(ZR_Screen screen, int32_t panel, ZR_PointerEvent event) {
  using R = ZR_PanelRole;
  using E = ZR_PointerEvent;
  using S = ZR_Screen;
  // Every pointer press and drag of the drawing panels goes where this table says; a
  // combination it does not name does nothing.
  static const PointerRoute kRoutes[] = {
      {S::Mpr, R::MprView3D, E::LeftPress, &ZR_VisManager::PressCutPlaneTool},
      {S::Mpr, R::CurvedMpr, E::LeftPress, &ZR_VisManager::PressCurvePicture},
      {S::Mpr, R::Mpr, E::LeftPress, &ZR_VisManager::PressMprView},
      {S::View3d, R::Ortho, E::LeftPress, &ZR_VisManager::PressOrthoPane},
      {S::View3d, R::View3D, E::LeftPress, &ZR_VisManager::Press3DView},
      {S::Mpr, R::Mpr, E::Drag, &ZR_VisManager::DragMprView},
      {S::Mpr, R::CurvedMpr, E::Drag, &ZR_VisManager::DragCurvePicture},
      {S::Mpr, R::View3D, E::Drag, &ZR_VisManager::Drag3DPanel},
      {S::Mpr, R::MprView3D, E::Drag, &ZR_VisManager::Drag3DPanel},
      {S::View3d, R::Ortho, E::Drag, &ZR_VisManager::DragOrthoPane},
      {S::View3d, R::View3D, E::Drag, &ZR_VisManager::Drag3DPanel},
      {S::View3d, R::MprView3D, E::Drag, &ZR_VisManager::Drag3DPanel},
  };
  // The panel number is reduced to its role first, so every panel that RoleOfPanel maps to one
  // role takes the same row.
  const ZR_PanelRole role = RoleOfPanel(panel);
  // Rows are scanned in order and the first one matching screen, role and event wins; no two rows
  // share all three, so the order never decides between them.
  for (const PointerRoute& route : kRoutes)
    if (route.screen == screen && route.role == role && route.event == event) return &route;
  return nullptr;
}

// A left press first clears the moved flag so that LeftUp can tell a click from a drag; in
// snapshot mode the press only captures the panel and never marks the left button as held.
void ZR_VisManager::LeftDown(int32_t panel, int32_t x, int32_t y) {
  if (!PointerAllowed() || IsBusy()) return;
  m_oPointer.bMoved = false;
  if (m_oScreen.bSnapshotMode) {
    CaptureView(panel);
    return;
  }
  // nLineDrag is cleared before the route runs because only PressOrthoPane sets it again from a
  // slice-line hit; a stale value would make DragOrthoPane move a line this press did not touch.
  m_oPointer.bLeftDown = true;
  m_oPointer.nLineDrag = 0;
  // A measurement tool sees the press before the routed handler, with true marking a press; hovers
  // in PointerMove pass false.
  if (m_oScreen.IsMpr() && IsMeasurementTool(m_oMpr.nTool)) m_oMeasure.Measure(panel, x, y, true);
  // The press goes out as a step whose last position is the press point itself; the handler's
  // result is not used for presses.
  if (const PointerRoute* route = FindRoute(m_oScreen.nScreen, panel, ZR_PointerEvent::LeftPress))
    (void)(this->*route->handler)({panel, x, y, x, y});
  // The press point becomes the origin the first drag step in PointerMove is measured from.
  m_oPointer.MoveTo(x, y);
}

// The press only selects the cut-plane tool; the drags that follow on this panel go through
// Drag3DPanel with it.
bool ZR_VisManager::PressCutPlaneTool(const ZR_PointerStep&) {
  m_oScreen.nTool3d = ZR_Tool3d::CutPlane;
  return true;
}

// false marks a left press; RightDown passes true to the same call.
bool ZR_VisManager::PressCurvePicture(const ZR_PointerStep& step) {
  m_oCurve.Press(step.panel, step.x, step.y, false);
  return true;
}

bool ZR_VisManager::PressMprView(const ZR_PointerStep& step) {
  PressInMprView(step.panel);
  // In curve mode the press does both: it activates and steers through PressInMprView and also
  // reaches the curve controller as a left press.
  if (m_oMpr.aViews[step.panel].bCurveMode) m_oCurve.Press(step.panel, step.x, step.y, false);
  return true;
}

// A VOI face under the pointer takes precedence: the slice-line test runs only when no face is
// hit, so nLineDrag stays 0 after a face hit and DragOrthoPane takes its VOI branch.
bool ZR_VisManager::PressOrthoPane(const ZR_PointerStep& step) {
  const int32_t face = m_oVoi.PickFace(step.panel, step.x, step.y);
  m_oPointer.bVoiEdgeHit = face != 0;
  if (face != 0)
    m_oPointer.nVoiEdge = face;
  else
    m_oPointer.nLineDrag = ZR_OrthoSliceLines::Test(step.panel, step.x, step.y, m_oMpr.aSliceLines, m_oPointer.nPickTolerance);
  return true;
}

// The press reaches Drag3D as a zero-length step with the left button held and the other two from
// the pointer state; Drag3D acts on a press only for the region tool.
bool ZR_VisManager::Press3DView(const ZR_PointerStep& step) {
  Drag3D(step.panel, step.x, step.y, step.x, step.y, kLeftPress, true, m_oPointer.bMiddleDown, m_oPointer.bRightDown,
         m_oScreen.nTool3d);
  return true;
}

void ZR_VisManager::PressInMprView(int32_t panel) {
  const bool activated = ActivateMprView(panel);
  // While the lock holds the active view, only the active view steers panel 8.
  if (m_oMpr.bLockActiveView && panel != m_oMpr.nActiveView) return;
  const int32_t target = ZR_MprCrosshair::TargetOfCode(m_oMpr.nCrosshairDrag, panel);
  // Panel 8 is re-pointed unless ActivateMprView returned true and the crosshair's target already
  // is the main view.
  if (!activated || target != m_oMpr.nMainView) PointMprView3D(target, true);
}

// A right press in an MPR view activates it as a left press does, then promotes the active view to
// main at once; for the left button that promotion happens in LeftUp.
void ZR_VisManager::RightDown(int32_t panel, int32_t x, int32_t y) {
  if (!PointerAllowed() || IsBusy()) return;
  m_oPointer.bMoved = false;
  m_oPointer.bRightDown = true;
  if (m_oScreen.IsMpr() && ZR_Panel::IsMpr(panel)) {
    PressInMprView(panel);
    m_oMpr.nMainView = m_oMpr.nActiveView;
  } else if (m_oScreen.Is3d() && panel == ZR_Panel::View3D) {
    Drag3D(panel, x, y, x, y, kRightPress, m_oPointer.bLeftDown, m_oPointer.bMiddleDown, true, m_oScreen.nTool3d);
  }
  // The bounds check is needed because any panel may arrive here; a curve-mode view then gets a
  // right press (true) from the curve controller on either screen.
  if (panel >= 0 && panel < ZR_Panel::kPanelCount && m_oMpr.aViews[panel].bCurveMode) m_oCurve.Press(panel, x, y, true);
  m_oPointer.MoveTo(x, y);
}

// The middle button only marks itself held and sets the drag origin; the panel is not used, and
// its effects come from the drags and MiddleUp.
void ZR_VisManager::MiddleDown(int32_t, int32_t x, int32_t y) {
  if (!PointerAllowed() || IsBusy()) return;
  m_oPointer.bMoved = false;
  m_oPointer.bMiddleDown = true;
  m_oPointer.MoveTo(x, y);
}

// Curve mode decides the cursor first; on the MPR screen the tool decides it; elsewhere only
// orthogonal panes get one, from a VOI face, the 3D tool or a slice line.
void ZR_VisManager::SetPointerCursor(int32_t panel, int32_t x, int32_t y) {
  if (panel < 0 || panel >= ZR_Panel::kPanelCount) return;
  if (m_oMpr.aViews[panel].bCurveMode) {
    m_pAppGui->SetPanelCursor(panel, ZR_Cursor::Pencil);
    return;
  }
  if (m_oScreen.IsMpr()) {
    // By the tool's number, up to the measurements, which keep the cursor they set.
    static constexpr int32_t kMprCursors[] = {ZR_Cursor::Zoom,   ZR_Cursor::Pan,    ZR_Cursor::Rotate,
                                              ZR_Cursor::Rotate, ZR_Cursor::Rotate, ZR_Cursor::WindowLevel};
    // The table must hold exactly one cursor per tool numbered below PixelValue, here six for
    // tools 0..5, or the build stops.
    static_assert(std::size(kMprCursors) == static_cast<size_t>(ZR_Number(ZR_MprTool::PixelValue)));
    // Measurement tools leave the cursor as it is.
    if (IsValid(m_oMpr.nTool) && !IsMeasurementTool(m_oMpr.nTool))
      m_pAppGui->SetPanelCursor(panel, kMprCursors[ZR_Number(m_oMpr.nTool)]);
    return;
  }
  if (!ZR_Panel::IsOrtho(panel)) return;
  // A face under the pointer is kept in nVoiEdge, where a following press and drag find it, and
  // the pane is redrawn with it.
  const int32_t face = m_oVoi.PickFace(panel, x, y);
  if (face != 0) {
    m_oPointer.nVoiEdge = face;
    m_pAppGui->SetPanelCursor(panel, VoiEdgeCursor(panel, face));
    RedrawPanel(panel);
    return;
  }
  if (m_oPointer.nVoiEdge != 0) {
    // The edge the pointer left is drawn whole again.
    m_oPointer.nVoiEdge = 0;
    RedrawPanel(panel);
  }
  // Without a face, the VOI position, VOI size and seed tools fix the cursor, a slice line comes
  // next, and the window-level cursor (opacity variant for that tool) is the fallback; e.g. with
  // the Rotate tool over a vertical line the cursor is VertBar.
  int32_t cursor = m_oScreen.nTool3d == ZR_Tool3d::OpacityWindowLevel ? ZR_Cursor::OpacityWindowLevel : ZR_Cursor::WindowLevel;
  const int32_t line = ZR_OrthoSliceLines::Test(panel, x, y, m_oMpr.aSliceLines, m_oPointer.nPickTolerance);
  if (m_oScreen.nTool3d == ZR_Tool3d::VoiPosition)
    cursor = ZR_Cursor::Pan;
  else if (m_oScreen.nTool3d == ZR_Tool3d::VoiSize)
    cursor = ZR_Cursor::VoiSize;
  else if (m_oScreen.nTool3d == ZR_Tool3d::Seed)
    cursor = ZR_Cursor::Seed;
  else if (line != 0)
    cursor = ZR_OrthoSliceLines::IsVertical(line) ? ZR_Cursor::VertBar : ZR_Cursor::HorBar;
  m_pAppGui->SetPanelCursor(panel, cursor);
}

void ZR_VisManager::PointerMove(int32_t panel, int32_t x, int32_t y) {
  if (!PointerAllowed() || IsBusy() || m_oPointer.bCapturing) return;
  if (panel < 0 || panel >= ZR_Panel::kPanelCount) return;
  // A move to the position already recorded is dropped, so repeated events at one point neither
  // redraw nor count as a drag step.
  if (m_oPointer.At(x, y)) return;
  // Set by PanelDoubleClick, this swallows exactly one following move.
  if (m_oPointer.bSkipMove) {
    m_oPointer.bSkipMove = false;
    return;
  }
  m_oPointer.bReleased = false;
  const bool mpr = m_oScreen.IsMpr();
  if (mpr && ZR_Panel::IsMpr(panel) && !m_oAdapter.bSoftwareRendering && !m_oMpr.bLockActiveView) {
    (void)ActivateMprView(panel);
    // Panel 8 shows the plane a hovered or grabbed line belongs to; it is redrawn only when
    // that changes the plane it shows.
    const int32_t target = ZR_MprCrosshair::TargetOfCode(m_oMpr.nCrosshairDrag, panel);
    // During a left drag panel 8 follows only while a crosshair line is grabbed.
    if ((!m_oPointer.bLeftDown || m_oMpr.nCrosshairDrag != 0) && target != m_oMpr.nMainView) PointMprView3D(target, true);
  }
  // The cursor is not changed while the left button is held or over the two 3D panels.
  if (!m_oPointer.bLeftDown && !m_oPointer.bCapturing && panel != ZR_Panel::View3D && panel != ZR_Panel::MprView3D)
    SetPointerCursor(panel, x, y);
  m_oPointer.bMoved = true;

  if (!m_oPointer.AnyButton()) {
    if (mpr) {
      if (m_oMpr.aViews[panel].bCurveMode) m_oCurve.Hover(panel, x, y);
      if (IsMeasurementTool(m_oMpr.nTool)) m_oMeasure.Measure(panel, x, y, false);
    }
    if (m_oMpr.bCrosshair && !m_oPointer.bCapturing) {
      // Only single-type MPR views on the MPR screen are hit-tested; anywhere else the code
      // becomes kNone, which releases any line recorded earlier.
      const int32_t code = mpr && ZR_Panel::IsMpr(panel) && m_oMpr.aViews[panel].Type() == MprViewInfo::kSingle
                               ? ZR_MprCrosshair::HitTest(m_oMpr.aViews[panel], panel, x, y, m_oPointer.nPickTolerance)
                               : ZR_MprCrosshair::kNone;
      if (code != ZR_MprCrosshair::kNone) m_pAppGui->SetPanelCursor(panel, ZR_Cursor::Pan);
      // The views are redrawn only when the hovered line changes; on software rendering the code
      // still changes but nothing is redrawn.
      if (code != m_oMpr.nCrosshairDrag) {
        m_oMpr.nCrosshairDrag = code;
        if (!m_oAdapter.bSoftwareRendering) RedrawViews(false);
      }
    }
    // A hover is no step of a drag: the last position stays that of the last press or drag.
    return;
  }

  // The step carries the last recorded position, from which the handlers form their deltas.
  const ZR_PointerStep step{panel, x, y, m_oPointer.nLastX, m_oPointer.nLastY};
  // A window drag covers the study's range across the view it happens in.
  if (m_pPresetEditor) m_pPresetEditor->SetDragArea(PanelWidth(panel), PanelHeight(panel));
  if (const PointerRoute* route = FindRoute(m_oScreen.nScreen, panel, ZR_PointerEvent::Drag))
    if (!(this->*route->handler)(step)) return;
  m_oPointer.MoveTo(x, y);
}

bool ZR_VisManager::DragMprView(const ZR_PointerStep& step) {
  DragInMprView(step.panel, step.x, step.y, step.Dx(), step.Dy());
  return true;
}

bool ZR_VisManager::DragCurvePicture(const ZR_PointerStep& step) {
  m_oCurve.Drag(step.panel, step.x, step.y);
  return true;
}

// Precedence: the seed tool ignores drags; VOI edits, with the VOI enabled, come first, then a
// grabbed slice line, then the opacity window; otherwise the table's window and level change and
// Mpr0..Mpr3 are marked changed before the redraw.
bool ZR_VisManager::DragOrthoPane(const ZR_PointerStep& step) {
  const int32_t panel = step.panel, dx = step.Dx(), dy = step.Dy();
  if (m_oScreen.nTool3d == ZR_Tool3d::Seed) return true;
  const bool voi = m_oShared.VoiEnabled();
  if (voi && ((m_oPointer.nVoiEdge != 0 && m_oPointer.bVoiEdgeHit) || m_oScreen.nTool3d == ZR_Tool3d::VoiPosition ||
              m_oScreen.nTool3d == ZR_Tool3d::VoiSize)) {
    m_oVoi.DragInPane(panel, dx, dy);
  } else if (m_oPointer.nLineDrag != 0) {
    DragSliceLine(panel, dx, dy);
  } else if (m_oScreen.nTool3d == ZR_Tool3d::OpacityWindowLevel) {
    if (m_pPresetEditor) m_pPresetEditor->DragOpacityWindow(dx, dy);
    RedrawAfterTableChange(false);
  } else {
    DragTable(dx, dy, m_oScreen.IsColour());
    for (int32_t index = ZR_Panel::Mpr0; index <= ZR_Panel::Mpr3; ++index) m_oMpr.aViews[index].bChanged = true;
    RedrawAfterTableChange(false);
  }
  return true;
}

bool ZR_VisManager::Drag3DPanel(const ZR_PointerStep& step) {
  const int32_t panel = step.panel, lastX = step.lastX, lastY = step.lastY, x = step.x, y = step.y;
  const int32_t dx = step.Dx(), dy = step.Dy();
  // E.g. dx = 8 and dy = -6 give 14, under 15, so the step counts as small.
  const bool small = std::abs(dx) + std::abs(dy) < kSmallMove;
  // While a movie records, every drag (the table's too) goes in the steps it records, so that
  // the replay shows what the user saw; a smaller step is dropped and the next one is measured
  // from the older position.
  if (m_oMovie.Capturing() && small) return false;
  // The window tools act on the table here only with the left button held over View3D; any other
  // panel, button or tool goes to Drag3D.
  if (m_oScreen.nTool3d == ZR_Tool3d::WindowLevel && m_oPointer.bLeftDown && panel == ZR_Panel::View3D) {
    DragTable(dx, dy, m_oScreen.IsColour());
    RedrawAfterTableChange(false);
  } else if (m_oScreen.nTool3d == ZR_Tool3d::OpacityWindowLevel && m_oPointer.bLeftDown && panel == ZR_Panel::View3D) {
    if (m_pPresetEditor) m_pPresetEditor->DragOpacityWindow(dx, dy);
    RedrawAfterTableChange(false);
  } else {
    Drag3D(panel, lastX, lastY, x, y, kMove, m_oPointer.bLeftDown, m_oPointer.bMiddleDown, m_oPointer.bRightDown, m_oScreen.nTool3d);
  }
  // The step is recorded after it was applied, with the full button state and tool.
  if (m_oMovie.Capturing()) m_oMovie.Record(lastX, lastY, x, y, m_oPointer.bLeftDown, m_oPointer.bMiddleDown, m_oPointer.bRightDown, m_oScreen.nTool3d);
  return true;
}

// Presses feed only the region tool and return; only kMove steps go further, MprView3D drags go to
// DragInMprView3D, and the tool switch acts on View3D alone.
void ZR_VisManager::Drag3D(int32_t panel, int32_t lastX, int32_t lastY, int32_t x, int32_t y, int32_t kind,
                           bool left, bool middle, bool right, ZR_Tool3d tool) {
  if (!m_oVolume.bLoaded) return;
  (void)MakePanelCurrent(panel);
  m_oScreen.nRepaintQuality = 3;
  if (kind == kLeftPress || kind == kRightPress) {
    if (tool == ZR_Tool3d::Roi) m_oRegion.Press(kind == kRightPress, x, y);
    return;
  }
  if (kind != kMove) return;
  // With any button held, a recording movie only invalidates the renderer; otherwise the still
  // quality is chosen for the step.
  if (left || middle || right) {
    if (m_oRun.bMovieRecording)
      m_pRenderer->Invalidate();
    else
      SelectQuality(m_oScreen.nStillQuality, true);
  }
  if (panel == ZR_Panel::MprView3D) {
    DragInMprView3D(panel, lastX, lastY, x, y, left, middle, right);
    return;
  }
  if (panel != ZR_Panel::View3D) return;
  const int32_t dx = x - lastX, dy = y - lastY;
  switch (tool) {
    case ZR_Tool3d::Zoom:
      if (left) Draw3DPanel(panel, 0, 0, static_cast<float>(dy), true);
      break;
    case ZR_Tool3d::Rotate:
      if (left) {
        // A zero-length step is skipped before the trackball is rebuilt, so it neither rotates nor
        // clears the region.
        if (dx == 0 && dy == 0) break;
        m_oScreen.oTrackball = RotationTrackball(panel);
        m_oShared.Rotate(m_oScreen.oTrackball, lastX, lastY, x, y);
        m_oRegion.Clear();
        RedrawPanel(panel);
      } else if (right || middle) {
        RedrawPanel(panel);
      }
      break;
    case ZR_Tool3d::Pan:
      if (left) Draw3DPanel(panel, static_cast<float>(dx), static_cast<float>(dy), 0, true);
      break;
    case ZR_Tool3d::CutPlane:
      // The left button needs a real step, while right or middle pass even without motion; the
      // left flag is handed on so the cut controller can tell the two apart.
      if (left ? (dx != 0 || dy != 0) : (right || middle)) {
        m_oCut.Drag(panel, lastX, lastY, x, y, left);
        RedrawPanel(panel);
      }
      break;
    case ZR_Tool3d::WindowLevel:
      DragTable(dx, dy, m_oScreen.IsColour());
      RedrawAfterTableChange(false);
      break;
    case ZR_Tool3d::OpacityWindowLevel:
      if (m_pPresetEditor) m_pPresetEditor->DragOpacityWindow(dx, dy);
      RedrawAfterTableChange(false);
      break;
    case ZR_Tool3d::VoiPosition:
    case ZR_Tool3d::VoiSize:
      // The views are redrawn only when DragIn3dView reports a change: the 3D view first, then the
      // MPR views.
      if (!m_oVoi.DragIn3dView(tool, dx, dy, left, middle, right)) break;
      m_pRenderer->Invalidate();
      RedrawPanel(ZR_Panel::View3D);
      RedrawViews(true);
      break;
    default:  // the region tools act on presses only
      break;
  }
}

// With the texture renderer the lookup table is uploaded and the visible 3D panel redrawn at the
// chosen quality; on software rendering only the renderer is invalidated and the views redrawn.
void ZR_VisManager::RedrawAfterTableChange(bool alsoMpr) {
  if (!m_oVolume.bLoaded) return;
  if (!m_oAdapter.bSoftwareRendering) {
    m_oTexture3dRenderer.UploadLut();
    // Quality 0 is used while a movie records, or for an MPR-inclusive change under auto quality;
    // e.g. alsoMpr true with auto quality on gives 0, with it off the still quality.
    const int32_t quality = m_oRun.bMovieRecording || (alsoMpr && m_oScreen.bAutoQuality) ? 0 : m_oScreen.nStillQuality;
    SelectQuality(quality, true);
    if (alsoMpr && m_oScreen.IsMpr()) {
      DrawMprView3D(quality, true);
      m_oPointer.bReleased = true;
    } else if (m_oScreen.Is3d()) {
      Draw3DPanel(ZR_Panel::View3D, 0, 0, 0, true);
    }
  }
  m_pRenderer->Invalidate();
  RedrawViews(false);
}

void ZR_VisManager::RenderPanel0FullQuality() {
  SelectQuality(0, true);
  RedrawPanel(ZR_Panel::View3D);
}

void ZR_VisManager::LeftUp(int32_t panel) {
  if (!PointerAllowed() || IsBusy()) return;
  m_oPointer.bLeftDown = false;
  m_oPointer.bReleased = true;
  m_oPointer.bVoiEdgeHit = false;
  // The region-of-interest outline takes panel 0's release while it is drawn, once regions
  // exist.
  m_oPointer.nLineDrag = 0;
  // A click without movement ends here with the button flags cleared and nothing redrawn.
  if (!m_oPointer.bMoved) return;
  // On the MPR screen, or without auto quality, the release redraws the MPR views (and panel 8
  // with the MPR display on, promoting the active view to main unless a crosshair line was
  // dragged), with bReleased cleared afterwards.
  if (m_oScreen.IsMpr() || !m_oScreen.bAutoQuality) {
    if (ZR_Panel::IsMpr(panel)) {
      RedrawViews(false);
      if (m_oMpr.bMprDisplay) {
        if (m_oMpr.nCrosshairDrag == 0) m_oMpr.nMainView = m_oMpr.nActiveView;
        RedrawPanel(ZR_Panel::MprView3D);
      }
    } else if (panel == ZR_Panel::MprView3D) {
      RedrawViews(false);
    }
    m_oPointer.bReleased = false;
    return;
  }
  // Under auto quality on the 3D screen, View3D is rendered again at quality 0 after a drag in it,
  // after either window tool, or while the VOI is on.
  if (panel == ZR_Panel::View3D || m_oScreen.nTool3d == ZR_Tool3d::WindowLevel || m_oScreen.nTool3d == ZR_Tool3d::OpacityWindowLevel || m_oShared.VoiEnabled())
    RenderPanel0FullQuality();
}

void ZR_VisManager::RightUp(int32_t panel) {
  if (!PointerAllowed()) return;
  m_oPointer.bRightDown = false;
  m_oPointer.bReleased = true;
  // Without auto quality a right release only clears the button and sets bReleased.
  if (!m_oScreen.bAutoQuality) return;
  if (ZR_Panel::IsMpr(panel)) {
    RedrawViews(false);
    if (m_oMpr.bMprDisplay) {
      if (m_oMpr.nCrosshairDrag == 0) m_oMpr.nMainView = m_oMpr.nActiveView;
      RedrawPanel(ZR_Panel::MprView3D);
    }
  } else if (panel == ZR_Panel::View3D && (m_oScreen.nTool3d == ZR_Tool3d::CutPlane || m_oShared.VoiEnabled())) {
    if (m_oScreen.Is3d())
      RenderPanel0FullQuality();
    else
      RedrawPanel(ZR_Panel::View3D);
  }
}

void ZR_VisManager::MiddleUp(int32_t panel) {
  if (!PointerAllowed()) return;
  // On the MPR screen bReleased is set only for the redraw; the middle flag is cleared last, so
  // these redraws still see the button held.
  if (m_oScreen.IsMpr()) {
    m_oPointer.bReleased = true;
    RedrawViews(false);
    m_oPointer.bReleased = false;
  } else if (m_oScreen.bAutoQuality && panel == ZR_Panel::View3D && m_oShared.VoiEnabled()) {
    RenderPanel0FullQuality();
  }
  m_oPointer.bMiddleDown = false;
}

// A double click clears the left button and the moved flag and swallows the next move, so no drag
// or release redraw follows it.
void ZR_VisManager::PanelDoubleClick(int32_t panel) {
  if (!PointerAllowed()) return;
  m_oPointer.bSkipMove = true;
  m_oPointer.bLeftDown = false;
  m_oPointer.bMoved = false;
  m_pRenderer->Invalidate();
  RedrawPanel(panel);
}
