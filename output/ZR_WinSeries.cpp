/*
 * Writes the captured images through ZR_ImageWriter, either all together as one series or one
 * image at a time. WriteSeries names each file with FileName, gives the whole series one new UID
 * and one series number, and numbers instances from 1. WriteImage gives its single image a series
 * number of its own. Each call adds one to m_nSeriesWritten, so series numbers keep rising through
 * the run.
 */
#include "output/ZR_WinSeries.h"

#include "core/ZR_Result.h"
#include "dicom/ZR_DcmUid.h"
#include "output/ZR_ImageWriter.h"

std::string ZR_WinSeries::FileName(const std::string& baseName, int32_t mode, int32_t index, int32_t count) {
  // Pads to the digit count of `count`: with count 12, index 3 becomes "03". A count of 0 or less
  // pads to one digit.
  const size_t digits = std::to_string(count > 0 ? count : 1).size();
  std::string number = std::to_string(index);
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  return baseName + number + ZR_ImageWriter::Extension(mode);
}

bool ZR_WinSeries::WriteSeries(const std::string& baseName, int32_t mode, std::vector<std::string>* written,
                               std::string* error) {
  if (!ZR_ImageWriter::IsValidMode(mode)) {
    if (error) *error = "no such write mode";
    return false;
  }
  const int32_t count = ImageCount();
  if (count == 0) return true;  // nothing captured: nothing written
  ZR_ImageWriter::Series series;
  series.sSeriesUid = ZR_DcmUid::Generate();
  // Series numbers above those of an acquisition, one more for every series of the run.
  series.nSeriesNumber = kSeriesNumberBase + ++m_nSeriesWritten;
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = FileName(baseName, mode, i, count);
    series.nInstanceNumber = i + 1;
    std::string why;
    // Stops at the first image that fails; files already written stay, and their names are already
    // in `written`.
    if (ZR_ImageWriter::WriteDicomImage(m_sSourceFile, name, m_aImages[static_cast<size_t>(i)], mode, series, &why) !=
        VR_OK) {
      if (error) *error = name + ": " + why;
      return false;
    }
    if (written) written->push_back(name);
  }
  return true;
}

int32_t ZR_WinSeries::WriteImage(const std::string& fileName, int32_t mode, int32_t index) {
  // An index out of range fails before a series number is used up.
  if (index < 0 || index >= ImageCount()) return VR_WRITE_FAILED;
  ZR_ImageWriter::Series series;
  series.nSeriesNumber = kSeriesNumberBase + ++m_nSeriesWritten;
  return ZR_ImageWriter::WriteDicomImage(m_sSourceFile, fileName, m_aImages[static_cast<size_t>(index)], mode, series);
}
