// Slabs and multi-MPR series: the sub-planes of a slab blended by the 3D-texture renderer
// (each reported to the observer), or combined by the software renderer, and the loop over a
// view's slices.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

#include "core/ZR_EngineObserver.h"
#include "core/ZR_Log.h"
#include "core/ZR_ProgressBar.h"
#include "core/ZR_Series.h"
#include "core/ZR_VisGui.h"
#include "manager/ZR_CaptureRun.h"
#include "manager/ZR_ScopedFlag.h"
#include "core/ZR_Ids.h"
#include "core/ZR_Result.h"
#include "manager/ZR_CaptureController.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_LoadState.h"
#include "manager/ZR_RunState.h"
#include "manager/ZR_SlabController.h"
#include "manager/ZR_VolumeState.h"
#include "manager/engine/ZR_Engine.h"
#include "render/RenderShared.h"
#include "render/ZR_DrawSurface.h"
#include "render/ZR_OverlayPainter.h"
#include "render/ZR_Texture3dRenderer.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_SaveInfo.h"

namespace {
// Viewing a series pauses on each slice, except a long series with the software renderer,
// which is slow enough by itself.
constexpr int32_t kUnpausedSoftwareSlices = 50;
}  // namespace

// The spacing along the largest axis, times the subsample factor, as a fraction of the physical
// length. E.g. spacing 0.5, subsample 2 and length 200 give 0.005. A length that is not positive,
// or NaN, gives 0.
float ZR_SlabController::VoxelStep() const {
  const float length = m_rHost.PhysicalLength();
  const ZR_VolumeState& volume = m_rHost.VolumeState();
  if (!(length > 0)) return 0;
  // The largest side in extent units, and the loaded voxel's spacing along it.
  int32_t axis = 0;
  for (int32_t k = 1; k < 3; ++k)
    if (volume.aExtent[k] > volume.aExtent[axis]) axis = k;
  const float factor = volume.bSubsampled ? static_cast<float>(std::max(volume.nSubsample, 1)) : 1.0f;
  return volume.aPixelSpacing[axis] * factor / length;
}

// The thickness divided by the voxel step, rounded and clamped to 1..kMaxSlabPlanes. E.g.
// thickness 0.02 with step 0.005 gives 4 planes; a missing step or thickness gives 1.
int32_t ZR_SlabController::Planes(float thickness) const {
  const float step = VoxelStep();
  if (!(step > 0) || !(thickness > 0)) return 1;
  return std::clamp(static_cast<int32_t>(std::floor(thickness / step + 0.5f)), 1, ZR_SoftwareRenderer::kMaxSlabPlanes);
}

// E.g. extent 1.0 and 4 slices give centres 0.5, 0.25, 0 and -0.25. A slice count of 0 counts as
// 1.
float ZR_SlabController::SeriesSliceCentre(int32_t panel, int32_t slice) const {
  const MprViewInfo& info = m_rLayout.aViews[panel];
  const int32_t count = std::max(info.nSliceCount, 1);
  // Each centre is placed directly: stepping by a rounded voxel count would drift.
  return info.fSlabExtent / 2 - static_cast<float>(slice) * info.fSlabExtent / static_cast<float>(count);
}

ZR_SlabSpec ZR_SlabController::Spec(int32_t panel, float centre, float thickness) const {
  ZR_SlabSpec slab;
  slab.nPlanes = Planes(thickness);
  slab.fCentre = centre;
  // The sub-planes divide the slab evenly, centred on it.
  slab.fStep = thickness > 0 ? thickness / static_cast<float>(slab.nPlanes) : 0;
  slab.nMode = m_rLayout.aViews[panel].nSlabMode;
  return slab;
}

// The blend mode is kept for End, so Begin and End must come in pairs. MinIP maps to mode 1, MIP
// to 2 and everything else to 0.
void ZR_SlabController::Begin(int32_t panel, int32_t mode) {
  if (ZR_EngineObserver* observer = m_rHost.Observer()) observer->SlabBegun(panel, mode);
  ZR_Texture3dRenderer& renderer = m_rHost.TextureRenderer();
  m_nBlendBefore = renderer.GetBlendMode();
  // A minimum over nothing must stay the brightest value.
  const ZR_OverlayPainter::Colour white{1, 1, 1, 1}, black{0, 0, 0, 0};
  if (ZR_OverlayPainter* painter = m_rHost.Painter()) painter->Clear(mode == MprViewInfo::kMinIp ? white : black);
  renderer.SetBlendMode(mode == MprViewInfo::kMinIp ? 1 : mode == MprViewInfo::kMip ? 2 : 0);
}

