#pragma once
// The region-selection settings window: three values as sliders with their edits, "Invert
// Selection", and OK, Cancel and Defaults. OK copies the sliders into the record; the check
// box changes the record at once.

#include <QDialog>

#include "core/ZR_RegionSettingsDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class TZR_VclRegionSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  TZR_VclRegionSettingsDialog(QWidget* owner, ZR_RegionSettingsRecord* record);

  static constexpr int32_t kDifferenceRange = 500;
  static constexpr int32_t kIntensityRange = 1000;

  // The volume's value range: the difference sliders run to `thresholdMaximum`, the intensity
  // slider over minimum..maximum (each widened to hold the record's value).
  void SetRanges(int32_t minimum, int32_t maximum, int32_t thresholdMaximum);
  // The record into the controls, then shown modally; false when cancelled.
  bool Execute();
  bool WasAccepted() const { return m_bAccepted; }
  // The defaults into the record and the controls (also the Defaults button, which counts as
  // accepting).
  void ApplyDefaults();

  QSlider* Slider(int32_t i) const { return m_apSliders[i]; }
  QLineEdit* Edit(int32_t i) const { return m_apEdits[i]; }
  QCheckBox* InvertBox() const { return m_pInvert; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }
  QPushButton* DefaultsButton() const { return m_pDefaults; }

 private:
  // The sliders' ranges as the volume gives them, widened to hold the record's values, and the
  // record's values shown.
  void LoadRecord();
  int32_t RecordValue(int32_t i) const;

  ZR_RegionSettingsRecord* m_pRecord;
  QSlider* m_apSliders[3];
  QLineEdit* m_apEdits[3];
  QLabel* m_apRangeLabels[3];
  QCheckBox* m_pInvert;
  QPushButton* m_pOk;
  QPushButton* m_pCancel;
  QPushButton* m_pDefaults;
  int32_t m_aLow[3] = {0, 0, 0};
  int32_t m_aHigh[3] = {kDifferenceRange, kDifferenceRange, kIntensityRange};
  bool m_bAccepted = false;
};
