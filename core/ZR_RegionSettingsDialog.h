#pragma once
// The region-selection settings dialog contract, and the record it edits (the same four
// values as the settings model's region defaults).

#include <cstdint>

struct ZR_RegionSettingsRecord {
  int32_t maxDifferenceFromSeed = 1000;
  int32_t maxDifferenceBetweenNeighbours = 700;
  int32_t minIntensity = 150;
  bool invertSelection = false;
  bool operator==(const ZR_RegionSettingsRecord&) const = default;
};

class ZR_RegionSettingsDialog {
 public:
  virtual ZR_RegionSettingsRecord* GetRecord() = 0;  // 0
  // Shown modally with the record's values; false when cancelled.
  virtual bool Execute() = 0;  // 1
  virtual void Close() = 0;    // 2
  // The volume's smallest and largest rescaled value and their difference.
  virtual void SetRanges(int32_t minimum, int32_t maximum, int32_t thresholdMaximum) = 0;  // 3
  virtual bool WasAccepted() = 0;                                                         // 4
  virtual ~ZR_RegionSettingsDialog() = default;

 protected:
  ZR_RegionSettingsDialog() = default;
  ZR_RegionSettingsDialog(const ZR_RegionSettingsDialog&) = delete;
  ZR_RegionSettingsDialog& operator=(const ZR_RegionSettingsDialog&) = delete;
};
