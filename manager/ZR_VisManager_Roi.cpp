// The region tools of the 3D view: the freehand outline (clicked, closed, cleared and drawn),
// the region-selection settings dialog, and the restore of the volume from its undo copies.
#include <cstring>
#include <vector>

#include "core/ZR_Log.h"
#include "core/ZR_RegionSettingsDialog.h"
#include "core/ZR_Settings.h"
#include "core/ZR_VisGui.h"
#include "dicom/ZR_DicomVolume.h"
#include "manager/ZR_VisManager.h"
#include "settings/ZR_Vis3DSettings.h"

namespace {
ZR_RegionSettingsRecord RecordOf(const RegionSettings& s) {
  return {s.maxDifferenceFromSeed, s.maxDifferenceBetweenNeighbours, s.minIntensity, s.invertSelection};
}
}  // namespace

void ZR_VisManager::StartRoi() {
  m_bRoiClosed = false;
  m_pAppGui->EnableControl(ZR_Ctl::Btn_Sculpt, false);
  m_oRoi.ResetRoi();
  m_bRoiShown = true;
  m_bRoiStartAnew = false;
  // The outline is kept in the plane of the volume axis the view looks along.
  const double* orientation = m_oShared.Corrected() ? m_oShared.TextureOrientation() : nullptr;
  const ZR_Roi::Projection projection = ZR_Roi::Project(m_oShared.Rotation(), m_oShared.AxisSigns(), orientation);
  m_oRoi.SetRoiAxis(projection.axis);
  m_oRoi.SetRoiShear(projection.shear[0], projection.shear[1]);
}

void ZR_VisManager::RoiPress(int32_t kind, int32_t x, int32_t y) {
  if (!m_oVolume.bLoaded || !m_oScreen.Is3d()) return;
  if (kind == kRightPress) {
    if (!m_bRoiShown || m_bRoiClosed) return;
    m_oRoi.CloseRoi();
    m_bRoiStartAnew = true;
    m_bRoiClosed = true;
    if (m_oLoad.bRegionEditing) m_pAppGui->EnableControl(ZR_Ctl::Btn_Sculpt, true);
    m_pRenderer->Invalidate();
    RedrawPanel(ZR_Panel::View3D);
    return;
  }
  if (kind != kLeftPress) return;
  const int32_t width = PanelWidth(ZR_Panel::View3D), height = PanelHeight(ZR_Panel::View3D);
  if (width <= 0 || height <= 0) return;
  if (m_bRoiStartAnew || m_bRoiClosed) StartRoi();
  const float* window = m_oShared.Window();  // left, right, bottom, top
  const float u = static_cast<float>(x) * (window[1] - window[0]) / static_cast<float>(width) + window[0];
  const float v = static_cast<float>(height - y) * (window[3] - window[2]) / static_cast<float>(height) + window[2];
  if (!m_oRoi.AddViewPoint(u, v)) return;
  const double* orientation = m_oShared.Corrected() ? m_oShared.TextureOrientation() : nullptr;
  const ZR_Roi::Projection projection = ZR_Roi::Project(m_oShared.Rotation(), m_oShared.AxisSigns(), orientation);
  float scale[3];
  m_oShared.GetVoxelScale(scale);
  const ZR_Roi::VoxelPoint p = ZR_Roi::VoxelOf(projection, m_oShared.Rotation(), m_oShared.AxisSigns(), orientation,
                                               u, v, m_oVolume.aExtent, scale);
  (void)m_oRoi.AddVoxelPoint(p.x, p.y);
  SelectQuality(m_oScreen.nStillQuality, true);
  RedrawPanel(ZR_Panel::View3D);
}

void ZR_VisManager::ClearRoi() {
  if (!m_bRoiShown) return;
  m_oRoi.ResetRoi();
  m_bRoiStartAnew = true;
  m_bRoiShown = false;
  m_bRoiClosed = false;
  if (!m_oVolume.bLoaded) return;
  m_pRenderer->Invalidate();
  RedrawPanel(ZR_Panel::View3D);
}

void ZR_VisManager::DrawRoi() {
  // One green line per segment, in the 3D view's window coordinates (its renderer's projection).
  ZR_OverlayPainter::Overlay overlay;
  overlay.frame = ZR_OverlayPainter::Frame::Current();
  ZR_OverlayPainter::Item& lines = overlay.Add(ZR_OverlayPainter::Shape::kLines, {0, 1, 0});
  for (const ZR_Roi::ViewPoint& p : m_oRoi.SegmentEnds()) lines.points.push_back({p.x, p.y});
  m_oPainter.Paint(overlay);
}

void ZR_VisManager::SetRegionSettingsDialog(ZR_RegionSettingsDialog* dialog) {
  m_pRegionSettingsDialog = dialog;
  m_pRegionRecord = dialog ? dialog->GetRecord() : nullptr;
  if (m_pRegionRecord)
    *m_pRegionRecord = RecordOf(m_pSettingsModel ? m_pSettingsModel->Region() : RegionSettings{});
}

void ZR_VisManager::OpenRegionSettings() {
  if (IsBusy() || !m_pRegionSettingsDialog || !m_pRegionRecord) return;
  if (!m_pRegionSettingsDialog->Execute()) return;
  if (!m_pWritableSettings) return;
  const ZR_RegionSettingsRecord& r = *m_pRegionRecord;
  RegionSettings& region = m_pWritableSettings->Region();
  const RegionSettings chosen{r.maxDifferenceFromSeed, r.maxDifferenceBetweenNeighbours, r.minIntensity,
                              r.invertSelection};
  if (region == chosen) return;
  region = chosen;
  // Offered for saving when the window closes.
  if (m_pSettings) m_pSettings->MarkChanged();
}

void ZR_VisManager::UndoSculpt() {
  const bool undoDisabled = m_pSettingsModel ? m_pSettingsModel->Performance().disableUndo
                                             : PerformanceSettings{}.disableUndo;
  if (!m_oLoad.bRegionEditing || undoDisabled || !m_oLoad.bUndoAvailable) return;
  if (IsBusy() || !m_oVolume.bLoaded || !m_pVolume) return;
  ZR_DicomVolume& volume = *m_pVolume;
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
