#pragma once
// One series as a folder scan lists it: after the split into what the series reader can take
// as one volume. Text is UTF-8 (decoded per the files' Specific Character Set).

#include <cstdint>
#include <string>
#include <vector>

struct ZR_ScannedSeries {
  std::string patientName, patientId, birthDate;
  std::string studyUid, studyDate, studyDescription;
  std::string seriesUid, seriesNumber, seriesDescription, modality;
  int32_t rows = 0, columns = 0;
  double sliceThickness = 0;  // (0018,0050), 0 when absent
  bool loadable = false;
  std::string reason;  // why the reader would refuse it, "" when loadable
  std::string split;   // why the series was split into parts, "" when whole
  std::vector<std::string> files;  // in slice order when loadable
};
