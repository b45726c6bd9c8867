// Slabs and multi-MPR series: a pane's slab drawn as blended sub-planes (or combined by the
// software renderer), and the series loop that shows, captures and writes a pane's slices.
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
#include "manager/ZR_VisManager.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_SaveInfo.h"
#include "output/ZR_SeriesFiles.h"

namespace {
// Viewing a series pauses on each slice, except a long series with the software renderer,
// which is slow enough by itself.
constexpr int32_t kUnpausedSoftwareSlices = 50;
}  // namespace

float ZR_VisManager::VoxelStep() const {
  const float length = PhysicalLength();
  if (!(length > 0)) return 0;
  // The largest side in extent units, and the loaded voxel's spacing along it.
  int32_t axis = 0;
  for (int32_t k = 1; k < 3; ++k)
    if (m_oVolume.aExtent[k] > m_oVolume.aExtent[axis]) axis = k;
  const float factor = m_oVolume.bSubsampled ? static_cast<float>(std::max(m_oVolume.nSubsample, 1)) : 1.0f;
  return m_oVolume.aPixelSpacing[axis] * factor / length;
}

int32_t ZR_VisManager::SlabPlanes(float thickness) const {
  const float step = VoxelStep();
  if (!(step > 0) || !(thickness > 0)) return 1;
  return std::clamp(static_cast<int32_t>(std::floor(thickness / step + 0.5f)), 1, ZR_SoftwareRenderer::kMaxSlabPlanes);
}

float ZR_VisManager::SeriesSliceCentre(int32_t panel, int32_t slice) const {
  const MprViewInfo& info = m_oMpr.aViews[panel];
  const int32_t count = std::max(info.nSliceCount, 1);
  // Each centre is placed directly: stepping by a rounded voxel count would drift.
  return info.fSlabExtent / 2 - static_cast<float>(slice) * info.fSlabExtent / static_cast<float>(count);
}

ZR_SlabSpec ZR_VisManager::SlabSpec(int32_t panel, float centre, float thickness) const {
  ZR_SlabSpec slab;
  slab.nPlanes = SlabPlanes(thickness);
  slab.fCentre = centre;
  // The sub-planes divide the slab evenly, centred on it.
  slab.fStep = thickness > 0 ? thickness / static_cast<float>(slab.nPlanes) : 0;
  slab.nMode = m_oMpr.aViews[panel].nSlabMode;
  return slab;
}

void ZR_VisManager::BeginSlab(int32_t panel, int32_t mode) {
  if (m_pObserver) m_pObserver->SlabBegun(panel, mode);
  m_nBlendBeforeSlab = m_oTexture3dRenderer.GetBlendMode();
  // A minimum over nothing must stay the brightest value.
  const ZR_OverlayPainter::Colour white{1, 1, 1, 1}, black{0, 0, 0, 0};
  m_oPainter.Clear(mode == MprViewInfo::kMinIp ? white : black);
  m_oTexture3dRenderer.SetBlendMode(mode == MprViewInfo::kMinIp ? 1 : mode == MprViewInfo::kMip ? 2 : 0);
}

void ZR_VisManager::DrawSlabPlane(int32_t panel, float offset) {
  if (m_pObserver) m_pObserver->SlabPlaneDrawn(panel, offset);
  ZR_ObliqueView& view = m_oMpr.aViews[panel].oView;
  view.bOffset = true;
  view.fOffset = offset;
  (void)m_oTexture3dRenderer.DrawObliqueSlice(view, false);
  view.bOffset = false;
  view.fOffset = 0;
}

void ZR_VisManager::EndSlab() { m_oTexture3dRenderer.SetBlendMode(m_nBlendBeforeSlab); }

void ZR_VisManager::DrawSlab(int32_t panel, float centre, float thickness, bool highlight) {
  const ZR_SlabSpec slab = SlabSpec(panel, centre, thickness);
  ZR_ObliqueView& view = m_oMpr.aViews[panel].oView;
  // The mean over the samples inside the volume needs each pixel's count of them, which
  // blending cannot divide by: the software renderer combines it, as it does every slab when
  // it renders alone.
  if (m_oAdapter.bSoftwareRendering || slab.nMode == MprViewInfo::kMpvr) {
    (void)m_oSoftwareRenderer.RenderSlab(view, slab, highlight);
    return;
  }
  m_oShared.SelectCopy(false);
  m_oTexture3dRenderer.UploadLut();
  BeginSlab(panel, slab.nMode);
  for (int32_t k = 0; k < slab.nPlanes; ++k)
    DrawSlabPlane(panel, slab.fCentre + (static_cast<float>(k) - static_cast<float>(slab.nPlanes - 1) / 2) * slab.fStep);
  EndSlab();
  m_oTexture3dRenderer.UploadLut();
  if (highlight) m_oTexture3dRenderer.DrawActiveFrame();
}

