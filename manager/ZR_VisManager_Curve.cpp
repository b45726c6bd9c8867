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
#include "manager/ZR_VisManager.h"
#include "mpr/ZR_CurveReformat.h"
#include "output/ZR_Image.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_SaveInfo.h"
#include "render/ZR_RenderPlatform.h"

namespace {
// The window's section size box starts at this many millimetres.
constexpr float kDefaultSectionMm = 50;
// Points are drawn as squares of these sides (pixels).
constexpr float kCurrentDot = 8;
constexpr float kDot = 5;
}  // namespace

// --- The window --------------------------------------------------------------------------------------

int32_t ZR_VisManager::TakeCmprPanel() {
  ZR_DrawSurface* surface = m_pCmprGui->GetPanelDC();
  if (m_pViewports) {
    int32_t width = 0, height = 0;
    m_pCmprGui->GetPanelSize(width, height);
    m_pViewports->aSurfaces[ZR_Panel::CurvedMpr] = surface;
    m_pViewports->SetSize(ZR_Panel::CurvedMpr, width, height);
  }
  if (!surface || (m_pPlatform && !m_pPlatform->SetPixelFormat(*surface))) return VR_OG_PIXEL_FORMAT;
  return VR_OK;
}

int32_t ZR_VisManager::SetCmprGui(ZR_CmprGui* gui) {
  m_pCmprGui = gui;
  if (!gui || !m_pViewports) return VR_OK;
  return TakeCmprPanel();
}

int32_t ZR_VisManager::ShowCmpr(bool show) {
  if (!m_pCmprGui) return VR_OK;
  m_pCmprGui->SetShown(show);
  if (TakeCmprPanel() != VR_OK) {
    ZR_Log::Entry("ShowCmpr(): Pixel Format invalid ");
    return VR_OG_PIXEL_FORMAT;
  }
  ZR_Log::Entry("ShowCmpr(): Pixel Format OK ");
  if (show) RefreshCmprControls();
  return VR_OK;
}

void ZR_VisManager::RefreshCmprControls() {
  if (!m_pCmprGui) return;
  const ZR_Curve& curve = ActiveCurve();
  const float length = PhysicalLength();
  m_pCmprGui->SetAll(curve.CurveView(), curve.Cine(), curve.SectionWidth() * length, curve.SectionType(),
                     curve.Gap() * length);
}

void ZR_VisManager::ResetCurves() {
  const float length = PhysicalLength();
  bool shown = false;
  for (int32_t panel = ZR_Panel::Mpr0; panel <= ZR_Panel::Mpr3; ++panel) {
    MprViewInfo& view = m_oMpr.aViews[panel];
    // A curve of the study before means nothing in this one: every view leaves curve mode.
    shown = shown || view.bCurveMode;
    view.bCurveMode = false;
    view.oCurve = ZR_Curve();
    if (length > 0) view.oCurve.SetSectionSize(kDefaultSectionMm / length);
    view.bNewCurve = true;
    view.bHasCurve = false;
  }
  if (shown) (void)ShowCmpr(false);
  m_pAppGui->SetButtonDown(ZR_Ctl::Sbtn_Curve, false);
  m_nCurvePressPanel = -1;
  RefreshCmprControls();
  // A study shown on the MPR screen can take a curve at once, not only after a screen change.
  if (m_oScreen.IsMpr()) m_pAppGui->EnableControl(ZR_Ctl::Sbtn_Curve, true);
}

void ZR_VisManager::SetCurvedMpr(bool on) {
  MprViewInfo& view = m_oMpr.aViews[m_oMpr.nActiveView];
  if (on && (!m_oVolume.bLoaded || !m_oScreen.IsMpr())) {
    m_pAppGui->SetButtonDown(ZR_Ctl::Sbtn_Curve, false);
    return;
  }
  const bool was = view.bCurveMode;
  view.bCurveMode = on;
  m_pAppGui->SetButtonDown(ZR_Ctl::Sbtn_Curve, on);
  if (on) {
    view.bNewCurve = true;
    ReportResult(ShowCmpr(true));
  } else {
    if (was) ReportResult(ShowCmpr(false));
    view.oCurve.Clear();
    view.bNewCurve = true;
    view.bHasCurve = false;
  }
  m_nCurvePressPanel = -1;
  RedrawPanel(m_oMpr.nActiveView);
  if (on) RedrawPanel(ZR_Panel::CurvedMpr);
}

