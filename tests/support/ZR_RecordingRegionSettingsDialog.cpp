/*
 * Logs each region-settings dialog call as a plain string. Execute lets a test edit `record`
 * through onExecute and then answers `answer`. WasAccepted reports what the last Execute answered.
 */
#include "tests/support/ZR_RecordingRegionSettingsDialog.h"

#include <algorithm>

bool ZR_RecordingRegionSettingsDialog::Has(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

ZR_RegionSettingsRecord* ZR_RecordingRegionSettingsDialog::GetRecord() {
  calls.push_back("GetRecord");
  return &record;
}

bool ZR_RecordingRegionSettingsDialog::Execute() {
  calls.push_back("Execute");
  // onExecute runs before the answer is stored, so the test's change is what the manager reads
  // from the record next.
  if (onExecute) onExecute(record);
  // Until Execute has run, WasAccepted answers the default false.
  accepted = answer;
  return answer;
}

void ZR_RecordingRegionSettingsDialog::Close() { calls.push_back("Close"); }

void ZR_RecordingRegionSettingsDialog::SetRanges(int32_t minimum, int32_t maximum, int32_t thresholdMaximum) {
  calls.push_back("SetRanges(" + std::to_string(minimum) + "," + std::to_string(maximum) + "," +
                  std::to_string(thresholdMaximum) + ")");
}

bool ZR_RecordingRegionSettingsDialog::WasAccepted() {
  calls.push_back("WasAccepted");
  return accepted;
}
