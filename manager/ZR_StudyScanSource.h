#pragma once
// The study browser's source: the folder scanner run on a thread of its own, its listing so
// far kept under a lock for the window to poll, and thumbnails read from the files.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ZR_StudySource.h"
#include "dicom/ZR_ScannedSeries.h"

class ZR_StudyScanSource : public ZR_StudySource {
 public:
  ZR_StudyScanSource() = default;
  ~ZR_StudyScanSource() override;  // stops the scan and waits for its thread

  void Start(const std::string& path) override;
  bool Poll(std::vector<Row>& rows, State& state) override;
  void Cancel() override;
  std::vector<std::string> Files(int32_t row) override;
  bool Thumbnail(int32_t row, int32_t size, Picture& picture) override;

  static Row RowOf(const ZR_ScannedSeries& series);

 private:
  void Stop();
  void Run(const std::string& path);

  std::thread m_thread;
  std::atomic<bool> m_bCancel{false};
  std::mutex m_mutex;  // guards the three below, written by the scan
  std::vector<ZR_ScannedSeries> m_aFound;
  State m_oState;
  bool m_bChanged = false;
  // The series last polled, on the window's thread only.
  std::vector<ZR_ScannedSeries> m_aPolled;
};
