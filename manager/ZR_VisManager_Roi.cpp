// The region's undo: the volume restored from the copies a load keeps while region editing is
// on. The outline and the settings dialog are the region controller's.
#include <cstring>
#include <vector>

#include "core/ZR_Log.h"
#include "core/ZR_RegionSettingsDialog.h"
#include "core/ZR_Settings.h"
#include "core/ZR_VisGui.h"
#include "dicom/ZR_DicomVolume.h"
#include "manager/ZR_VisManager.h"
#include "settings/ZR_Vis3DSettings.h"

void ZR_VisManager::SetRegionSettingsDialog(ZR_RegionSettingsDialog* dialog) { m_oRegion.SetDialog(dialog); }

void ZR_VisManager::OpenRegionSettings() { m_oRegion.OpenSettings(); }

void ZR_VisManager::UndoSculpt() {
  const bool undoDisabled = m_pSettingsModel ? m_pSettingsModel->Performance().disableUndo
                                             : PerformanceSettings{}.disableUndo;
  if (!m_oLoad.bRegionEditing || undoDisabled || !m_oLoad.bUndoAvailable) return;
  if (IsBusy() || !m_oVolume.bLoaded || !m_oStudies.InView()) return;
  ZR_DicomVolume& volume = *m_oStudies.InView();
  const int32_t* dims = m_oLoad.aVoxelDims;
  const size_t values = size_t(dims[0]) * size_t(dims[1]);
  const auto depth = static_cast<size_t>(dims[2]);
  // The copies must still describe the loaded volume, or nothing is written.
  if (m_oLoad.aUndoRaw.size() != depth || m_oLoad.aUndoVoxels.size() != depth || volume.SliceValues() != values ||
      volume.m_nFirst + dims[2] > volume.m_nSliceCount) {
    ZR_Log::Entry("UndoSculpt(): the undo copies do not match the volume; nothing restored");
    return;
  }
  for (size_t z = 0; z < depth; ++z)
    std::memcpy(volume.Slice(volume.m_nFirst + static_cast<int32_t>(z)), m_oLoad.aUndoRaw[z].get(), values * 2);

  if (!m_oAdapter.bSoftwareRendering && MakePanelCurrent(ZR_Panel::View3D)) {
    // The upload buffers are unmapped after the load: the textures are written from the
    // copies, slice by slice, straight from main memory.
    std::vector<const uint16_t*> full, reduced;
    for (const auto& slice : m_oLoad.aUndoVoxels) full.push_back(slice.get());
    for (const auto& slice : m_oLoad.aUndoReduced) reduced.push_back(slice.get());
    SelectQuality(0, true);
    if (!m_oTexture3dRenderer.ReplaceTextureSlices(full.data(), static_cast<int32_t>(full.size())))
      ZR_Log::Entry("UndoSculpt(): the volume texture could not be restored");
    if (!reduced.empty()) {
      UseCopy(true);
      if (!m_oTexture3dRenderer.ReplaceTextureSlices(reduced.data(), static_cast<int32_t>(reduced.size())))
        ZR_Log::Entry("UndoSculpt(): the reduced texture could not be restored");
      UseCopy(false);
    }
  }
  // The views that sample the raw slices draw them anew too.
  m_oSoftwareRenderer.Invalidate();
  SelectQuality(0, true);
  RedrawPanel(ZR_Panel::View3D);
  RedrawViews(false);
  m_pAppGui->EnableControl(ZR_Ctl::Btn_Undo, false);
}
