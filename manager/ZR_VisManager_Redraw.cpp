// The redraw pipeline: which panel draws what, the quality levels and the repaint path.
//
// One panel is drawn at a time. A redraw request that arrives while a panel is being drawn
// (for example from events processed inside a long render) is dropped: answering it would
// make another surface current under the draw in progress.
#include <algorithm>

#include "core/ZR_VisGui.h"
#include "manager/ZR_ScopedFlag.h"
#include "manager/ZR_VisManager.h"
#include "settings/ZR_Vis3DSettings.h"

void ZR_VisManager::RedrawPanel(int32_t index, bool swap) {
  if (!m_bInitialised || index == ZR_Panel::None || index < 0 || index >= ZR_Panel::kPanelCount) return;
  if (m_oRun.bDrawing || m_oRun.bDrawingHeld) return;
  if (!m_oVolume.bLoaded || !m_pRenderer->IsLoaded()) {
    (void)ClearPanel(index);
    return;
  }
  switch (index) {
    case ZR_Panel::View3D:
      Draw3DPanel(index, 0, 0, 0, swap);
      break;
    case ZR_Panel::Ortho0:
    case ZR_Panel::Ortho1:
    case ZR_Panel::Ortho2:
      DrawOrthoPanel(index, index - ZR_Panel::Ortho0, swap);
      break;
    case ZR_Panel::Mpr0:
    case ZR_Panel::Mpr1:
    case ZR_Panel::Mpr2:
    case ZR_Panel::Mpr3:
      if (m_oMpr.aViews[index].Type() == MprViewInfo::kSlab)
        DrawSlabPanel(index, swap);
      else
        DrawMprPanel(index, swap);
      break;
    case ZR_Panel::MprView3D: {
      // In software mode only the CPU ray caster can draw it.
      if (m_oAdapter.bSoftwareRendering && m_pRenderer != &m_oRendererChoice.Caster()) {
        (void)ClearPanel(index);
        break;
      }
      const int32_t remembered = m_oScreen.nRenderQuality;
      DrawMprView3D(m_oScreen.nStillQuality, swap);
      SelectQuality(remembered, true);
      break;
    }
    case ZR_Panel::CurvedMpr:
      DrawCurvePanel(swap, false);
      break;
    default:  // the radial MIP previews
      SelectQuality(m_oScreen.nStillQuality, true);
      Draw3DPanel(index, 0, 0, 0, true);
      break;
  }
}

bool ZR_VisManager::ClearPanel(int32_t index) {
  ZR_DrawSurface* surface = MakePanelCurrent(index);
  if (!surface) return false;
  m_oPainter.Clear({0, 0, 0, 0});
  return surface->SwapBuffers();
}

