/*
 * Finds one series from one named file and reads it as a volume, both to describe a study and to
 * read it back against that description. FilesOfSeries lists the named file's folder and keeps the
 * files sharing its Series Instance UID. Describe hands that list to the series reader and chooses
 * the whole slice range. Read calls Describe on the described name, compares the result with the
 * description, then adopts the described slice range.
 */
#include "dicom/ZR_HandoverSeries.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/ZR_Result.h"
#include "dicom/ZR_DicomImageAttributes.h"
#include "dicom/ZR_DicomReader.h"
#include "dicom/ZR_DicomVolume.h"

namespace fs = std::filesystem;

bool ZR_HandoverSeries::FilesOfSeries(const std::string& file, std::vector<std::string>& files,
                                      std::string& error) {
  files.clear();
  ZR_DicomReader reader;
  ZR_DicomImageAttributes first;
  // The named file is read first, because its series UID is what every other file is matched
  // against.
  if (file.empty() || !reader.ReadImageAttributes(file, first)) {
    error = file.empty() ? std::string("no file named") : reader.LastError();
    return false;
  }
  std::error_code failed;
  // Made absolute so it compares equal to the listed entries, which also makes the stored study
  // name absolute, as Read requires.
  const fs::path named = fs::absolute(fs::path(file), failed);
  if (failed) {
    error = file + ": " + failed.message();
    return false;
  }
  std::vector<fs::path> candidates;
  // Only the file's own folder is listed, not subfolders; a failure listing it or testing one
  // entry ends the loop and fails the call.
  for (fs::directory_iterator it(named.parent_path(), failed), end; !failed && it != end; it.increment(failed))
    if (it->is_regular_file(failed)) candidates.push_back(it->path());
  if (failed) {
    error = named.parent_path().string() + ": " + failed.message();
    return false;
  }
  // Sorting gives name order whatever order the directory yields.
  std::sort(candidates.begin(), candidates.end());
  for (const fs::path& candidate : candidates) {
    // The named file is kept without being read a second time.
    if (candidate == named) {
      files.push_back(candidate.string());
      continue;
    }
    // Files of other series, and files that are no images, stay out.
    ZR_DicomImageAttributes attributes;
    if (reader.ReadImageAttributes(candidate.string(), attributes) && attributes.seriesUid == first.seriesUid)
      files.push_back(candidate.string());
  }
  return true;
}

int32_t ZR_HandoverSeries::Describe(const std::string& file, ZR_DicomVolume& volume, std::string& error) {
  volume.Clear();
  std::vector<std::string> files;
  if (!FilesOfSeries(file, files, error)) return VR_LD_INVALID_VOLUME;
  try {
    ZR_DicomReader reader;
    const int32_t read = reader.ReadSeries(files, volume);
    if (read != VR_OK) {
      error = read == VR_NO_MEMORY ? std::string("out of memory") : reader.LastError();
      volume.Clear();
      return read;
    }
  } catch (const std::bad_alloc&) {
    volume.Clear();
    error = "out of memory";
    return VR_NO_MEMORY;
  }
  // The first file in name order names the study, not necessarily the file passed in.
  volume.m_sFileName = files.front();
  volume.m_nFirst = 0;
  volume.m_nLast = volume.m_nSliceCount - 1;
  return VR_OK;
}

int32_t ZR_HandoverSeries::Read(const ZR_DicomVolume& described, ZR_DicomVolume& volume, std::string& error) {
  // A relative name would be looked up from wherever this program was started.
  if (!fs::path(described.m_sFileName).is_absolute()) {
    volume.Clear();
    error = "the file name is no absolute path: \"" + described.m_sFileName + "\"";
    return VR_LD_INVALID_VOLUME;
  }
  const int32_t read = Describe(described.m_sFileName, volume, error);
  if (read != VR_OK) return read;
  // Only matrix and slice count are compared.
  if (volume.m_nWidth != described.m_nWidth || volume.m_nHeight != described.m_nHeight ||
      volume.m_nSliceCount != described.m_nSliceCount) {
    error = "the files (" + std::to_string(volume.m_nWidth) + " x " + std::to_string(volume.m_nHeight) + ", " +
            std::to_string(volume.m_nSliceCount) + " slices) are not the study described (" +
            std::to_string(described.m_nWidth) + " x " + std::to_string(described.m_nHeight) + ", " +
            std::to_string(described.m_nSliceCount) + " slices)";
    volume.Clear();
    return VR_LD_INVALID_VOLUME;
  }
  volume.m_nFirst = described.m_nFirst;
  volume.m_nLast = described.m_nLast;
  return VR_OK;
}
