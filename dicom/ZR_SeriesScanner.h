#pragma once
// Lists what a folder tree or a DICOMDIR holds, as patient -> study -> series. Only the
// header of each file is read (up to its pixel data), on several threads; the listing does
// not depend on the thread count. Files that are not DICOM, empty, unreadable or cut short
// are counted and named, never fatal; symbolic link loops are followed once.
//
// A series is split the way the series reader needs it (localizers, matrix, orientation,
// pixel spacing, coinciding positions) and each part says why; a part the reader would
// refuse is listed with the reason.

#include <cstdint>
#include <string>
#include <vector>

#include "dicom/ZR_ScannedSeries.h"

class ZR_SeriesScanner {
 public:
  struct Listing {
    std::vector<ZR_ScannedSeries> series;  // by patient, study, series number
    int32_t files = 0;                     // files looked at
    std::vector<std::string> skipped;      // "file: reason" for each file left out
    std::string note;  // how the path was read, when not as asked (a broken DICOMDIR)
  };

  // 0 (the default): the machine's cores, at most 4.
  void SetThreadCount(int32_t threads) { m_nThreads = threads; }

  // `path`: a folder, or a DICOMDIR file (any file naming one; a file that is not one makes
  // its folder be scanned). VR_OK, or VR_LD_INVALID_VOLUME when `path` cannot be read at all
  // (the reason in LastError).
  [[nodiscard]] int32_t Scan(const std::string& path, Listing& listing);
  const std::string& LastError() const { return m_sLastError; }

  // What one file's header says, as the grouping needs it (public for the scanner's helpers).
  struct Header {
    std::string path;
    std::string error;  // why the file is left out, "" when read
    bool pixels = false;
    std::string sopClass, modality, imageType;
    std::string patientName, patientId, birthDate, studyUid, studyDate, studyDescription;
    std::string seriesUid, seriesNumber, seriesDescription;
    int32_t rows = 0, columns = 0, frames = 1, samples = 1, bitsAllocated = 0, bitsStored = 0;
    int32_t instanceNumber = 0;
    double thickness = 0;
    double spacing[2] = {0, 0}, position[3] = {0, 0, 0}, orientation[6] = {0, 0, 0, 0, 0, 0};
  };

 private:
  int32_t m_nThreads = 0;
  std::string m_sLastError;
};
