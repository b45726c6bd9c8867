// The MIP threshold: voxels at or above a chosen value take no part in the maximum of the 3D
// view's MIP. The drawing blanks the grey table from the threshold's entry up for each MIP
// frame of panel 0 and gives it back afterwards (ZR_VisManager_Redraw.cpp); here the dialog's
// choices become the flag and the table index it uses.
#include <algorithm>
#include <cmath>

#include "core/ZR_MipThresholdDialog.h"
#include "core/ZR_RegionSettingsDialog.h"
#include "dicom/ZR_DicomVolume.h"
#include "manager/ZR_VisManager.h"

void ZR_VisManager::SetMipThresholdDialog(ZR_MipThresholdDialog* dialog) {
  m_pMipThresholdDialog = dialog;
  m_pMipThresholdRecord = dialog ? dialog->GetRecord() : nullptr;
}

void ZR_VisManager::MipThresholdChanged(bool final) {
  if (!m_pMipThresholdRecord || !m_oVolume.bLoaded) return;
  EnableMipThreshold(m_pMipThresholdRecord->enabled);
  if (m_pMipThresholdRecord->enabled) SetMipThreshold(m_pMipThresholdRecord->threshold);
  if (final) {
    if (m_pMipThresholdDialog) m_pMipThresholdDialog->SetVisible(false);
    m_pRenderer->Invalidate();
    RedrawViews(false);
  }
  RedrawPanel(ZR_Panel::View3D);
}

void ZR_VisManager::SetMipThreshold(int32_t value) {
  const ZR_Lut& lut = m_oShared.GetLut();
  // Clamped to the table whatever the value: the drawing blanks from this entry up.
  const int32_t index = lut.TableIndex(lut.ValueToIndex(static_cast<float>(value)));
  if (index == m_oScreen.nMipThresholdIndex) return;
  m_oScreen.nMipThresholdIndex = index;
  m_pRenderer->Invalidate();
}

void ZR_VisManager::EnableMipThreshold(bool on) {
  if (on == m_oScreen.bMipThreshold) return;
  m_pRenderer->Invalidate();
  if (!on && MakePanelCurrent(ZR_Panel::View3D)) {
    // Every frame gives the grey table back as it found it, so the live table is the current
    // one (a window typed meanwhile included): it is uploaded, never an older backup.
    m_oTexture3dRenderer.UploadLut();
  }
  m_oScreen.bMipThreshold = on;
}

void ZR_VisManager::SetDialogRanges(const ZR_DicomVolume& volume) {
  const auto rescaled = [&](int32_t raw) {
    return static_cast<int32_t>(static_cast<float>(raw) * volume.m_fRescaleSlope) + volume.m_nRescaleIntercept;
  };
  const int32_t minimum = rescaled(volume.m_nSmallest), maximum = rescaled(volume.m_nLargest);
  // A new volume starts without the threshold, as its dialog does.
  m_oScreen.bMipThreshold = false;
  if (m_pMipThresholdDialog) m_pMipThresholdDialog->SetRange(minimum, maximum);
  if (m_pRegionSettingsDialog) m_pRegionSettingsDialog->SetRanges(minimum, maximum, maximum - minimum);
}

void ZR_VisManager::ValueRange(int32_t* low, int32_t* high) const {
  const ZR_Lut& lut = m_oShared.GetLut();
  const auto first = static_cast<int32_t>(std::lround(lut.IndexToValue(0)));
  const auto last = static_cast<int32_t>(std::lround(lut.IndexToValue(static_cast<float>(lut.IndexScale()))));
  if (low) *low = std::min(first, last);
  if (high) *high = std::max(first, last);
}
