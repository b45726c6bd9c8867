// Curved MPR: the curve an MPR view edits, the curved-MPR window (panel 9) with the unrolled
// reformat or the cross-sections, their playback and their series.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/ZR_CmprGui.h"
#include "core/ZR_Log.h"
#include "core/ZR_ProgressBar.h"
#include "core/ZR_Series.h"
#include "core/ZR_VisGui.h"
#include "manager/ZR_CaptureRun.h"
#include "core/ZR_Ids.h"
#include "core/ZR_Result.h"
#include "core/ZR_ViewportTable.h"
#include "manager/ZR_CaptureController.h"
#include "manager/ZR_CurveController.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_LoadState.h"
#include "manager/ZR_PointerState.h"
#include "manager/ZR_RunState.h"
#include "manager/ZR_ScreenState.h"
#include "render/ZR_DrawSurface.h"
#include "render/ZR_OverlayPainter.h"
#include "mpr/ZR_CurveReformat.h"
#include "output/ZR_Image.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_SaveInfo.h"

namespace {
// The window's section size box starts at this many millimetres.
constexpr float kDefaultSectionMm = 50;
// Points are drawn as squares of these sides (pixels).
constexpr float kCurrentDot = 8;
constexpr float kDot = 5;
}  // namespace

// --- The window --------------------------------------------------------------------------------------

int32_t ZR_CurveController::TakePanel() {
  ZR_DrawSurface* surface = m_pGui->GetPanelDC();
  if (ZR_ViewportTable* viewports = m_rHost.PanelTable()) {
    int32_t width = 0, height = 0;
    m_pGui->GetPanelSize(width, height);
    viewports->aSurfaces[ZR_Panel::CurvedMpr] = surface;
    viewports->SetSize(ZR_Panel::CurvedMpr, width, height);
  }
  if (!surface || !m_rHost.TakePixelFormat(*surface)) return VR_OG_PIXEL_FORMAT;
  return VR_OK;
}

int32_t ZR_CurveController::SetGui(ZR_CmprGui* gui) {
  m_pGui = gui;
  if (!gui || !m_rHost.PanelTable()) return VR_OK;
  return TakePanel();
}

int32_t ZR_CurveController::Show(bool show) {
  if (!m_pGui) return VR_OK;
  m_pGui->SetShown(show);
  if (TakePanel() != VR_OK) {
    ZR_Log::Entry("ShowCmpr(): Pixel Format invalid ");
    return VR_OG_PIXEL_FORMAT;
  }
  ZR_Log::Entry("ShowCmpr(): Pixel Format OK ");
  if (show) RefreshControls();
  return VR_OK;
}

void ZR_CurveController::RefreshControls() {
  if (!m_pGui) return;
  const ZR_Curve& curve = m_rLayout.Active().oCurve;
  const float length = m_rHost.PhysicalLength();
  m_pGui->SetAll(curve.CurveView(), curve.Cine(), curve.SectionWidth() * length, curve.SectionType(),
                     curve.Gap() * length);
}

void ZR_CurveController::Reset() {
  const float length = m_rHost.PhysicalLength();
  bool shown = false;
  for (int32_t panel = ZR_Panel::Mpr0; panel <= ZR_Panel::Mpr3; ++panel) {
    MprViewInfo& view = m_rLayout.aViews[panel];
    // A curve of the study before means nothing in this one: every view leaves curve mode.
    shown = shown || view.bCurveMode;
    view.bCurveMode = false;
    view.oCurve = ZR_Curve();
    if (length > 0) view.oCurve.SetSectionSize(kDefaultSectionMm / length);
    view.bNewCurve = true;
    view.bHasCurve = false;
  }
  if (shown) (void)Show(false);
  m_rHost.AppGui()->SetButtonDown(ZR_Ctl::Sbtn_Curve, false);
  m_nPressPanel = -1;
  RefreshControls();
  // A study shown on the MPR screen can take a curve at once, not only after a screen change.
  if (m_rHost.ScreenState().IsMpr()) m_rHost.AppGui()->EnableControl(ZR_Ctl::Sbtn_Curve, true);
}

