/*
 * Records each dialog call as a plain string in `calls` and keeps the `record` and `visible` state
 * the manager reads back. Has tells a test whether that exact call string was logged.
 */
#include "tests/support/ZR_RecordingMipThresholdDialog.h"

#include <algorithm>

bool ZR_RecordingMipThresholdDialog::Has(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

ZR_MipThresholdRecord* ZR_RecordingMipThresholdDialog::GetRecord() {
  calls.push_back("GetRecord");
  return &record;
}

void ZR_RecordingMipThresholdDialog::Show() {
  calls.push_back("Show");
  visible = true;
}

void ZR_RecordingMipThresholdDialog::Close() {
  calls.push_back("Close");
  visible = false;
}

void ZR_RecordingMipThresholdDialog::SetVisible(bool shown) {
  calls.push_back(std::string("SetVisible(") + (shown ? "1" : "0") + ")");
  visible = shown;
}

void ZR_RecordingMipThresholdDialog::SetRange(int32_t minimum, int32_t maximum) {
  calls.push_back("SetRange(" + std::to_string(minimum) + "," + std::to_string(maximum) + ")");
  // The threshold goes to the midpoint of the new range, with integer division truncating:
  // SetRange(0, 255) gives 127, and SetRange(-1024, 3071) gives 1023.
  record.threshold = static_cast<int16_t>((minimum + maximum) / 2);
  record.enabled = record.identify = false;
}
