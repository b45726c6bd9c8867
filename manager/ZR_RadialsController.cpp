// Radial series: the 3D view turned about one axis in fixed steps, shown in the view, or
// captured into the series writer (numbered images) or the movie writer.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/ZR_Log.h"
#include "core/ZR_Movie.h"
#include "core/ZR_ProgressBar.h"
#include "core/ZR_Series.h"
#include "core/ZR_VisGui.h"
#include "manager/ZR_CaptureRun.h"
#include "core/ZR_Ids.h"
#include "core/ZR_Result.h"
#include "core/ZR_ViewportTable.h"
#include "manager/ZR_CaptureController.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_RadialsController.h"
#include "manager/ZR_LoadState.h"
#include "manager/ZR_RunState.h"
#include "manager/engine/ZR_Engine.h"
#include "render/RenderShared.h"
#include "render/ZR_DrawSurface.h"
#include "core/ZR_RadialsGui.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_Radials.h"
#include "output/ZR_SaveInfo.h"
#include "render/ZR_Matrix4.h"
#include "settings/ZR_Vis3DSettings.h"

namespace {
// The settings' frame and angle limits.
constexpr int32_t kMostFrames = 360;

// Turns the view's rotation by `degrees` about a model axis (0 x, 1 y, 2 z), as OpenGL's
// rotate does: the turn applies before the current rotation.
void Turn(RenderShared& shared, double degrees, int32_t axis) {
  const ZR_Matrix4 current = ZR_Matrix4::FromFloats(shared.Rotation());
  const ZR_Matrix4 turn =
      ZR_Matrix4::Rotation(degrees, axis == 0 ? 1 : 0, axis == 1 ? 1 : 0, axis == 2 ? 1 : 0);
  float out[16];
  (current * turn).ToFloats(out);
  shared.SetRotation(out);
}
}  // namespace

void ZR_RadialsController::Start() {
  if (!m_rHost.IsVolumeLoaded()) return;
  m_rHost.RedrawPanel(ZR_Panel::View3D, true);
  if (m_pGui) m_pGui->SetVisible(true);
}

void ZR_RadialsController::HideDialog() {
  if (m_pGui) m_pGui->Hide();
}

void ZR_RadialsController::RadialCommand(int32_t command, const ZR_SaveInfo* request) {
  if (!m_pRadials || m_rHost.Run().bBusy || !m_rHost.IsVolumeLoaded()) return;
  const ZR_RadialsSettings settings = *m_pRadials->Settings();
  switch (command) {
    case ZR_RadialCommand::Preview:
      (void)Render(ZR_Engine::kRadialStartPreview, settings, nullptr);
      (void)Render(ZR_Engine::kRadialEndPreview, settings, nullptr);
      (void)m_rHost.ClearPanel(ZR_Panel::View3D);
      break;
    case ZR_RadialCommand::Display:
      (void)Render(ZR_Engine::kRadialStartPreview, settings, nullptr);
      (void)Render(ZR_Engine::kRadialEndPreview, settings, nullptr);
      (void)Render(ZR_Engine::kRadialShow, settings, nullptr);
      break;
    case ZR_RadialCommand::Save:
      (void)Render(ZR_Engine::kRadialSaveAll, settings, request);
      break;
    case ZR_RadialCommand::Close:
      HideDialog();
      m_rHost.InvalidateView();
      m_rHost.RedrawPanel(ZR_Panel::View3D, true);
      break;
    case ZR_RadialCommand::Store:
      (void)Render(ZR_Engine::kRadialStoreAll, settings, nullptr);
      break;
    default:
      break;
  }
}

