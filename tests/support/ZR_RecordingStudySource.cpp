/*
 * Logs study-source calls through ZR_Call and hands out what a test sets: rows once per raise of
 * `rowsChanged`, files per row, and one picture for every row's thumbnail.
 */
#include "tests/support/ZR_RecordingStudySource.h"

#include <algorithm>

#include "tests/support/ZR_RecordingVisGui.h"

bool ZR_RecordingStudySource::Has(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void ZR_RecordingStudySource::Start(const std::string& path) {
  calls.push_back(ZR_Call("Start", path));
  // Unlike a fresh State, Start leaves any earlier cancelled flag in place.
  state.running = true;
}

bool ZR_RecordingStudySource::Poll(std::vector<Row>& out, State& outState) {
  outState = state;
  if (!rowsChanged) return false;
  rowsChanged = false;
  out = rows;
  return true;
}

void ZR_RecordingStudySource::Cancel() {
  calls.push_back(ZR_Call("Cancel"));
  if (state.running) state.cancelled = true;
  state.running = false;
}

std::vector<std::string> ZR_RecordingStudySource::Files(int32_t row) {
  calls.push_back(ZR_Call("Files", row));
  auto it = files.find(row);
  // A row with no files set gives an empty list.
  return it == files.end() ? std::vector<std::string>{} : it->second;
}

bool ZR_RecordingStudySource::Thumbnail(int32_t row, int32_t size, Picture& out) {
  calls.push_back(ZR_Call("Thumbnail", row, size));
  out = picture;
  // The picture is copied to `out` either way, but the call succeeds only when it has grey data.
  return !picture.grey.empty();
}
