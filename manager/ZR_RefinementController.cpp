/*
 * Draws the full-quality 3D frame of one panel a slice range at a time. Start records the panel
 * size, rotation, window and blend mode. Each Step from the event loop renders the next range of
 * slices, and only the last part swaps the buffers to show the frame. Step starts the frame again
 * from slice 0 when the view no longer matches what Start recorded or when the renderer's slice
 * count changes. It drops the frame when the engine can no longer draw it. Each part's size
 * follows the measured speed of the part before, so that it takes about m_dPartMs.
 */
#include "manager/ZR_RefinementController.h"

#include <algorithm>
#include <chrono>

#include "core/ZR_Ids.h"
#include "core/ZR_ViewportTable.h"
#include "manager/ZR_CutController.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_LoadState.h"
#include "manager/ZR_MipThresholdController.h"
#include "manager/ZR_RunState.h"
#include "manager/ZR_ScopedFlag.h"
#include "manager/ZR_ScreenState.h"
#include "render/RenderShared.h"
#include "render/ZR_DrawSurface.h"
#include "render/ZR_Texture3dRenderer.h"

namespace {
// The first part of a frame, before its speed is known: a small share of the slices.
constexpr int32_t kFirstPartShare = 24;
}  // namespace

// Finish runs before the flag clears, so a pending frame is drawn out rather than dropped, unless
// a drawing under way makes Finish cancel it.
void ZR_RefinementController::SetEnabled(bool on) {
  if (!on) Finish();
  m_bEnabled = on;
}

// Suspending drops a pending frame without drawing it; lifting the suspension does not start one
// again.
void ZR_RefinementController::Suspend(bool suspended) {
  m_bSuspended = suspended;
  if (suspended) Cancel();
}

// Every condition must hold. The frame must be an on-screen swap of the 3D view with no pan or
// zoom, at render quality 0 with a nonzero still quality. No movie or capture may be running, the
// slicer must be the one drawing, and the texture renderer must still need a render.
bool ZR_RefinementController::DrawsInParts(int32_t index, float panX, float panY, float zoom, bool swap,
                                           bool offscreen) const {
  const ZR_ScreenState& screen = m_rHost.ScreenState();
  return m_bEnabled && !m_bSuspended && index == ZR_Panel::View3D && swap && !offscreen && panX == 0 && panY == 0 &&
         zoom == 0 && screen.nRenderQuality == 0 && screen.nStillQuality != 0 && !m_rHost.Run().bMovieRecording &&
         !m_rHost.CaptureRunning() && m_rHost.DrawsWithSlicer() && m_rHost.TextureRenderer().NeedsRender();
}

// m_nCount of 0 makes the next Step size the parts from the renderer's slice count. The 16
// rotation values, 4 window values and blend mode are copied so that StillMatches can notice a
// change of view. Without a viewport table the size is 0 x 0.
void ZR_RefinementController::Start(int32_t index) {
  const ZR_ViewportTable* viewports = m_rHost.Viewports();
  RenderShared& shared = m_rHost.Shared();
  m_bPending = true;
  m_nPanel = index;
  m_nNext = 0;
  m_nCount = 0;
  m_nPartSlices = 0;
  m_aSize[0] = viewports ? viewports->Width(index) : 0;
  m_aSize[1] = viewports ? viewports->Height(index) : 0;
  std::copy_n(shared.Rotation(), 16, m_afRotation);
  std::copy_n(shared.Window(), 4, m_afWindow);
  m_nBlendMode = shared.BlendMode();
}

bool ZR_RefinementController::StillMatches() const {
  RenderShared& shared = m_rHost.Shared();
  return std::equal(m_afRotation, m_afRotation + 16, shared.Rotation()) &&
         std::equal(m_afWindow, m_afWindow + 4, shared.Window()) && m_nBlendMode == shared.BlendMode();
}

void ZR_RefinementController::Cancel() {
  m_bPending = false;
  m_nNext = 0;
}

// Computed in 64 bits so that 100 * m_nNext cannot overflow; e.g. 30 of 240 slices drawn gives 12.
// Before the first part m_nCount is 0, so the result is 0.
int32_t ZR_RefinementController::Percent() const {
  if (!m_bPending) return -1;
  return m_nCount > 0 ? static_cast<int32_t>(int64_t{100} * m_nNext / m_nCount) : 0;
}