int32_t ZR_RadialsController::Render(int32_t kind, const ZR_RadialsSettings& settings, const ZR_SaveInfo* request) {
  if (!m_rHost.IsVolumeLoaded()) return VR_WRITE_FAILED;
  RenderShared& shared = m_rHost.Shared();
  ZR_RunState& state = m_rHost.Run();
  ZR_VisGui* gui = m_rHost.AppGui();
  const ZR_ViewportTable* viewports = m_rHost.Viewports();
  const bool capture = kind == ZR_Engine::kRadialSaveAll || kind == ZR_Engine::kRadialStoreAll;
  const bool movie = settings.nOutput == 1;
  const int32_t frames = std::clamp(settings.nFrames, 1, kMostFrames);
  // Saved as images, the series replaces an earlier one of its name only when the user agrees.
  const bool series = kind == ZR_Engine::kRadialSaveAll && !movie && m_rHost.SeriesWriter();
  const bool automatic = m_rCapture.SaveToFolder() || !request || request->sFileName.empty();
  ZR_CaptureRun run(gui, m_rHost.ProgressBar(), m_rHost.SeriesWriter(), m_rHost.Movie());
  if (series) {
    const int32_t mode = automatic ? ZR_ImageWriter::kDicomRgb : request->nWriteMode;
    const std::string base = automatic ? m_rCapture.SeriesName() : request->sFileName;
    if (!run.ClaimSeries(base, mode, m_rHost.LoadState().aStudyFiles, automatic ? m_rCapture.SeriesCounter() : nullptr))
      return VR_OK;  // the user keeps the old files
  }
  if (capture) {
    run.Hold(&state.bBusy);
    run.Hold(&state.bRadialSeries);
  }
  const int32_t panel = kind == ZR_Engine::kRadialStartPreview ? ZR_Panel::RadialStart
                        : kind == ZR_Engine::kRadialEndPreview ? ZR_Panel::RadialEnd
                                                    : ZR_Panel::View3D;
  ZR_DrawSurface* target = capture ? m_rHost.MakeCaptureTargetCurrent() : nullptr;
  const bool offscreen = target != nullptr;
  if (!target) target = m_rHost.MakePanelCurrent(panel);
  const bool current = target != nullptr;

  // The turn starts from the volume's own axes; z turns about a view that looks along it.
  float remembered[16];
  shared.GetRotation(remembered);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  shared.SetRotation(identity);
  if (settings.nAxis == 2) Turn(shared, -90, 0);
  m_rHost.InvalidateView();
  if (settings.bFlipX) shared.FlipHorizontal();
  if (settings.bFlipY) shared.FlipVertical();
  shared.SetShowBox(false);

  int32_t result = VR_OK;
  if (kind == ZR_Engine::kRadialStartPreview || kind == ZR_Engine::kRadialEndPreview) {
    Turn(shared, kind == ZR_Engine::kRadialStartPreview ? settings.nStartAngle : settings.nEndAngle, settings.nAxis);
    m_rHost.InvalidateView();
    m_rHost.RedrawPanel(panel, true);
  } else {
    bool opened = false;
    if (capture) {
      if (movie && m_rHost.Movie() && viewports) {
        const int32_t width = viewports->Width(ZR_Panel::View3D) / 4 * 4;
        const int32_t height = viewports->Height(ZR_Panel::View3D) / 4 * 4;
        // Without a name (the capture folder's switch) the movie is numbered there as a
        // recorded one is: an empty name would only make the writer fail.
        std::string name = request ? request->sFileName : std::string();
        if (kind == ZR_Engine::kRadialSaveAll && (m_rCapture.SaveToFolder() || name.empty()))
          name = m_rCapture.NextMovieName();
        m_rCapture.SetMovieFrame(width, height);
        opened = run.OpenMovie(name, width, height);
        if (!opened) result = VR_WRITE_FAILED;
      }
      run.ClearImages();
      // The window with "Cancel": a series can be stopped after any frame.
      run.ShowProgress(frames, "Creating MIP Radials...", false);
      m_rHost.SelectQuality(0, true);
    }
    if (m_pGui) m_pGui->SetVisible(false);
    if (!offscreen) (void)m_rHost.ClearPanel(ZR_Panel::View3D);
    Turn(shared, settings.nStartAngle, settings.nAxis);
    bool written = true;
    for (int32_t i = 0; i < frames && (i == 0 || !capture || state.bRadialSeries); ++i) {
      // Frame i shows the start angle and i + 1 steps.
      Turn(shared, settings.fAngleStep, settings.nAxis);
      m_rHost.InvalidateView();
      if (!capture && m_rHost.SeriesPauseMs() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_rHost.SeriesPauseMs()));
      m_rHost.RedrawPanel(ZR_Panel::View3D, !capture);
      if (!capture) continue;
      if (!offscreen && viewports && viewports->aSurfaces[ZR_Panel::View3D])
        (void)viewports->aSurfaces[ZR_Panel::View3D]->SwapBuffers();
      if (!movie || opened) {
        if (written && m_rHost.CaptureView(ZR_Panel::View3D, movie ? ZR_CaptureController::kToMovie : ZR_CaptureController::kToSeries, i) != VR_OK && movie) {
          // A movie with a missing frame would pass for whole.
          written = false;
        }
      }
      run.Progress(i);
    }
    if (capture) {
      const bool cancelled = !state.bRadialSeries;
      if (movie) {
        std::string failure;
        if (opened && !run.FinishMovie(written, cancelled, &failure) && !failure.empty()) {
          gui->ShowMessage(failure, ZR_MessageKind::Error);
          result = VR_WRITE_FAILED;
        }
      } else if (series && !cancelled) {
        std::string error;
        if (!run.WriteSeries("RenderRadials", &error)) {
          gui->ShowMessage(run.SeriesFailure(error), ZR_MessageKind::Error);
          result = VR_WRITE_FAILED;
        }
      }
      run.ClearImages();
      run.CloseProgress();
      if (cancelled && result == VR_OK) result = VR_WRITE_FAILED;
    }
    if (m_pGui) m_pGui->SetVisible(true);
  }

  shared.SetShowBox(m_rHost.SettingsModel() ? m_rHost.SettingsModel()->Display().showBoundingBox : true);
  if (settings.bFlipX) shared.FlipHorizontal();
  if (settings.bFlipY) shared.FlipVertical();
  // The view the user had comes back once the series is done with.
  shared.SetRotation(remembered);
  m_rHost.InvalidateView();
  if (capture) {
    run.Release();
    (void)m_rHost.MakePanelCurrent(ZR_Panel::View3D);
  }
  if (!current) return VR_OG_CONTEXT;
  return result;
}

void ZR_RadialsController::SetGui(ZR_RadialsGui* gui) {
  m_pRadials.reset();
  m_pGui = gui;
  if (!gui) return;
  m_pRadials = std::make_unique<ZR_Radials>(gui, this, !m_rCapture.SaveToFolder());
  ZR_ViewportTable* viewports = m_rHost.PanelTable();
  if (!viewports) return;
  // Both previews take the start panel's size.
  int32_t width = 0, height = 0;
  gui->GetFramePanelSize(width, height);
  viewports->aSurfaces[ZR_Panel::RadialStart] = gui->GetStartFrameDC();
  viewports->aSurfaces[ZR_Panel::RadialEnd] = gui->GetEndFrameDC();
  viewports->SetSize(ZR_Panel::RadialStart, width, height);
  viewports->SetSize(ZR_Panel::RadialEnd, width, height);
}
