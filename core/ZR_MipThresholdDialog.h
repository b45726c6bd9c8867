#pragma once
// The MIP-threshold dialog contract and the record it reports its choices in. The dialog
// notifies the main window of every change, which hands it on to the manager.

#include <cstdint>

struct ZR_MipThresholdRecord {
  int16_t threshold = 0;  // in the volume's rescaled units
  bool identify = false;  // kept for its hidden check box; nothing reads it
  bool enabled = false;
};

class ZR_MipThresholdDialog {
 public:
  virtual ZR_MipThresholdRecord* GetRecord() = 0;  // 0
  virtual void Show() = 0;                         // 1 (not modal)
  virtual void Close() = 0;                        // 2
  virtual void SetVisible(bool visible) = 0;       // 3
  // At every load: the volume's smallest and largest rescaled value; the threshold goes to
  // the middle and is switched off.
  virtual void SetRange(int32_t minimum, int32_t maximum) = 0;  // 4
  virtual ~ZR_MipThresholdDialog() = default;                  // 5

 protected:
  ZR_MipThresholdDialog() = default;
  ZR_MipThresholdDialog(const ZR_MipThresholdDialog&) = delete;
  ZR_MipThresholdDialog& operator=(const ZR_MipThresholdDialog&) = delete;
};
