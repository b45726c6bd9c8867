#pragma once
// Test double of the study-source contract: logs every call and hands out the rows, state,
// files and pictures a test sets, as a scan would.

#include <map>
#include <string>
#include <vector>

#include "core/ZR_StudySource.h"

class ZR_RecordingStudySource : public ZR_StudySource {
 public:
  std::vector<std::string> calls;
  std::vector<Row> rows;
  State state;
  bool rowsChanged = false;  // the next Poll hands out `rows`
  std::map<int32_t, std::vector<std::string>> files;
  Picture picture;  // every row's thumbnail; none when empty

  bool Has(const std::string& call) const;

  void Start(const std::string& path) override;
  bool Poll(std::vector<Row>& out, State& outState) override;
  void Cancel() override;
  std::vector<std::string> Files(int32_t row) override;
  bool Thumbnail(int32_t row, int32_t size, Picture& out) override;
};