// --- Editing in a pane ---------------------------------------------------------------------------------

void ZR_VisManager::CurvePress(int32_t panel, int32_t x, int32_t y, bool right) {
  if (right || !m_oVolume.bLoaded) return;
  MprViewInfo& active = m_oMpr.aViews[m_oMpr.nActiveView];
  if (panel == ZR_Panel::CurvedMpr) {
    // A thumbnail chosen: the cell under the pointer in the square centred across the panel.
    ZR_Curve& curve = active.oCurve;
    int32_t square[3];
    CurveSquare(square);
    if (!active.bCurveMode || !active.bHasCurve || curve.CurveView() || square[2] <= 0) return;
    // A click on the sections makes the views' drag the window's, as the window's own is.
    SetMprTool(ZR_MprTool::WindowLevel);
    if (curve.Cine()) return;
    // The square's rows count from its top; the pointer's y runs down the panel.
    const int32_t top = PanelHeight(panel) - square[1] - square[2];
    const double fx = static_cast<double>(x - square[0]) / square[2], fy = static_cast<double>(y - top) / square[2];
    const int32_t cell = ZR_CurveReformat::CellAt(curve, fx, fy);
    if (cell < 0) return;
    curve.SetCurrent(cell);
    RedrawPanel(ZR_Panel::CurvedMpr);
    RedrawPanel(m_oMpr.nActiveView);
    return;
  }
  if (!ZR_Panel::IsMpr(panel) || !m_oMpr.aViews[panel].bCurveMode) return;
  MprViewInfo& view = m_oMpr.aViews[panel];
  ZR_Curve& curve = view.oCurve;
  const int32_t width = PanelWidth(panel), height = PanelHeight(panel);
  if (width <= 0 || height <= 0) return;
  m_nCurvePressPanel = panel;
  const int32_t hit = view.bNewCurve ? -1 : curve.HitTest(x, y, width, height);
  if (hit >= 0) {
    // A point grabbed: the drag that follows moves it.
    curve.SetCurrentPoint(hit);
    RedrawPanel(panel);
    return;
  }
  if (view.bNewCurve) {
    curve.Start(MprExtent(), width);
    view.bHasCurve = false;
  }
  const float fx = std::clamp(static_cast<float>(x) / static_cast<float>(width), 0.0f, 1.0f);
  const float fy = std::clamp(static_cast<float>(y) / static_cast<float>(height), 0.0f, 1.0f);
  if (!curve.AddPoint(fx, fy)) {
    m_nCurvePressPanel = -1;  // at the capacity: nothing to drag either
    return;
  }
  // The new point is the one a drag from this press moves.
  curve.SetCurrentPoint(curve.PointCount() - 1);
  curve.SetCine(false);
  if (m_pCmprGui) m_pCmprGui->SetCine(false);
  if (curve.PointCount() == 1) {
    view.bNewCurve = false;
  } else {
    view.bHasCurve = true;
    if (panel == m_oMpr.nActiveView) RedrawPanel(ZR_Panel::CurvedMpr);
  }
  RedrawPanel(panel);
}

void ZR_VisManager::CurveHover(int32_t panel, int32_t x, int32_t y) {
  if (!ZR_Panel::IsMpr(panel) || !m_oMpr.aViews[panel].bCurveMode) return;
  ZR_Curve& curve = m_oMpr.aViews[panel].oCurve;
  const int32_t hit = curve.HitTest(x, y, PanelWidth(panel), PanelHeight(panel));
  if (hit < 0 || hit == curve.CurrentPoint()) return;
  curve.SetCurrentPoint(hit);
  RedrawPanel(panel);
}

