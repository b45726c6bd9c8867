#include "tests/support/ZR_TestManager.h"

#include <algorithm>
#include <memory>

#include "dicom/ZR_DicomVolume.h"
#include "dicom/ZR_VolumePreview.h"

namespace {
int32_t NextPowerOfTwo(int32_t size) {
  int32_t power = 1;
  while (power < size) power *= 2;
  return power;
}
}  // namespace

std::string ZR_TestManager::ShowVolume(const int32_t dims[3], const float scale[3],
                                       std::vector<uint16_t> stored, const ZR_SliceStack& geometry,
                                       const std::string& file) {
  // The study as the series reader leaves it: stored values from 0, each image centred in a
  // slice padded with zeros to powers of two, with the spacing and patient geometry asked for.
  const int32_t width = NextPowerOfTwo(dims[0]), height = NextPowerOfTwo(dims[1]);
  auto volume = std::make_unique<ZR_DicomVolume>();
  volume->m_nWidth = width;
  volume->m_nHeight = height;
  volume->m_nPadColumn = (width - dims[0]) / 2;
  volume->m_nPadRow = (height - dims[1]) / 2;
  volume->m_nSliceCount = dims[2];
  volume->m_nFirst = 0;
  volume->m_nLast = dims[2] - 1;
  volume->m_nSmallest = 0;
  volume->m_nLargest = 4095;
  volume->m_nBitsUsed = 12;
  volume->m_fPixelSpacingX = scale[0];
  volume->m_fPixelSpacingY = scale[1];
  volume->m_fSliceDistance = scale[2];
  for (int i = 0; i < 3; ++i) {
    volume->m_afOrigin[i] = static_cast<float>(geometry.afOrigin[i]);
    volume->m_afRowDirection[i] = static_cast<float>(geometry.afRow[i]);
    volume->m_afColumnDirection[i] = static_cast<float>(geometry.afColumn[i]);
    volume->m_afSliceDirection[i] = static_cast<float>(geometry.afSliceDirection[i]);
  }
  volume->m_aSlicePositions = geometry.aSlicePositions;
  volume->m_sFileName = file.empty() ? "memory/slice0.dcm" : file;
  const size_t columns = static_cast<size_t>(dims[0]), rows = static_cast<size_t>(dims[1]);
  if (stored.size() < columns * rows * static_cast<size_t>(dims[2])) return "fewer values than voxels";
  for (int32_t z = 0; z < dims[2]; ++z) {
    auto slice = std::make_unique<uint16_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t y = 0; y < rows; ++y)
      std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(z) * rows + y) * columns), columns,
                  slice.get() + (y + static_cast<size_t>(volume->m_nPadRow)) * static_cast<size_t>(width) +
                      static_cast<size_t>(volume->m_nPadColumn));
    volume->m_apSlices.push_back(std::move(slice));
  }
  // Handed over as another process hands a study, then its whole range loaded as the
  // preview's "Load Volume" does.
  if (!VolumePreviewGui()) SetVolumePreviewGui(&oPreviewGui);
  if (LoadHandedOverVolume(std::move(volume)) != VR_OK) return "the study was not offered";
  if (LoadVolume(GetVolume()) != VR_OK) return "the study was not loaded";
  if (!IsVolumeLoaded()) return "no volume loaded";
  return "";
}
