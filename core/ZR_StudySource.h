#pragma once
// The series a folder tree or a DICOMDIR holds, for the study browser. A scan runs on its own
// once started; the window asks what is new from its timer (Poll), so nothing reaches the
// window's thread from elsewhere. Rows are plain data, their text UTF-8.

#include <cstdint>
#include <string>
#include <vector>

class ZR_StudySource {
 public:
  // One series as the reader would take it (a series that had to be split is several rows).
  struct Row {
    std::string patientName, patientId, birthDate;
    std::string studyDate, studyDescription;
    std::string modality, seriesNumber, seriesDescription;
    int32_t images = 0, rows = 0, columns = 0;
    double sliceThickness = 0;  // 0 when the files do not say
    bool loadable = false;
    std::string reason;  // why it cannot be loaded, "" when it can
    std::string split;   // why its series was split, "" when whole
  };
  struct State {
    int32_t done = 0, total = 0;  // files read of files found
    bool running = false;
    bool cancelled = false;
    int32_t skipped = 0;  // files left out (not DICOM, empty, unreadable, ...)
    std::string error;    // the path cannot be scanned at all
    std::string note;     // how the path was read when not as asked (a broken DICOMDIR)
  };
  // 8-bit grey, rows top-down.
  struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> grey;
  };

  // Scans `path` (a folder or a DICOMDIR), stopping a scan still running first.
  virtual void Start(const std::string& path) = 0;
  // The state, and when the rows changed since the last call all of them (a later file can
  // split or join earlier rows): true then.
  virtual bool Poll(std::vector<Row>& rows, State& state) = 0;
  // Stops the scan; the rows found so far stay.
  virtual void Cancel() = 0;
  // The files of row `row` of the rows last polled, in slice order; empty for no such row.
  virtual std::vector<std::string> Files(int32_t row) = 0;
  // The middle image of row `row`, its grey values stretched over 0..255, at most `size`
  // pixels on its longer side; false when there is none or it cannot be read.
  virtual bool Thumbnail(int32_t row, int32_t size, Picture& picture) = 0;

  virtual ~ZR_StudySource() = default;

 protected:
  ZR_StudySource() = default;
  ZR_StudySource(const ZR_StudySource&) = delete;
  ZR_StudySource& operator=(const ZR_StudySource&) = delete;
};