void ZR_VisManager::CurveDrag(int32_t panel, int32_t x, int32_t y) {
  if (panel == ZR_Panel::CurvedMpr) {
    // A drag over the window's picture sets the window, as in the MPR views.
    if (!m_oPointer.bLeftDown || !m_oMpr.aViews[m_oMpr.nActiveView].bHasCurve) return;
    DragTable(x - m_oPointer.nLastX, y - m_oPointer.nLastY, !m_oMpr.bGray);
    for (int32_t index = ZR_Panel::Mpr0; index <= ZR_Panel::Mpr3; ++index) m_oMpr.aViews[index].bChanged = true;
    RedrawViews(false);
    return;
  }
  // Only a drag that started with a press in this pane moves its points.
  if (!ZR_Panel::IsMpr(panel) || panel != m_nCurvePressPanel || !m_oPointer.bLeftDown) return;
  MprViewInfo& view = m_oMpr.aViews[panel];
  const int32_t width = PanelWidth(panel), height = PanelHeight(panel);
  if (!view.bCurveMode || width <= 0 || height <= 0) return;
  ZR_Curve& curve = view.oCurve;
  const float fx = std::clamp(static_cast<float>(x) / static_cast<float>(width), 0.0f, 1.0f);
  const float fy = std::clamp(static_cast<float>(y) / static_cast<float>(height), 0.0f, 1.0f);
  if (!curve.MovePoint(curve.CurrentPoint(), fx, fy)) return;
  RedrawPanel(panel);
  if (view.bHasCurve && panel == m_oMpr.nActiveView) RedrawPanel(ZR_Panel::CurvedMpr);
}

void ZR_VisManager::RestartCurve() {
  MprViewInfo& view = m_oMpr.aViews[m_oMpr.nActiveView];
  if (!view.bCurveMode) return;
  view.oCurve.Clear();
  view.bNewCurve = true;
  view.bHasCurve = false;
  m_nCurvePressPanel = -1;
  RedrawPanel(m_oMpr.nActiveView);
  RedrawPanel(ZR_Panel::CurvedMpr);
}

void ZR_VisManager::DeleteCurvePoint() {
  MprViewInfo& view = m_oMpr.aViews[m_oMpr.nActiveView];
  // An empty curve has nothing to remove.
  if (!view.bCurveMode || !view.oCurve.RemoveLast()) return;
  if (view.oCurve.PointCount() < 2) view.bHasCurve = false;
  if (view.oCurve.PointCount() < 1) view.bNewCurve = true;
  RedrawPanel(m_oMpr.nActiveView);
  RedrawPanel(ZR_Panel::CurvedMpr);
}

// --- Drawing -------------------------------------------------------------------------------------------

void ZR_VisManager::DrawCurve(int32_t index) {
  const MprViewInfo& view = m_oMpr.aViews[index];
  const ZR_Curve& curve = view.oCurve;
  if (!view.bCurveMode || curve.PointCount() == 0 || !Gl()) return;
  const float s = curve.DrawingScale();
  const int32_t width = PanelWidth(index);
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
  if (index == m_oMpr.nActiveView && !curve.CurveView() && curve.SectionType() == ZR_Curve::kAtIntervals) {
    const float half = curve.SectionWidth() * s / 2;
    for (const ZR_Curve::Section& section : curve.Sections()) {
      float ax = 0, ay = 0;
      ZR_CurveReformat::Across(section, &ax, &ay);
      const float cx = (section.x - 0.5f) * s, cy = (section.y - 0.5f) * s;
      overlay.Line(section.slot == curve.Current() ? current : point, {cx - ax * half, cy - ay * half},
                   {cx + ax * half, cy + ay * half});
    }
  }
  m_oPainter.Paint(overlay);
}