// Returning true while the engine is drawing or busy keeps the frame pending without drawing
// anything, so the caller tries again on a later turn.
bool ZR_RefinementController::Step() {
  if (!m_bPending) return false;
  ZR_RunState& run = m_rHost.Run();
  // Another drawing or a long operation is under way (events are processed inside it): the
  // part waits for the next turn.
  if (run.bDrawing || run.bDrawingHeld || run.bBusy) return true;
  const int32_t index = m_nPanel;
  const ZR_ViewportTable* viewports = m_rHost.Viewports();
  ZR_Texture3dRenderer& renderer = m_rHost.TextureRenderer();
  // A panel whose size differs from the one recorded at Start also ends the frame.
  if (!m_rHost.IsInitialised() || !m_rHost.IsVolumeLoaded() || m_rHost.LoadState().bLoading ||
      m_rHost.CaptureRunning() || m_rHost.IsSoftwareRendering() || !renderer.IsLoaded() ||
      !m_rHost.ScreenState().Is3d() || !viewports || !SizeIs(viewports->Width(index), viewports->Height(index))) {
    Cancel();
    return false;
  }
  // The view changed without panel 0 being drawn: the parts so far show another picture.
  if (!StillMatches()) Start(index);
  ZR_DrawSurface* surface = m_rHost.MakePanelCurrent(index);
  if (!surface) {
    Cancel();
    return false;
  }
  // Both flags stay set for the part and are cleared on every way out of the method. While they
  // are set, redraw requests are dropped and pointer input waits.
  const ZR_ScopedFlag drawing(run.bDrawing);
  const ZR_ScopedFlag busy(run.bBusy);
  const int32_t remembered = m_rHost.ScreenState().nRenderQuality;
  // The part is drawn with quality level 0 selected; the level that was in force before is
  // selected again once the part is done.
  m_rHost.SelectQuality(0, false);
  const int32_t count = renderer.PartSliceCount();
  // On the first part, or when the slice count has changed, the frame restarts with a part of
  // count / 24 slices, at least 1. E.g. 240 slices gives 10.
  if (m_nNext == 0 || count != m_nCount) {
    m_nNext = 0;
    m_nCount = count;
    m_nPartSlices = std::max(1, count / kFirstPartShare);
  }
  const int32_t from = m_nNext;
  const int32_t to = std::min(count, from + m_nPartSlices);
  const bool first = from == 0, last = to >= count;
  // The MIP threshold is restored only when Apply reported that it applied one.
  m_rCut.Prepare(index, run.bMovieRecording && index == ZR_Panel::View3D);
  const bool threshold = m_rThreshold.Apply(index);
  const auto start = std::chrono::steady_clock::now();
  const bool drawn = renderer.RenderPart(from, to, first, last);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (threshold) m_rThreshold.Restore();
  if (!drawn) {
    Cancel();
  } else {
    ++m_nPartsDrawn;
    m_nNext = to;
    // The next part takes as many slices as fit in the time of one at this part's speed.
    const double perSlice = ms / std::max(1, to - from);
    // E.g. a part of 10 slices taking 30 ms gives 3 ms per slice, so the next part is 120 / 3 = 40
    // slices, clamped to 1..count. The 1e-3 floor keeps a very fast part from dividing by zero.
    m_nPartSlices = std::clamp(static_cast<int32_t>(m_dPartMs / std::max(perSlice, 1e-3)), 1, std::max(1, count));
    if (last) {
      m_rHost.FinishFrame(index);
      (void)surface->SwapBuffers();
      m_bPending = false;
      ++m_nCompleted;
    }
  }
  m_rHost.SelectQuality(remembered, false);
  return m_bPending;
}

void ZR_RefinementController::Finish() {
  // Step also returns true without drawing while another drawing runs, so without this check the
  // loop would never end.
  while (Step()) {
    // A drawing in progress cannot be waited for here: the frame is abandoned instead.
    const ZR_RunState& run = m_rHost.Run();
    if (run.bDrawing || run.bDrawingHeld || run.bBusy) {
      Cancel();
      break;
    }
  }
}
