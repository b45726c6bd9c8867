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

  // The files, in slice order when loadable. A series of thousands of files lies in a few
  // folders: each file keeps its name and the index of its folder, not its whole path.
  struct File {
    uint32_t folder = 0;  // in `folders`
    std::string name;
  };
  std::vector<std::string> folders;
  std::vector<File> files;

  std::string Path(size_t i) const { return folders[files[i].folder] + "/" + files[i].name; }
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    out.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) out.push_back(Path(i));
    return out;
  }
};
