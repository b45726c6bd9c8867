#pragma once
// Lists what a folder tree or a DICOMDIR holds, as patient -> study -> series. Only the
// header of each file is read (up to its pixel data), on several threads; the listing does
// not depend on the thread count. Files that are not DICOM, empty, unreadable or cut short
// are counted and named, never fatal; symbolic link loops are followed once.
//
// A series is split the way the series reader needs it (localizers, matrix, orientation,
// pixel spacing, coinciding positions) and each part says why; a part the reader would
// refuse is listed with the reason.
//
// What is kept per file while scanning is its name, its folder's index and the numbers the
// split needs; the texts (patient, study, series) are kept once per series.

#include <cstdint>
#include <functional>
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
    bool cancelled = false;  // the scan was stopped: what was read so far
  };

  // 0 (the default): the machine's cores, at most 4.
  void SetThreadCount(int32_t threads) { m_nThreads = threads; }

  // Called on the scanning thread after each batch of files: how many of how many are read,
  // and, when `partial` is set, the listing of the files read so far. Returning false stops
  // the scan, which then returns what it has (marked cancelled).
  using Progress = std::function<bool(int32_t done, int32_t total, const Listing* partial)>;
  void SetProgress(Progress progress, bool partial) {
    m_progress = std::move(progress);
    m_bPartial = partial;
  }

  // `path`: a folder, or a DICOMDIR file (any file naming one; a file that is not one makes
  // its folder be scanned). VR_OK, or VR_LD_INVALID_VOLUME when `path` cannot be read at all
  // (the reason in LastError).
  [[nodiscard]] int32_t Scan(const std::string& path, Listing& listing);
  const std::string& LastError() const { return m_sLastError; }

 private:
  int32_t m_nThreads = 0;
  Progress m_progress;
  bool m_bPartial = false;
  std::string m_sLastError;
};
