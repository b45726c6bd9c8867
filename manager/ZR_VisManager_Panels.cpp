// Panel bookkeeping: slot codes, per-panel view set-up, making a panel current, and the text
// drawn over panels.
#include <algorithm>
#include <cstring>

#include "manager/ZR_VisManager.h"
#include "render/ZR_PatientLetters.h"
#include "settings/ZR_Vis3DSettings.h"

// The radius is three quarters of the smaller half-side, with integer halves: an 800 by 600 panel
// gives min(400, 300) = 300 and a radius of 225.
ZR_TrackballView ZR_VisManager::RotationTrackball(int32_t panel) const {
  const int32_t width = PanelWidth(panel), height = PanelHeight(panel);
  return {width, height, 0.75 * std::min(width / 2, height / 2)};
}

// Indices outside the surface table are ignored. The shared trackball takes the panel's size and
// half the smaller half-side: an 801 by 600 panel gives min(400, 300) = 300 and a radius of 150.
void ZR_VisManager::SetupPanelView(int32_t panel) {
  if (!m_pViewports || panel < 0 || panel >= ZR_ViewportTable::kSurfaceCount) return;
  const int32_t width = m_pViewports->Width(panel);
  const int32_t height = m_pViewports->Height(panel);
  m_oScreen.oTrackball.nWidth = width;
  m_oScreen.oTrackball.nHeight = height;
  m_oScreen.oTrackball.dRadius = 0.5 * std::min(width / 2, height / 2);
  // Another viewport size is another picture; the same one (the window arranging the screen
  // it has just shown) leaves the picture drawn for it current.
  const bool resized = m_oShared.ViewportWidth() != width || m_oShared.ViewportHeight() != height;
  // The size check above has to read the old viewport, so it comes before this call.
  m_oShared.SetViewport(width, height);
  if (resized) m_pRenderer->Invalidate();
}

ZR_DrawSurface* ZR_VisManager::MakePanelCurrent(int32_t index) {
  // Null means there is nothing to draw on: no viewport table, no GL, an index out of range, no
  // surface, or a failed MakeCurrent.
  if (!m_pViewports || !Gl() || index < 0 || index >= ZR_ViewportTable::kSurfaceCount) return nullptr;
  ZR_DrawSurface* surface = m_pViewports->aSurfaces[index];
  if (!surface || !surface->MakeCurrent()) return nullptr;
  // This is set only after MakeCurrent succeeds, so the full-panel viewport applies to this
  // panel's own surface.
  m_oPainter.Viewport(0, 0, m_pViewports->Width(index), m_pViewports->Height(index));
  return surface;
}

ZR_DrawSurface* ZR_VisManager::MakeCaptureTargetCurrent() {
  // A surface comes back only during an offscreen capture whose pbuffer becomes current. Otherwise
  // callers fall back to the panel's surface.
  if (!OffscreenCapture() || !m_pPBuffer || !m_pPBuffer->MakeCurrent()) return nullptr;
  return m_pPBuffer->Surface();
}

bool ZR_VisManager::ShowStudyDetails() const {
  // Without a settings model, the DisplaySettings default decides.
  return m_pSettingsModel ? m_pSettingsModel->Display().showStudyDetails : DisplaySettings{}.showStudyDetails;
}

std::vector<ZR_PlacedText> ZR_VisManager::OverlayTexts(int32_t index) const {
  // With nothing loaded or an index out of range, no text is drawn.
  if (!m_pViewports || index < 0 || index >= ZR_ViewportTable::kSurfaceCount || !m_oVolume.bLoaded) return {};
  const int32_t width = m_pViewports->Width(index), height = m_pViewports->Height(index);
  ZR_TextLayout layout(m_oText.Metrics(), width, height);
  // Patient letters go only on the four MPR panels, and never when the volume's label count is 2.
  const bool mprView = index >= ZR_Panel::Mpr0 && index <= ZR_Panel::Mpr3;
  if (mprView && m_oVolume.nLabels != 2) {
    // The letters and the position of the picture as shown, in the files' patient axes.
    float position[3], orientation[6];
    // When the screen plane cannot be found, the letters and position are skipped, but the study
    // details below can still be added.
    if (m_oSoftwareRenderer.ScreenPlane(m_oMpr.aViews[index].oView, width, height, position, orientation)) {
      const ZR_PatientLetters::Edges edges = ZR_PatientLetters::OfPicture(orientation);
      layout.Add(ZR_TextLayout::kLeft, edges.sLeft);
      layout.Add(ZR_TextLayout::kRight, edges.sRight);
      layout.Add(ZR_TextLayout::kTop, edges.sTop);
      layout.Add(ZR_TextLayout::kBottom, edges.sBottom);
      layout.Add(ZR_TextLayout::kBottomRight, ZR_PatientLetters::SlicePosition(position, orientation));
    }
  }
  if (ShowStudyDetails() && m_oAdapter.bLargeViewport) {
    const ZR_Window window = m_oShared.GetLut().GreyWindow();
    const bool showWindow = m_oScreen.IsMpr() && m_oMpr.bGray;
    // Only grey MPR screens pass the grey window. Passing null leaves the window line out.
    OpenGlText::AddStudyDetails(layout, m_oVolume.aStudyLines, m_oVolume.sVoxelSize, showWindow ? &window : nullptr);
  }
  return layout.Lay();
}

void ZR_VisManager::DrawStudyDetails(int32_t index) {
  if (!m_pViewports) return;
  m_oText.DrawTexts(OverlayTexts(index), m_pViewports->Width(index), m_pViewports->Height(index));
}
