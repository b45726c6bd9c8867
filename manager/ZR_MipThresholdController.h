#pragma once
// The MIP threshold: voxels at or above a chosen value take no part in the maximum of the 3D
// view's MIP. Each MIP frame of panel 0 blanks the grey table from the threshold's entry up
// (Apply) and gives it back afterwards (Restore); the dialog's choices become the flag and the
// table index that uses.

#include <cstdint>

class ZR_EngineHost;
class ZR_MipThresholdDialog;
struct ZR_MipThresholdRecord;

class ZR_MipThresholdController {
 public:
  explicit ZR_MipThresholdController(ZR_EngineHost& host) : m_rHost(host) {}
  ZR_MipThresholdController(const ZR_MipThresholdController&) = delete;
  ZR_MipThresholdController& operator=(const ZR_MipThresholdController&) = delete;

  // The dialog, with the record it reports its choices in. Null: no dialog.
  void SetDialog(ZR_MipThresholdDialog* dialog);
  ZR_MipThresholdDialog* Dialog() const { return m_pDialog; }
  // The dialog's notification: its record applied; `final` (its OK) also hides it and redraws
  // every view.
  void Changed(bool final);
  // The threshold in the study's rescaled units, as a table index.
  void Set(int32_t value);
  void Enable(bool on);
  bool Enabled() const { return m_bEnabled; }
  int32_t Index() const { return m_nIndex; }
  // A new volume starts without the threshold, as its dialog does, over its rescaled range.
  void NewVolume(int32_t minimum, int32_t maximum);
  // Around a frame of panel `index`: true when the table was cut (Restore gives it back).
  bool Apply(int32_t index);
  void Restore();

 private:
  ZR_EngineHost& m_rHost;
  bool m_bEnabled = false;
  int32_t m_nIndex = 0;
  ZR_MipThresholdDialog* m_pDialog = nullptr;
  ZR_MipThresholdRecord* m_pRecord = nullptr;
};
