#pragma once
// Test double of the region-settings dialog: logs every call; Execute answers `answer` and
// may change the record first, as a user would.

#include <functional>
#include <string>
#include <vector>

#include "core/ZR_RegionSettingsDialog.h"

class ZR_RecordingRegionSettingsDialog : public ZR_RegionSettingsDialog {
 public:
  std::vector<std::string> calls;
  bool Has(const std::string& call) const;
  ZR_RegionSettingsRecord record;
  bool answer = true;
  bool accepted = false;
  // Runs inside Execute, on the record, before it answers.
  std::function<void(ZR_RegionSettingsRecord&)> onExecute;

  ZR_RegionSettingsRecord* GetRecord() override;
  bool Execute() override;
  void Close() override;
  void SetRanges(int32_t minimum, int32_t maximum, int32_t thresholdMaximum) override;
  bool WasAccepted() override;
};
