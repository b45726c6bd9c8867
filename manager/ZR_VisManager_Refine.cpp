// Full quality in parts: on a software rasteriser one full-quality frame of panel 0 takes
// seconds, during which the window would answer nothing. The panel shows an interactive
// frame at once and the full one is drawn into its back buffer a part at a time, each part
// sized to take about a tenth of a second, with the window's events handled between them.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "manager/ZR_ScopedFlag.h"
#include "manager/ZR_VisManager.h"
#include "settings/ZR_Vis3DSettings.h"

namespace {
// The first part of a frame, before its speed is known: a small share of the slices.
constexpr int32_t kFirstPartShare = 24;
}  // namespace

void ZR_VisManager::SetStepwiseRefinement(bool on) {
  if (!on) FinishRefinement();
  m_oScreen.bStepwiseRefinement = on;
}

bool ZR_VisManager::DrawsInParts(int32_t index, float panX, float panY, float zoom, bool swap, bool offscreen) const {
  return m_oScreen.bStepwiseRefinement && index == ZR_Panel::View3D && swap && !offscreen && panX == 0 &&
         panY == 0 && zoom == 0 && m_oScreen.nRenderQuality == 0 && m_oScreen.nStillQuality != 0 &&
         !m_oRun.bMovieRecording && !CaptureRunning() && m_pRenderer == &m_oTexture3dRenderer &&
         m_pRenderer->NeedsRender();
}

void ZR_VisManager::StartRefinement(int32_t index) {
  ZR_ScreenState::Refinement& r = m_oScreen.oRefine;
  r.bPending = true;
  r.nPanel = index;
  r.nNext = 0;
  r.nCount = 0;
  r.nPartSlices = 0;
  r.aSize[0] = m_pViewports->Width(index);
  r.aSize[1] = m_pViewports->Height(index);
  std::copy_n(m_oShared.Rotation(), 16, r.afRotation);
  std::copy_n(m_oShared.Window(), 4, r.afWindow);
  r.nBlendMode = m_oShared.BlendMode();
}

bool ZR_VisManager::RefinementStillMatches() const {
  const ZR_ScreenState::Refinement& r = m_oScreen.oRefine;
  return std::equal(r.afRotation, r.afRotation + 16, m_oShared.Rotation()) &&
         std::equal(r.afWindow, r.afWindow + 4, m_oShared.Window()) && r.nBlendMode == m_oShared.BlendMode();
}

void ZR_VisManager::CancelRefinement() {
  m_oScreen.oRefine.bPending = false;
  m_oScreen.oRefine.nNext = 0;
}

int32_t ZR_VisManager::RefinementPercent() const {
  const ZR_ScreenState::Refinement& r = m_oScreen.oRefine;
  if (!r.bPending) return -1;
  return r.nCount > 0 ? static_cast<int32_t>(int64_t{100} * r.nNext / r.nCount) : 0;
}

bool ZR_VisManager::LastFrameInteractive() const {
  const RendererSettings settings = m_pSettingsModel ? m_pSettingsModel->Renderer() : RendererSettings{};
  return m_oScreen.oLastFrame.bReduced ||
         m_oScreen.oLastFrame.fRate != static_cast<float>(settings.finalQuality + 1);
}

bool ZR_VisManager::RefineStep() {
  ZR_ScreenState::Refinement& r = m_oScreen.oRefine;
  if (!r.bPending) return false;
  // Another drawing or a long operation is under way (events are processed inside it): the
  // part waits for the next turn.
  if (m_oRun.bDrawing || m_oRun.bDrawingHeld || m_oRun.bBusy) return true;
  const int32_t index = r.nPanel;
  if (!m_bInitialised || !m_oVolume.bLoaded || m_oLoad.bLoading || CaptureRunning() || m_oAdapter.bSoftwareRendering ||
      !m_oTexture3dRenderer.IsLoaded() || !m_oScreen.Is3d() || !m_pViewports ||
      m_pViewports->Width(index) != r.aSize[0] || m_pViewports->Height(index) != r.aSize[1]) {
    CancelRefinement();
    return false;
  }
  // The view changed without panel 0 being drawn: the parts so far show another picture.
  if (!RefinementStillMatches()) StartRefinement(index);
  ZR_DrawSurface* surface = MakePanelCurrent(index);
  if (!surface) {
    CancelRefinement();
    return false;
  }
  const ZR_ScopedFlag drawing(m_oRun.bDrawing);
  const ZR_ScopedFlag busy(m_oRun.bBusy);
  const int32_t remembered = m_oScreen.nRenderQuality;
  SelectQuality(0, false);
  const int32_t count = m_oTexture3dRenderer.PartSliceCount();
  if (r.nNext == 0 || count != r.nCount) {
    r.nNext = 0;
    r.nCount = count;
    r.nPartSlices = std::max(1, count / kFirstPartShare);
  }
  const int32_t from = r.nNext;
  const int32_t to = std::min(count, from + r.nPartSlices);
  const bool first = from == 0, last = to >= count;
  m_oCut.Prepare(index, m_oRun.bMovieRecording && index == ZR_Panel::View3D);
  const bool threshold = m_oMipThreshold.Apply(index);
  const auto start = std::chrono::steady_clock::now();
  const bool drawn = m_oTexture3dRenderer.RenderPart(from, to, first, last);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (threshold) m_oMipThreshold.Restore();
  if (!drawn) {
    CancelRefinement();
  } else {
    ++r.nPartsDrawn;
    r.nNext = to;
    // The next part takes as many slices as fit in the time of one at this part's speed.
    const double perSlice = ms / std::max(1, to - from);
    r.nPartSlices = std::clamp(static_cast<int32_t>(r.dPartMs / std::max(perSlice, 1e-3)), 1, std::max(1, count));
    if (last) {
      RecordLastFrame(index, false);
      Draw3DOverlays(index);
      (void)surface->SwapBuffers();
      r.bPending = false;
      ++r.nCompleted;
    }
  }
  SelectQuality(remembered, false);
  return r.bPending;
}

void ZR_VisManager::FinishRefinement() {
  while (RefineStep()) {
    // A drawing in progress cannot be waited for here: the frame is abandoned instead.
    if (m_oRun.bDrawing || m_oRun.bDrawingHeld || m_oRun.bBusy) {
      CancelRefinement();
      break;
    }
  }
}