void ZR_CurveController::SetCurvedMpr(bool on) {
  MprViewInfo& view = m_rLayout.aViews[m_rLayout.nActiveView];
  if (on && (!m_rHost.IsVolumeLoaded() || !m_rHost.ScreenState().IsMpr())) {
    m_rHost.AppGui()->SetButtonDown(ZR_Ctl::Sbtn_Curve, false);
    return;
  }
  const bool was = view.bCurveMode;
  view.bCurveMode = on;
  m_rHost.AppGui()->SetButtonDown(ZR_Ctl::Sbtn_Curve, on);
  if (on) {
    view.bNewCurve = true;
    m_rHost.ReportResult(Show(true), {});
  } else {
    if (was) m_rHost.ReportResult(Show(false), {});
    view.oCurve.Clear();
    view.bNewCurve = true;
    view.bHasCurve = false;
  }
  m_nPressPanel = -1;
  m_rHost.RedrawPanel(m_rLayout.nActiveView, true);
  if (on) m_rHost.RedrawPanel(ZR_Panel::CurvedMpr, true);
}

// --- Editing in a pane ---------------------------------------------------------------------------------

void ZR_CurveController::Press(int32_t panel, int32_t x, int32_t y, bool right) {
  if (right || !m_rHost.IsVolumeLoaded()) return;
  MprViewInfo& active = m_rLayout.aViews[m_rLayout.nActiveView];
  if (panel == ZR_Panel::CurvedMpr) {
    // A thumbnail chosen: the cell under the pointer in the square centred across the panel.
    ZR_Curve& curve = active.oCurve;
    int32_t square[3];
    Square(square);
    if (!active.bCurveMode || !active.bHasCurve || curve.CurveView() || square[2] <= 0) return;
    // A click on the sections makes the views' drag the window's, as the window's own is.
    m_rHost.SetMprTool(ZR_MprTool::WindowLevel);
    if (curve.Cine()) return;
    // The square's rows count from its top; the pointer's y runs down the panel.
    const int32_t top = m_rHost.PanelHeight(panel) - square[1] - square[2];
    const double fx = static_cast<double>(x - square[0]) / square[2], fy = static_cast<double>(y - top) / square[2];
    const int32_t cell = ZR_CurveReformat::CellAt(curve, fx, fy);
    if (cell < 0) return;
    curve.SetCurrent(cell);
    m_rHost.RedrawPanel(ZR_Panel::CurvedMpr, true);
    m_rHost.RedrawPanel(m_rLayout.nActiveView, true);
    return;
  }
  if (!ZR_Panel::IsMpr(panel) || !m_rLayout.aViews[panel].bCurveMode) return;
  MprViewInfo& view = m_rLayout.aViews[panel];
  ZR_Curve& curve = view.oCurve;
  const int32_t width = m_rHost.PanelWidth(panel), height = m_rHost.PanelHeight(panel);
  if (width <= 0 || height <= 0) return;
  m_nPressPanel = panel;
  const int32_t hit = view.bNewCurve ? -1 : curve.HitTest(x, y, width, height);
  if (hit >= 0) {
    // A point grabbed: the drag that follows moves it.
    curve.SetCurrentPoint(hit);
    m_rHost.RedrawPanel(panel, true);
    return;
  }
  if (view.bNewCurve) {
    curve.Start(m_rHost.MprExtent(), width);
    view.bHasCurve = false;
  }
  const float fx = std::clamp(static_cast<float>(x) / static_cast<float>(width), 0.0f, 1.0f);
  const float fy = std::clamp(static_cast<float>(y) / static_cast<float>(height), 0.0f, 1.0f);
  if (!curve.AddPoint(fx, fy)) {
    m_nPressPanel = -1;  // at the capacity: nothing to drag either
    return;
  }
  // The new point is the one a drag from this press moves.
  curve.SetCurrentPoint(curve.PointCount() - 1);
  curve.SetCine(false);
  if (m_pGui) m_pGui->SetCine(false);
  if (curve.PointCount() == 1) {
    view.bNewCurve = false;
  } else {
    view.bHasCurve = true;
    if (panel == m_rLayout.nActiveView) m_rHost.RedrawPanel(ZR_Panel::CurvedMpr, true);
  }
  m_rHost.RedrawPanel(panel, true);
}

