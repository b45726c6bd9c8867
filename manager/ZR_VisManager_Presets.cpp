// The transfer-function engine: its creation on the renderer's lookup table, the redraws it
// asks for when the tables change, and the quick windows of the MPR views.
#include <cmath>

#include "core/ZR_VisGui.h"
#include "dicom/ZR_DicomVolume.h"
#include "manager/ZR_VisManager.h"
#include "presets/ZR_PresetEditor.h"
#include "presets/ZR_QuickWindows.h"

int32_t ZR_VisManager::CreatePresetEditor(ZR_PresetEditorGui* gui) {
  std::unique_ptr<ZR_PresetEditor> engine;
  const int32_t result = ZR_PresetEditor::Create(gui, this, &m_oShared.GetLut(), engine);
  if (result != VR_OK) return result;
  engine->SetBasePath(m_sAppDir + "Presets/");
  m_pPresetEditor = std::move(engine);
  return VR_OK;
}

void ZR_VisManager::RedrawForPresetEditor(int32_t quality) {
  // During a load the engine is set up before anything can be drawn.
  if (!m_oVolume.bLoaded || m_oLoad.bLoading) return;
  if (!m_oAdapter.bSoftwareRendering) m_oTexture3dRenderer.UploadLut();
  SelectQuality(quality, true);
  RedrawPanel(m_oScreen.Is3d() ? ZR_Panel::View3D : ZR_Panel::MprView3D);
  m_pRenderer->Invalidate();
  RedrawViews(false);
}

bool ZR_VisManager::QuickWindowAvailable(int32_t which) const {
  if (!m_oVolume.bLoaded || !m_pPresetEditor || !m_oStudies.InView() || !ZR_QuickWindows::IsValid(which)) return false;
  if (which == ZR_QuickWindows::kFileWindow) return m_oStudies.InView()->m_fWindowWidth >= 1;
  if (which == ZR_QuickWindows::kFullRange) return true;
  // Hounsfield windows only mean something for CT.
  return m_oStudies.InView()->m_nNotCt == 0;
}

bool ZR_VisManager::ApplyQuickWindow(int32_t which) {
  if (IsBusy() || !QuickWindowAvailable(which)) return false;
  const ZR_DicomVolume& volume = *m_oStudies.InView();
  int32_t width = 0, level = 0;
  if (which == ZR_QuickWindows::kFileWindow) {
    width = static_cast<int32_t>(std::lround(volume.m_fWindowWidth));
    level = static_cast<int32_t>(std::lround(volume.m_fWindowCentre));
  } else if (which == ZR_QuickWindows::kFullRange) {
    const double low = volume.m_nSmallest * static_cast<double>(volume.m_fRescaleSlope) + volume.m_nRescaleIntercept;
    const double high = volume.m_nLargest * static_cast<double>(volume.m_fRescaleSlope) + volume.m_nRescaleIntercept;
    width = static_cast<int32_t>(std::lround(high - low));
    level = static_cast<int32_t>(std::floor((low + high) / 2));
  } else {
    const ZR_QuickWindows::Window window = ZR_QuickWindows::Get(which);
    width = window.width;
    level = window.level;
  }
  // A window is a grey view: coloured MPR views would not show it.
  if (!m_oMpr.bGray) {
    SetGrayMpr(true);
    m_pAppGui->SetButtonDown(ZR_Ctl::Sbtn_GrayMpr, true);
    m_pAppGui->SetButtonDown(ZR_Ctl::Sbtn_ColourMpr, false);
  }
  m_pPresetEditor->SetGreyWindow(width, level);
  for (int32_t panel = ZR_Panel::Mpr0; panel <= ZR_Panel::Mpr3; ++panel) m_oMpr.aViews[panel].bChanged = true;
  RedrawForPresetEditor(ZR_PresetEditorHost::kComplete);
  return true;
}