void ZR_VisManager::Draw3DPanel(int32_t index, float panX, float panY, float zoom, bool swap) {
  // In software mode the CPU ray caster draws the 3D views.
  if (!m_oVolume.bLoaded || m_oRun.bDrawing || (m_oAdapter.bSoftwareRendering && m_pRenderer != &m_oRendererChoice.Caster()))
    return;
  // The panel's back buffer holds the parts drawn so far: whatever draws it now starts anew.
  if (m_oRefine.PendingFor(index)) {
    m_oRefine.Cancel();
    m_pRenderer->SetNeedsRender(true);
  }
  const ZR_ScopedFlag drawing(m_oRun.bDrawing);
  const ZR_ScopedFlag busy(m_oRun.bBusy);
  ZR_DrawSurface* surface = MakeCaptureTargetCurrent();
  const bool offscreen = surface != nullptr;
  if (!surface) surface = MakePanelCurrent(index);
  if (!surface) return;
  if (offscreen) m_oPainter.Viewport(0, 0, m_pViewports->Width(index), m_pViewports->Height(index));

  // A full-quality frame in parts shows the interactive one first.
  const bool inParts = m_oRefine.DrawsInParts(index, panX, panY, zoom, swap, offscreen);
  if (inParts) {
    SelectQuality(m_oScreen.nStillQuality, false);
    m_pRenderer->SetNeedsRender(true);
  }
  // A movie's replay shows the cut as each recorded step had it, not as the view has it now.
  m_oCut.Prepare(index, m_oRun.bMovieRecording && index == ZR_Panel::View3D);
  const bool threshold = m_oMipThreshold.Apply(index);
  if (m_oRun.bMovieRecording) m_pRenderer->Invalidate();
  // The frames of whichever renderer draws (the caster counts its own).
  auto framesDrawn = [this] {
    const ZR_CpuRayCaster& caster = m_oRendererChoice.Caster();
    return m_pRenderer == &caster ? caster.FramesDrawn() : m_oTexture3dRenderer.FramesDrawn();
  };
  const int64_t framesBefore = framesDrawn();
  ReportResult(m_pRenderer->Render(panX, panY, 0, 0, zoom));
  if (framesDrawn() != framesBefore) RecordLastFrame(index, offscreen);
  Draw3DOverlays(index);
  // The offscreen buffer has one buffer: there is nothing to swap.
  if (!m_oRun.bMovieRecording && swap && !offscreen) (void)surface->SwapBuffers();
  if (threshold) m_oMipThreshold.Restore();
  if (inParts) {
    SelectQuality(0, false);
    m_oRefine.Start(index);
  }
}

void ZR_VisManager::RecordLastFrame(int32_t index, bool offscreen) {
  m_oScreen.oLastFrame.nPanel = offscreen ? -1 : index;
  m_oScreen.oLastFrame.nChanges = m_pRenderer->Changes();
  m_oScreen.oLastFrame.bReduced = m_pRenderer->IsReduced();
  m_oScreen.oLastFrame.nReduction = m_pRenderer->Reduction();
  m_oScreen.oLastFrame.fRate = m_oTexture3dRenderer.SamplingRate();
  m_oScreen.oLastFrame.aSize[0] = m_pViewports->Width(index);
  m_oScreen.oLastFrame.aSize[1] = m_pViewports->Height(index);
}

void ZR_VisManager::Draw3DOverlays(int32_t index) {
  if (m_oRegion.Shown() && m_oScreen.Is3d() && index == ZR_Panel::View3D) m_oRegion.Draw();
  if (ShowStudyDetails() && m_oAdapter.bLargeViewport && index == ZR_Panel::View3D) DrawStudyDetails(index);
}

void ZR_VisManager::DrawOrthoPanel(int32_t index, int32_t axis, bool swap) {
  if (m_oRun.bDrawing) return;
  if (!m_oVolume.bLoaded || OffscreenCapture()) {
    (void)ClearPanel(index);
    return;
  }
  ZR_DrawSurface* surface = MakePanelCurrent(index);
  if (!surface) return;
  // Slices draw from the full copy and leave the 3D view's picture as it is.
  SelectQuality(0, false);
  ZR_ScopedFlag drawing(m_oRun.bDrawing);
  m_oShared.SelectCopy(false);
  m_oTexture3dRenderer.UploadLut();
  // The slices are the slicer's, also while the CPU ray caster draws the 3D view.
  ZR_VolumeRenderer* slicer =
      m_pRenderer != &m_oTexture3dRenderer && !m_oAdapter.bSoftwareRendering ? &m_oTexture3dRenderer : m_pRenderer;
  bool resident = slicer->DrawOrthoSlice(axis, index, m_oMpr.oOrthoViews);
  if (!resident && m_oVolume.bJustLoaded) {
    // Right after a load the driver may still be placing the textures: draw the slices
    // once more before warning.
    m_oVolume.bJustLoaded = false;
    drawing.Clear();
    RedrawViews(true);
    drawing.Set();
    surface = MakePanelCurrent(index);
    if (!surface) return;
    resident = slicer->DrawOrthoSlice(axis, index, m_oMpr.oOrthoViews);
    if (!resident && !CaptureRunning())
      m_pAppGui->ShowMessage(
          "WARNING! Textures not resident in memory.\nIf problem persists, reload a smaller volume subset.",
          ZR_MessageKind::Warning);
  }
  m_oTexture3dRenderer.UploadLut();
  UpdateSliceLines(index);
  m_oVoi.DrawOutline(index);
  if (swap) {
    m_oText.DrawViewLabels(axis, m_oVolume.nLabels, m_oVolume.aLabelIndices, m_pViewports->Width(index),
                           m_pViewports->Height(index));
    (void)surface->SwapBuffers();
  }
  SelectQuality(m_oScreen.nStillQuality, false);
}