void ZR_CurveController::Hover(int32_t panel, int32_t x, int32_t y) {
  if (!ZR_Panel::IsMpr(panel) || !m_rLayout.aViews[panel].bCurveMode) return;
  ZR_Curve& curve = m_rLayout.aViews[panel].oCurve;
  const int32_t hit = curve.HitTest(x, y, m_rHost.PanelWidth(panel), m_rHost.PanelHeight(panel));
  if (hit < 0 || hit == curve.CurrentPoint()) return;
  curve.SetCurrentPoint(hit);
  m_rHost.RedrawPanel(panel, true);
}

void ZR_CurveController::Drag(int32_t panel, int32_t x, int32_t y) {
  if (panel == ZR_Panel::CurvedMpr) {
    // A drag over the window's picture sets the window, as in the MPR views.
    const ZR_PointerState& pointer = m_rHost.PointerState();
    if (!pointer.bLeftDown || !m_rLayout.aViews[m_rLayout.nActiveView].bHasCurve) return;
    m_rHost.DragTable(x - pointer.nLastX, y - pointer.nLastY, !m_rLayout.bGray);
    for (int32_t index = ZR_Panel::Mpr0; index <= ZR_Panel::Mpr3; ++index) m_rLayout.aViews[index].bChanged = true;
    m_rHost.RedrawViews(false);
    return;
  }
  // Only a drag that started with a press in this pane moves its points.
  if (!ZR_Panel::IsMpr(panel) || panel != m_nPressPanel || !m_rHost.PointerState().bLeftDown) return;
  MprViewInfo& view = m_rLayout.aViews[panel];
  const int32_t width = m_rHost.PanelWidth(panel), height = m_rHost.PanelHeight(panel);
  if (!view.bCurveMode || width <= 0 || height <= 0) return;
  ZR_Curve& curve = view.oCurve;
  const float fx = std::clamp(static_cast<float>(x) / static_cast<float>(width), 0.0f, 1.0f);
  const float fy = std::clamp(static_cast<float>(y) / static_cast<float>(height), 0.0f, 1.0f);
  if (!curve.MovePoint(curve.CurrentPoint(), fx, fy)) return;
  m_rHost.RedrawPanel(panel, true);
  if (view.bHasCurve && panel == m_rLayout.nActiveView) m_rHost.RedrawPanel(ZR_Panel::CurvedMpr, true);
}

void ZR_CurveController::Restart() {
  MprViewInfo& view = m_rLayout.aViews[m_rLayout.nActiveView];
  if (!view.bCurveMode) return;
  view.oCurve.Clear();
  view.bNewCurve = true;
  view.bHasCurve = false;
  m_nPressPanel = -1;
  m_rHost.RedrawPanel(m_rLayout.nActiveView, true);
  m_rHost.RedrawPanel(ZR_Panel::CurvedMpr, true);
}

void ZR_CurveController::DeleteLastPoint() {
  MprViewInfo& view = m_rLayout.aViews[m_rLayout.nActiveView];
  // An empty curve has nothing to remove.
  if (!view.bCurveMode || !view.oCurve.RemoveLast()) return;
  if (view.oCurve.PointCount() < 2) view.bHasCurve = false;
  if (view.oCurve.PointCount() < 1) view.bNewCurve = true;
  m_rHost.RedrawPanel(m_rLayout.nActiveView, true);
  m_rHost.RedrawPanel(ZR_Panel::CurvedMpr, true);
}

// --- Drawing -------------------------------------------------------------------------------------------