// The offset applies to this one slice only and is cleared afterwards, so the panel's own drawing
// is not shifted.
void ZR_SlabController::DrawPlane(int32_t panel, float offset) {
  if (ZR_EngineObserver* observer = m_rHost.Observer()) observer->SlabPlaneDrawn(panel, offset);
  ZR_ObliqueView& view = m_rLayout.aViews[panel].oView;
  view.bOffset = true;
  view.fOffset = offset;
  (void)m_rHost.TextureRenderer().DrawObliqueSlice(view, false);
  view.bOffset = false;
  view.fOffset = 0;
}

void ZR_SlabController::End() { m_rHost.TextureRenderer().SetBlendMode(m_nBlendBefore); }

void ZR_SlabController::Draw(int32_t panel, float centre, float thickness, bool highlight) {
  const ZR_SlabSpec slab = Spec(panel, centre, thickness);
  ZR_Texture3dRenderer& renderer = m_rHost.TextureRenderer();
  ZR_ObliqueView& view = m_rLayout.aViews[panel].oView;
  // The mean over the samples inside the volume needs each pixel's count of them, which
  // blending cannot divide by: the software renderer combines it, as it does every slab when
  // it renders alone.
  if (m_rHost.IsSoftwareRendering() || slab.nMode == MprViewInfo::kMpvr) {
    (void)m_rHost.Slicer().RenderSlab(view, slab, highlight);
    return;
  }
  m_rHost.Shared().SelectCopy(false);
  renderer.UploadLut();
  Begin(panel, slab.nMode);
  // The planes are spread symmetrically about the centre. E.g. 4 planes with step 0.005 about c
  // lie at c - 0.0075, c - 0.0025, c + 0.0025 and c + 0.0075.
  for (int32_t k = 0; k < slab.nPlanes; ++k)
    DrawPlane(panel, slab.fCentre + (static_cast<float>(k) - static_cast<float>(slab.nPlanes - 1) / 2) * slab.fStep);
  End();
  renderer.UploadLut();
  if (highlight) renderer.DrawActiveFrame();
}