void ZR_VisManager::DrawCurvePicture() {
  const MprViewInfo& active = m_oMpr.aViews[m_oMpr.nActiveView];
  const ZR_Curve& curve = active.oCurve;
  if (m_oAdapter.bSoftwareRendering) {
    // Without the texture renderer the picture is made on the CPU, at the square's size.
    int32_t square[3];
    CurveSquare(square);
    const ZR_SoftwareRenderer::CurveFrame frame = m_oSoftwareRenderer.CurveFrameOf(active.oView);
    const ZR_CurveReformat::Sampler sample = [&](double fx, double fy, double w) {
      return m_oSoftwareRenderer.CurveSample(frame, fx, fy, w);
    };
    ZR_Curve::Section section;
    std::vector<uint16_t> picture;
    if (curve.CurveView())
      picture = ZR_CurveReformat::Panorama(curve, square[2], sample);
    else if (!curve.Cine())
      picture = ZR_CurveReformat::Thumbnails(curve, square[2], sample);
    else if (curve.SectionAt(curve.Current(), &section))
      picture = ZR_CurveReformat::Section(curve, section, square[2], true, sample);
    m_oSoftwareRenderer.ShowPicture(picture, square[2]);
    // The current thumbnail's frame, on the cells the picture was made of.
    const int32_t k = curve.GridSide();
    if (!curve.CurveView() && !curve.Cine() && k > 0 && !picture.empty() && curve.SectionAt(curve.Current(), &section)) {
      const int32_t cell = square[2] / k;
      m_oSoftwareRenderer.FramePictureCell(section.slot % k * cell, section.slot / k * cell, cell, square[2]);
    }
    return;
  }
  if (curve.CurveView())
    (void)m_oTexture3dRenderer.DrawCurvePanorama(active.oView, ZR_CurveReformat::PanoramaRecord(curve));
  else
    (void)m_oTexture3dRenderer.DrawCurveSections(active.oView, ZR_CurveReformat::SectionCells(curve));
}

bool ZR_VisManager::MakeCurveCapture(ZR_Image* image) {
  const MprViewInfo& active = m_oMpr.aViews[m_oMpr.nActiveView];
  if (!image || !m_oVolume.bLoaded || !active.bCurveMode || !active.bHasCurve || !m_pViewports || !Gl()) return false;
  int32_t square[3];
  CurveSquare(square);
  const int32_t side = square[2] / 4 * 4;
  if (side <= 0) return false;
  // Drawn afresh into the back buffer (the offscreen buffer during a series) and read there,
  // the square only.
  ZR_DrawSurface* surface = MakeCaptureTargetCurrent();
  const bool offscreen = surface != nullptr;
  if (!surface) surface = m_pViewports->aSurfaces[ZR_Panel::CurvedMpr];
  if (!surface || (!offscreen && !surface->MakeCurrent())) return false;
  const int32_t x0 = offscreen ? 0 : square[0], y0 = offscreen ? 0 : square[1];
  m_oPainter.Viewport(x0, y0, side, side);
  SelectQuality(0, false);
  m_oShared.SelectCopy(false);
  m_oTexture3dRenderer.UploadLut();
  DrawCurvePicture();
  std::vector<uint8_t> bytes(static_cast<size_t>(side) * static_cast<size_t>(side) * 3);
  if (!surface->ReadPixels(x0, y0, side, side, GL_BGR, GL_UNSIGNED_BYTE, true, bytes.data())) return false;
  // A reformat of the study's planes: an MPR picture.
  *image = ZR_Image(true, side, side, std::move(bytes), ZR_Image::kRgb24, 8);
  const ZR_Curve& curve = active.oCurve;
  // The panorama runs P x max(1, length) mm along the curve over the window's side; a
  // section is its own size across.
  if (curve.CurveView()) {
    image->m_fPixelSpacing = static_cast<float>(ZR_CurveReformat::SpacingAlongCurve(curve, PhysicalLength(), side));
  } else {
    const int32_t cell = curve.Cine() ? side : side / std::max(curve.GridSide(), 1);
    image->m_fPixelSpacing = cell > 0 ? PhysicalLength() * curve.SectionWidth() / static_cast<float>(cell) : 0;
  }
  return true;
}

void ZR_VisManager::CurveSquare(int32_t square[3]) const {
  // As tall as the panel and centred across it; a panel taller than wide gives its width
  // instead, centred down it, so the picture is never cut.
  const int32_t width = PanelWidth(ZR_Panel::CurvedMpr), height = PanelHeight(ZR_Panel::CurvedMpr);
  const int32_t side = std::max(std::min(width, height), 0);
  square[0] = (width - side) / 2;
  square[1] = (height - side) / 2;
  square[2] = side;
}