void ZR_VisManager::DrawMprPanel(int32_t index, bool swap) {
  if (m_oMpr.nViewLimit != ZR_Panel::None && m_oMpr.nViewLimit != index) return;
  if (m_oRun.bDrawing) return;
  if (!m_oVolume.bLoaded) {
    (void)ClearPanel(index);
    return;
  }
  ZR_DrawSurface* surface = MakePanelCurrent(index);
  if (!surface) return;
  SelectQuality(0, false);
  m_oPainter.Clear({0, 0, 0, 0});
  const ZR_ScopedFlag drawing(m_oRun.bDrawing);
  ZR_ObliqueView& view = m_oMpr.aViews[index].oView;
  const bool active = index == m_oMpr.nActiveView;
  if (m_oAdapter.bSoftwareRendering) {
    (void)m_oSoftwareRenderer.RenderViewFast(view, active);
  } else {
    m_oShared.SelectCopy(false);
    m_oTexture3dRenderer.UploadLut();
    (void)m_oTexture3dRenderer.DrawObliqueSlice(view, active && swap);
    m_oTexture3dRenderer.UploadLut();
  }
  // The view's curve, then its crosshair lines and its measurements.
  m_oCurve.Draw(index);
  DrawCrosshairs(index);
  m_oMeasure.Draw(index);
  DrawStudyDetails(index);
  if (swap) (void)surface->SwapBuffers();
}

void ZR_VisManager::DrawCurvePanel(bool swap, bool preview) {
  const MprViewInfo& active = m_oMpr.aViews[m_oMpr.nActiveView];
  if (!active.bCurveMode || !m_pViewports || !Gl()) return;
  ZR_DrawSurface* surface = m_pViewports->aSurfaces[ZR_Panel::CurvedMpr];
  if (!OffscreenCapture()) {
    if (!surface || !surface->MakeCurrent()) return;
  }
  // A square as tall as the panel, centred across it.
  int32_t square[3];
  m_oCurve.Square(square);
  m_oPainter.Viewport(square[0], square[1], square[2], square[2]);
  SelectQuality(0, true);
  if (!active.bHasCurve) {
    (void)ClearPanel(ZR_Panel::CurvedMpr);
    return;
  }
  m_oShared.SelectCopy(false);
  m_oTexture3dRenderer.UploadLut();
  (void)preview;
  DrawCurvePicture();
  if (swap && surface) (void)surface->SwapBuffers();
  m_oTexture3dRenderer.UploadLut();
}

bool ZR_VisManager::HoldsLastFrame(int32_t index) const {
  const ZR_ScreenState::LastFrame& f = m_oScreen.oLastFrame;
  return index == f.nPanel && m_pViewports && f.nChanges == m_pRenderer->Changes() &&
         f.bReduced == m_pRenderer->IsReduced() && f.nReduction == m_pRenderer->Reduction() &&
         f.fRate == m_oTexture3dRenderer.SamplingRate() && f.aSize[0] == m_pViewports->Width(index) &&
         f.aSize[1] == m_pViewports->Height(index);
}