void ZR_CurveController::Draw(int32_t index) {
  const MprViewInfo& view = m_rLayout.aViews[index];
  const ZR_Curve& curve = view.oCurve;
  ZR_OverlayPainter* painter = m_rHost.Painter();
  if (!view.bCurveMode || curve.PointCount() == 0 || !painter) return;
  const float s = curve.DrawingScale();
  const int32_t width = m_rHost.PanelWidth(index);
  if (!(s > 0) || width <= 0) return;
  using Painter = ZR_OverlayPainter;
  const Painter::Colour green{0, 1, 0}, point{0, 1, 0.2f}, current{1, 1, 0};
  Painter::Overlay overlay;
  // The pane's square in the curve's drawing units, y downwards as the pointer runs.
  overlay.frame = Painter::Frame::Ortho(-s / 2, s / 2, s / 2, -s / 2, -5000, 5000);
  const float pixel = s / static_cast<float>(width);

  Painter::Item& strip = overlay.Add(Painter::Shape::kLineStrip, green);
  for (int32_t i = 0; i < curve.PointCount(); ++i)
    strip.points.push_back({static_cast<float>(curve.DrawX(i)), static_cast<float>(curve.DrawY(i))});

  for (int32_t i = 0; i < curve.PointCount(); ++i) {
    const bool isCurrent = i == curve.CurrentPoint();
    const float h = (isCurrent ? kCurrentDot : kDot) * pixel / 2;
    overlay.Box(isCurrent ? current : point, {static_cast<float>(curve.DrawX(i)), static_cast<float>(curve.DrawY(i))}, h,
                h);
  }

  // Where the sections at intervals cut the curve, while the window shows them.
  if (index == m_rLayout.nActiveView && !curve.CurveView() && curve.SectionType() == ZR_Curve::kAtIntervals) {
    const float half = curve.SectionWidth() * s / 2;
    for (const ZR_Curve::Section& section : curve.Sections()) {
      float ax = 0, ay = 0;
      ZR_CurveReformat::Across(section, &ax, &ay);
      const float cx = (section.x - 0.5f) * s, cy = (section.y - 0.5f) * s;
      overlay.Line(section.slot == curve.Current() ? current : point, {cx - ax * half, cy - ay * half},
                   {cx + ax * half, cy + ay * half});
    }
  }
  painter->Paint(overlay);
}

void ZR_CurveController::Square(int32_t square[3]) const {
  // As tall as the panel and centred across it; a panel taller than wide gives its width
  // instead, centred down it, so the picture is never cut.
  const int32_t width = m_rHost.PanelWidth(ZR_Panel::CurvedMpr), height = m_rHost.PanelHeight(ZR_Panel::CurvedMpr);
  const int32_t side = std::max(std::min(width, height), 0);
  square[0] = (width - side) / 2;
  square[1] = (height - side) / 2;
  square[2] = side;
}

// --- Commands ------------------------------------------------------------------------------------------

int32_t ZR_CurveController::Command(int32_t command, float value, const ZR_SaveInfo* request) {
  if (!m_rHost.IsVolumeLoaded() || m_rHost.Run().bBusy) return VR_OK;
  MprViewInfo& view = m_rLayout.aViews[m_rLayout.nActiveView];
  ZR_Curve& curve = view.oCurve;
  const float length = m_rHost.PhysicalLength();
  int32_t result = VR_OK;
  switch (command) {
    case ZR_CmprCommand::CurveView:
      curve.SetCurveView(value != 0);
      break;
    case ZR_CmprCommand::Cine:
      curve.SetCine(value != 0);
      break;
    case ZR_CmprCommand::Play:
      return RunSections(false, nullptr);
    case ZR_CmprCommand::Next:
      curve.Step(1);
      break;
    case ZR_CmprCommand::Previous:
      curve.Step(-1);
      break;
    case ZR_CmprCommand::First:
      curve.First();
      break;
    case ZR_CmprCommand::Last:
      curve.Last();
      break;
    case ZR_CmprCommand::SectionSize:
      if (length > 0) curve.SetSectionSize(value / length);
      break;
    case ZR_CmprCommand::Gap:
      if (length > 0) curve.SetGap(value / length);
      break;
    case ZR_CmprCommand::SectionType:
      curve.SetSectionType(static_cast<int32_t>(value));
      break;
    case ZR_CmprCommand::DoubleClick:
      // A thumbnail opens in cine; cine goes back to the thumbnails.
      if (curve.CurveView()) return VR_OK;
      if (curve.Cine())
        curve.SetCine(false);
      else if (curve.SectionAt(curve.Current(), nullptr))
        curve.SetCine(true);
      if (m_pGui) m_pGui->SetCine(curve.Cine());
      break;
    case ZR_CmprCommand::Save:
      return RunSections(true, request);
    case ZR_CmprCommand::FlipHorizontal:
      curve.ToggleFlipHorizontal();
      break;
    case ZR_CmprCommand::FlipVertical:
      curve.ToggleFlipVertical();
      break;
    default:
      return VR_OK;
  }
  m_rHost.RedrawPanel(ZR_Panel::CurvedMpr, true);
  m_rHost.RedrawPanel(m_rLayout.nActiveView, true);
  return result;
}

