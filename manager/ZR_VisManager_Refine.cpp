// Whether the last 3D frame was of interactive quality. Frames in parts are the refinement
// controller's.
#include "manager/ZR_VisManager.h"
#include "settings/ZR_Vis3DSettings.h"

bool ZR_VisManager::LastFrameInteractive() const {
  const RendererSettings settings = m_pSettingsModel ? m_pSettingsModel->Renderer() : RendererSettings{};
  return m_oScreen.oLastFrame.bReduced ||
         m_oScreen.oLastFrame.fRate != static_cast<float>(settings.finalQuality + 1);
}