void ZR_VisManager::Repaint(int32_t index) {
  if (m_oRun.bDrawing || OffscreenCapture() || m_oRun.bBusy) return;
  // A panel whose full-quality frame is being drawn in parts shows its interactive frame
  // again; only when it cannot (or its size changed) is the frame started anew.
  if (m_oRefine.PendingFor(index)) {
    ZR_DrawSurface* surface = m_pViewports ? m_pViewports->aSurfaces[index] : nullptr;
    if (surface && m_oRefine.SizeIs(m_pViewports->Width(index), m_pViewports->Height(index)) && surface->ShowAgain())
      return;
    m_oRefine.Cancel();
    m_pRenderer->Invalidate();
  }
  // Only a change of quality invalidates here (the copy or the sampling rate changes).
  if (m_oScreen.nRepaintQuality == 0) SelectQuality(0, false);
  // A 3D panel that still holds the current picture is shown again rather than drawn anew:
  // on a software rasteriser a frame takes seconds, and exposes come in bursts.
  // Slice panels are drawn anew every time and leave the 3D picture alone.
  const bool view3d = index == ZR_Panel::View3D || index == ZR_Panel::MprView3D || index > ZR_Panel::CurvedMpr;
  if (view3d && HoldsLastFrame(index))
    m_pRenderer->SetNeedsRender(false);
  else if (view3d && m_oScreen.nRenderQuality != 1 && !m_oScreen.bShading)
    m_pRenderer->Invalidate();
  (void)MakePanelCurrent(index);
  RedrawPanel(index, true);
}

void ZR_VisManager::RepaintFlagged() {
  if (!m_pRepaintFlags) return;
  if (std::none_of(m_pRepaintFlags, m_pRepaintFlags + ZR_Panel::kPanelCount, [](uint8_t b) { return b != 0; }))
    return;
  for (int32_t index = 0; index < ZR_Panel::kPanelCount; ++index) {
    if (!m_pRepaintFlags[index]) continue;
    m_pRepaintFlags[index] = 0;
    Repaint(index);
  }
}

void ZR_VisManager::RedrawViews(bool also3d) {
  if (!m_oVolume.bLoaded || m_oRun.bDrawing || m_oRun.bDrawingHeld || CaptureRunning()) return;
  if (m_oScreen.Is3d()) {
    for (int32_t axis = 0; axis < 3; ++axis) DrawOrthoPanel(ZR_Panel::Ortho0 + axis, axis, true);
    return;
  }
  for (int32_t index = ZR_Panel::Mpr0; index <= ZR_Panel::Mpr3; ++index) RedrawPanel(index, true);
  if (m_oMpr.aViews[m_oMpr.nActiveView].bCurveMode)
    RedrawPanel(ZR_Panel::CurvedMpr, true);
  else if (also3d && !m_oMpr.bMprDisplay)
    RedrawPanel(ZR_Panel::MprView3D, true);
}

void ZR_VisManager::SelectQuality(int32_t level, bool invalidate) {
  m_oScreen.nRenderQuality = level;
  const RendererSettings settings = m_pSettingsModel ? m_pSettingsModel->Renderer() : RendererSettings{};
  // The setting (OpenGL for a manager without settings), then the renderer.
  m_oRendererChoice.SetChoice(m_pSettingsModel ? settings.renderer3d : ZR_RendererChoice::kOpenGl);
  m_pRenderer = m_oRendererChoice.Select(m_oAdapter.bSoftwareRendering ? static_cast<ZR_VolumeRenderer*>(&m_oSoftwareRenderer)
                                                                       : &m_oTexture3dRenderer);
  if (level == 0) {
    m_pRenderer->SetReducedResolution(false, 1);
    m_oTexture3dRenderer.SetSamplingRate(static_cast<float>(settings.finalQuality + 1));
    m_oShared.SelectCopy(false);
  } else if (level == 3) {
    if (m_oScreen.nFinalMethod == 2) {
      m_pRenderer->SetReducedResolution(true, m_oVolume.nReduction);
      m_oShared.SelectCopy(true);
    } else {
      m_pRenderer->SetReducedResolution(false, 1);
      m_oTexture3dRenderer.SetSamplingRate(static_cast<float>(settings.interactionQuality + 1));
      m_oShared.SelectCopy(false);
    }
  }
  if (level != 1 && invalidate) m_pRenderer->Invalidate();
}