int32_t ZR_CurveController::RunSections(bool capture, const ZR_SaveInfo* request) {
  MprViewInfo& view = m_rLayout.aViews[m_rLayout.nActiveView];
  ZR_Curve& curve = view.oCurve;
  if (!view.bCurveMode || curve.PointCount() < 2 || m_rHost.CaptureRunning() || m_rHost.Run().bDrawing) return VR_OK;
  ZR_Series* writer = m_rHost.SeriesWriter();
  if (capture && !writer) return VR_WRITE_FAILED;

  ZR_CaptureRun run(m_rHost.AppGui(), m_rHost.ProgressBar(), writer, nullptr);
  const bool automatic = m_rCapture.SaveToFolder() || !request || request->sFileName.empty();
  if (capture) {
    std::string base;
    int32_t mode = ZR_ImageWriter::kDicomRgb;
    if (automatic) {
      // The sections are screen pictures: automatic naming writes them in colour too.
      base = m_rCapture.SeriesName();
    } else {
      base = request->sFileName;
      mode = request->nWriteMode;
    }
    if (!ZR_ImageWriter::IsValidMode(mode)) return VR_WRITE_FAILED;
    if (!run.ClaimSeries(base, mode, m_rHost.LoadState().aStudyFiles, automatic ? m_rCapture.SeriesCounter() : nullptr)) return VR_OK;
    curve.SetCine(true);
    if (m_pGui) m_pGui->SetCine(true);
  }

  // At vertices the play starts at the current point (the first after the last one); a
  // save and the sections at intervals start at the first.
  const int32_t slots = curve.SlotCount();
  int32_t first = 0;
  if (!capture && curve.SectionType() == ZR_Curve::kAtVertices && curve.Current() < slots) first = curve.Current();
  const bool cine = curve.Cine();
  run.Hold(&m_rHost.Run().bBusy);
  if (capture) {
    run.Hold(&m_rHost.Run().bCurveSeries);
    run.ClearImages();
    run.ShowProgress(slots, "Creating MPR Sections...", true);
  }
  curve.SetCine(true);  // each section alone
  for (int32_t slot = first; slot < slots; ++slot) {
    if (!curve.SectionAt(slot, nullptr)) continue;
    curve.SetCurrent(slot);
    if (capture) {
      ZR_Image image;
      if (m_rHost.MakeCurveCapture(&image))
        writer->AddImage(image);
      else
        ZR_Log::Entry("RunSections(): section " + std::to_string(slot) + " was not captured");
      run.Progress(slot);
    } else {
      m_rHost.RedrawPanel(ZR_Panel::CurvedMpr, true);
      m_rHost.RedrawPanel(m_rLayout.nActiveView, true);  // its marker of the current section follows
      if (m_rHost.SeriesPauseMs() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_rHost.SeriesPauseMs()));
    }
  }
  curve.SetCine(capture ? true : cine);

  int32_t result = VR_OK;
  std::string error;
  if (capture) {
    if (writer->ImageCount() == 0) {
      error = "no section could be captured";
      result = VR_WRITE_FAILED;
    } else if (!run.WriteSeries("RunSections", &error)) {
      result = VR_WRITE_FAILED;
    }
    run.ClearImages();
    run.CloseProgress();
  }
  run.Release();
  if (capture) {
    if (result == VR_OK)
      m_rHost.AppGui()->ShowMessage("MPR Sections saved.");
    else
      m_rHost.AppGui()->ShowMessage(run.SeriesFailure(error), ZR_MessageKind::Error);
  }
  m_rHost.RedrawPanel(ZR_Panel::CurvedMpr, true);
  m_rHost.RedrawPanel(m_rLayout.nActiveView, true);
  return result;
}