// Refuses with VR_WRITE_FAILED a panel that is not MPR, a missing volume, a drawing under way or a
// running capture. A save or store action captures each slice; any other action only shows them in
// the panel.
int32_t ZR_SlabController::RenderSeries(int32_t panel, int32_t action, const ZR_SaveInfo* request) {
  ZR_RunState& state = m_rHost.Run();
  if (!ZR_Panel::IsMpr(panel) || !m_rHost.IsVolumeLoaded() || state.bDrawing || m_rHost.CaptureRunning())
    return VR_WRITE_FAILED;
  ZR_Series* writer = m_rHost.SeriesWriter();
  MprViewInfo& info = m_rLayout.aViews[panel];
  const bool capture = action == ZR_Engine::kSeriesSave || action == ZR_Engine::kSeriesStore;
  if (capture && !writer) return VR_WRITE_FAILED;
  const bool multi = info.Type() == MprViewInfo::kMulti;
  const int32_t count = multi ? std::max(info.nSliceCount, 1) : 1;
  int32_t mode = request ? request->nWriteMode : ZR_ImageWriter::kDicomGrey16;
  // With a save-to-folder setting or no request, the series is written as 16-bit grey DICOM under
  // the capture folder's series name and counter.
  const bool automatic = m_rCapture.SaveToFolder() || !request;
  ZR_CaptureRun run(m_rHost.AppGui(), m_rHost.ProgressBar(), writer, nullptr);
  if (action == ZR_Engine::kSeriesSave) {
    std::string base;
    if (automatic) {
      mode = ZR_ImageWriter::kDicomGrey16;
      base = m_rCapture.SeriesName();
    } else {
      base = request->sFileName;
    }
    if (!ZR_ImageWriter::IsValidMode(mode)) return VR_WRITE_FAILED;
    if (!run.ClaimSeries(base, mode, m_rHost.LoadState().aStudyFiles, automatic ? m_rCapture.SeriesCounter() : nullptr))
      return VR_OK;  // the user keeps the old files
  }
  // Raw captures serve automatic and DICOM modes; every other mode goes through CaptureView with
  // the slice index.
  const bool raw = automatic || mode == ZR_ImageWriter::kDicomGrey16 || mode == ZR_ImageWriter::kDicomGrey8;

  if (capture) {
    // The run holds these flags for the whole capture, and Release at the end clears them.
    run.Hold(&state.bMultiCutSeries);
    run.Hold(&state.bBusy);
    run.ClearImages();
    run.ShowProgress(count, "Creating Multi-Cuts...", true);
  }
  ZR_ScopedFlag drawing(state.bDrawing);
  int32_t result = VR_OK;
  for (int32_t i = 0; i < count; ++i) {
    const float centre = multi ? SeriesSliceCentre(panel, i) : 0;
    // A multi view uses its slice spacing as each slice's thickness, and a slab its extent. Any
    // other type gets 0, which draws a single plane.
    const float thickness = multi ? info.fSliceSpacing : info.Type() == MprViewInfo::kSlab ? info.fSlabExtent : 0;
    // The offscreen capture target is tried first; without it the panel itself is drawn and read.
    ZR_DrawSurface* surface = capture ? m_rHost.MakeCaptureTargetCurrent() : nullptr;
    const bool offscreen = surface != nullptr;
    if (!surface) surface = m_rHost.MakePanelCurrent(panel);
    if (!surface) {
      result = VR_WRITE_FAILED;
      break;
    }
    if (ZR_OverlayPainter* painter = m_rHost.Painter())
      painter->Viewport(0, 0, m_rHost.PanelWidth(panel), m_rHost.PanelHeight(panel));
    m_rHost.SelectQuality(0, false);
    Draw(panel, centre, thickness, false);
    if (capture) {
      // Without the offscreen buffer the capture reads what the pane shows.
      if (!offscreen) (void)surface->SwapBuffers();
      // Set only for the capture call, so that SlabInProgress reports the slab of the slice being
      // captured.
      m_bInProgress = true;
      m_oInProgress = Spec(panel, centre, thickness);
      const int32_t captured = raw ? m_rHost.CaptureRawView(panel, ZR_CaptureController::kToSeries)
                                   : m_rHost.CaptureView(panel, ZR_CaptureController::kToSeries, i);
      m_bInProgress = false;
      // A slice that fails is logged and the loop goes on; the save fails only when no image at
      // all was captured.
      if (captured != VR_OK) ZR_Log::Entry("RenderMprSeries(): slice " + std::to_string(i) + " was not captured");
      run.Progress(i);
    } else {
      (void)surface->SwapBuffers();
      // Past 50 slices with the software renderer, the pause is skipped.
      const bool pause = !(m_rHost.IsSoftwareRendering() && count > kUnpausedSoftwareSlices);
      const int32_t ms = m_rHost.SeriesPauseMs();
      if (pause && ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
  }
  // Cleared before the write and the redraws, which are refused while the drawing flag is set.
  drawing.Clear();

  // Only a save writes files, and any failure of it is shown to the user as an error message.
  if (action == ZR_Engine::kSeriesSave && result == VR_OK) {
    std::string error;
    if (writer->ImageCount() == 0) {
      error = "no slice could be captured";
      result = VR_WRITE_FAILED;
    } else if (!run.WriteSeries("RenderMprSeries", &error)) {
      result = VR_WRITE_FAILED;
    }
    if (result != VR_OK) m_rHost.AppGui()->ShowMessage(run.SeriesFailure(error), ZR_MessageKind::Error);
  }
  if (capture) {
    run.ClearImages();
    run.CloseProgress();
    run.Release();
    // After a capture every view is redrawn; after viewing, only the panel is.
    m_rHost.RedrawViews(false);
  } else {
    m_rHost.RedrawPanel(panel, true);
  }
  return result;
}

// `slab` may be null when only the yes-or-no answer is wanted.
bool ZR_SlabController::SlabInProgress(ZR_SlabSpec* slab) const {
  if (!m_bInProgress) return false;
  if (slab) *slab = m_oInProgress;
  return true;
}