void ZR_VisManager::DrawSlabPanel(int32_t index, bool swap) {
  if (m_oMpr.nViewLimit != ZR_Panel::None && m_oMpr.nViewLimit != index) return;
  if (m_oRun.bDrawing) return;
  ZR_DrawSurface* surface = MakePanelCurrent(index);
  if (!surface) return;
  SelectQuality(0, false);
  const ZR_ScopedFlag drawing(m_oRun.bDrawing);
  DrawSlab(index, 0, m_oMpr.aViews[index].fSlabExtent, index == m_oMpr.nActiveView && swap);
  m_oCurve.Draw(index);
  DrawCrosshairs(index);
  m_oMeasure.Draw(index);
  DrawStudyDetails(index);
  if (swap) (void)surface->SwapBuffers();
}

std::vector<std::string> ZR_VisManager::EarlierSeriesFiles(const std::string& baseName, int32_t mode) const {
  return ZR_SeriesFiles::Earlier(baseName, mode, m_oLoad.aStudyFiles);
}

int32_t ZR_VisManager::RenderMprSeries(int32_t panel, int32_t action, const ZR_SaveInfo* request) {
  if (!ZR_Panel::IsMpr(panel) || !m_oVolume.bLoaded || m_oRun.bDrawing || CaptureRunning()) return VR_WRITE_FAILED;
  MprViewInfo& info = m_oMpr.aViews[panel];
  const bool capture = action == kSeriesSave || action == kSeriesStore;
  if (capture && !m_pSeriesWriter) return VR_WRITE_FAILED;
  const bool multi = info.Type() == MprViewInfo::kMulti;
  const int32_t count = multi ? std::max(info.nSliceCount, 1) : 1;
  int32_t mode = request ? request->nWriteMode : ZR_ImageWriter::kDicomGrey16;
  const bool automatic = m_oCapture.SaveToFolder() || !request;
  ZR_CaptureRun run(m_pAppGui, m_pProgressBar, m_pSeriesWriter, nullptr);
  if (action == kSeriesSave) {
    std::string base;
    if (automatic) {
      mode = ZR_ImageWriter::kDicomGrey16;
      base = m_oCapture.SeriesName();
    } else {
      base = request->sFileName;
    }
    if (!ZR_ImageWriter::IsValidMode(mode)) return VR_WRITE_FAILED;
    if (!run.ClaimSeries(base, mode, m_oLoad.aStudyFiles, automatic ? m_oCapture.SeriesCounter() : nullptr))
      return VR_OK;  // the user keeps the old files
  }
  const bool raw = automatic || mode == ZR_ImageWriter::kDicomGrey16 || mode == ZR_ImageWriter::kDicomGrey8;

  if (capture) {
    run.Hold(&m_oRun.bMultiCutSeries);
    run.Hold(&m_oRun.bBusy);
    run.ClearImages();
    run.ShowProgress(count, "Creating Multi-Cuts...", true);
  }
  ZR_ScopedFlag drawing(m_oRun.bDrawing);
  int32_t result = VR_OK;
  for (int32_t i = 0; i < count; ++i) {
    const float centre = multi ? SeriesSliceCentre(panel, i) : 0;
    const float thickness = multi ? info.fSliceSpacing : info.Type() == MprViewInfo::kSlab ? info.fSlabExtent : 0;
    ZR_DrawSurface* surface = capture ? MakeCaptureTargetCurrent() : nullptr;
    const bool offscreen = surface != nullptr;
    if (!surface) surface = MakePanelCurrent(panel);
    if (!surface) {
      result = VR_WRITE_FAILED;
      break;
    }
    m_oPainter.Viewport(0, 0, PanelWidth(panel), PanelHeight(panel));
    SelectQuality(0, false);
    DrawSlab(panel, centre, thickness, false);
    if (capture) {
      // Without the offscreen buffer the capture reads what the pane shows.
      if (!offscreen) (void)surface->SwapBuffers();
      m_bSlabInProgress = true;
      m_oSlabInProgress = SlabSpec(panel, centre, thickness);
      const int32_t captured = raw ? CaptureRawView(panel, ZR_CaptureController::kToSeries) : CaptureView(panel, ZR_CaptureController::kToSeries, i);
      m_bSlabInProgress = false;
      if (captured != VR_OK) ZR_Log::Entry("RenderMprSeries(): slice " + std::to_string(i) + " was not captured");
      run.Progress(i);
    } else {
      (void)surface->SwapBuffers();
      const bool pause = !(m_oAdapter.bSoftwareRendering && count > kUnpausedSoftwareSlices);
      if (pause && m_nSeriesPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_nSeriesPauseMs));
    }
  }
  drawing.Clear();

  if (action == kSeriesSave && result == VR_OK) {
    std::string error;
    if (m_pSeriesWriter->ImageCount() == 0) {
      error = "no slice could be captured";
      result = VR_WRITE_FAILED;
    } else if (!run.WriteSeries("RenderMprSeries", &error)) {
      result = VR_WRITE_FAILED;
    }
    if (result != VR_OK) m_pAppGui->ShowMessage(run.SeriesFailure(error), ZR_MessageKind::Error);
  }
  if (capture) {
    run.ClearImages();
    run.CloseProgress();
    run.Release();
    RedrawViews(false);
  } else {
    RedrawPanel(panel);
  }
  return result;
}
