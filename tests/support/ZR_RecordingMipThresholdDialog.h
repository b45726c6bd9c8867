#pragma once
// Test double of the MIP-threshold dialog: logs every call and keeps the record the manager
// reads; SetRange resets it as the real dialog does.

#include <string>
#include <vector>

#include "core/ZR_MipThresholdDialog.h"

class ZR_RecordingMipThresholdDialog : public ZR_MipThresholdDialog {
 public:
  std::vector<std::string> calls;
  bool Has(const std::string& call) const;
  ZR_MipThresholdRecord record;
  bool visible = false;

  ZR_MipThresholdRecord* GetRecord() override;
  void Show() override;
  void Close() override;
  void SetVisible(bool visible) override;
  void SetRange(int32_t minimum, int32_t maximum) override;
};