// --- Commands ------------------------------------------------------------------------------------------

int32_t ZR_VisManager::CmprCommand(int32_t command, float value, const ZR_SaveInfo* request) {
  if (!m_oVolume.bLoaded || m_oRun.bBusy) return VR_OK;
  MprViewInfo& view = m_oMpr.aViews[m_oMpr.nActiveView];
  ZR_Curve& curve = view.oCurve;
  const float length = PhysicalLength();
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
      if (m_pCmprGui) m_pCmprGui->SetCine(curve.Cine());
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
  RedrawPanel(ZR_Panel::CurvedMpr);
  RedrawPanel(m_oMpr.nActiveView);
  return result;
}

int32_t ZR_VisManager::RunSections(bool capture, const ZR_SaveInfo* request) {
  MprViewInfo& view = m_oMpr.aViews[m_oMpr.nActiveView];
  ZR_Curve& curve = view.oCurve;
  if (!view.bCurveMode || curve.PointCount() < 2 || CaptureRunning() || m_oRun.bDrawing) return VR_OK;
  if (capture && !m_pSeriesWriter) return VR_WRITE_FAILED;

  ZR_CaptureRun run(m_pAppGui, m_pProgressBar, m_pSeriesWriter, nullptr);
  const bool automatic = m_bSaveToFolder || !request || request->sFileName.empty();
  if (capture) {
    std::string base;
    int32_t mode = ZR_ImageWriter::kDicomRgb;
    if (automatic) {
      // The sections are screen pictures: automatic naming writes them in colour too.
      base = ZR_CaptureRun::SeriesName(m_sCaptureDir, m_nSeriesCount);
    } else {
      base = request->sFileName;
      mode = request->nWriteMode;
    }
    if (!ZR_ImageWriter::IsValidMode(mode)) return VR_WRITE_FAILED;
    if (!run.ClaimSeries(base, mode, m_oLoad.aStudyFiles, automatic ? &m_nSeriesCount : nullptr)) return VR_OK;
    curve.SetCine(true);
    if (m_pCmprGui) m_pCmprGui->SetCine(true);
  }

  // At vertices the play starts at the current point (the first after the last one); a
  // save and the sections at intervals start at the first.
  const int32_t slots = curve.SlotCount();
  int32_t first = 0;
  if (!capture && curve.SectionType() == ZR_Curve::kAtVertices && curve.Current() < slots) first = curve.Current();
  const bool cine = curve.Cine();
  run.Hold(&m_oRun.bBusy);
  if (capture) {
    run.Hold(&m_oRun.bCurveSeries);
    run.ClearImages();
    run.ShowProgress(slots, "Creating MPR Sections...", true);
  }
  curve.SetCine(true);  // each section alone
  for (int32_t slot = first; slot < slots; ++slot) {
    if (!curve.SectionAt(slot, nullptr)) continue;
    curve.SetCurrent(slot);
    if (capture) {
      ZR_Image image;
      if (MakeCurveCapture(&image))
        m_pSeriesWriter->AddImage(image);
      else
        ZR_Log::Entry("RunSections(): section " + std::to_string(slot) + " was not captured");
      run.Progress(slot);
    } else {
      RedrawPanel(ZR_Panel::CurvedMpr);
      RedrawPanel(m_oMpr.nActiveView);  // its marker of the current section follows
      if (m_nSeriesPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_nSeriesPauseMs));
    }
  }
  curve.SetCine(capture ? true : cine);

  int32_t result = VR_OK;
  std::string error;
  if (capture) {
    if (m_pSeriesWriter->ImageCount() == 0) {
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
      m_pAppGui->ShowMessage("MPR Sections saved.");
    else
      m_pAppGui->ShowMessage(run.SeriesFailure(error), ZR_MessageKind::Error);
  }
  RedrawPanel(ZR_Panel::CurvedMpr);
  RedrawPanel(m_oMpr.nActiveView);
  return result;
}

int32_t ZR_VisManager::ActiveCurvePoints() const { return ActiveCurve().PointCount(); }
