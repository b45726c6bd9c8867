// The dialogs that choose from the study's values: the MIP threshold's and the region's get
// its rescaled range; the threshold itself is the MIP threshold controller's.
#include <algorithm>
#include <cmath>

#include "core/ZR_MipThresholdDialog.h"
#include "core/ZR_RegionSettingsDialog.h"
#include "dicom/ZR_DicomVolume.h"
#include "manager/ZR_VisManager.h"

// These four calls forward to the MIP threshold controller. SetDialogRanges passes the volume's
// smallest and largest stored values through the rescale, so both the threshold and the region
// dialog work in rescaled values. ValueRange reports the span of values covered by the current
// lookup table.
void ZR_VisManager::SetMipThresholdDialog(ZR_MipThresholdDialog* dialog) { m_oMipThreshold.SetDialog(dialog); }
void ZR_VisManager::MipThresholdChanged(bool final) { m_oMipThreshold.Changed(final); }
void ZR_VisManager::SetMipThreshold(int32_t value) { m_oMipThreshold.Set(value); }
void ZR_VisManager::EnableMipThreshold(bool on) { m_oMipThreshold.Enable(on); }

void ZR_VisManager::SetDialogRanges(const ZR_DicomVolume& volume) {
  const auto rescaled = [&](int32_t raw) {
    // The product is truncated toward zero before the intercept is added. For example, raw 1000
    // with slope 1.0 and intercept −1024 gives −24.
    return static_cast<int32_t>(static_cast<float>(raw) * volume.m_fRescaleSlope) + volume.m_nRescaleIntercept;
  };
  const int32_t minimum = rescaled(volume.m_nSmallest), maximum = rescaled(volume.m_nLargest);
  m_oMipThreshold.NewVolume(minimum, maximum);
  // The third value is the width of the range. For example, −1024 to 3071 gives 4095.
  if (ZR_RegionSettingsDialog* region = m_oRegion.Dialog()) region->SetRanges(minimum, maximum, maximum - minimum);
}

void ZR_VisManager::ValueRange(int32_t* low, int32_t* high) const {
  const ZR_Lut& lut = m_oShared.GetLut();
  const auto first = static_cast<int32_t>(std::lround(lut.IndexToValue(0)));
  const auto last = static_cast<int32_t>(std::lround(lut.IndexToValue(static_cast<float>(lut.IndexScale()))));
  // The table may map its indices to falling values, so the ends are ordered here.
  if (low) *low = std::min(first, last);
  if (high) *high = std::max(first, last);
}
