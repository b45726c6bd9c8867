/*
 * A modal dialog edits a region-selection record: three slider/edit pairs, an "Invert Selection"
 * box, and OK, Cancel and Defaults. The sliders reach the record only when OK copies them, while
 * the invert box writes through at once, so Cancel does not undo it. SetRanges stores the volume's
 * limits in m_aLow and m_aHigh. LoadRecord applies those limits, widened to hold the record's
 * values, and shows the values. Building the dialog already resets the record to its defaults.
 * Execute reloads the controls before each run. m_bAccepted is set by OK and also by Defaults,
 * which writes the record without closing.
 */
#include "gui/TZR_VclRegionSettingsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

namespace {
// Index 0 is the difference from the seed, 1 the difference between neighbours and 2 the minimum
// intensity; RecordValue, OK and the three tables all keep that order.
const char* const kSliderNames[3] = {"Slider_GlobalThresh", "Slider_LocalThresh", "Slider_MinIntensity"};
const char* const kEditNames[3] = {"Edit_GlobalThresh", "Edit_LocalThresh", "Edit_MinIntensity"};
const char* const kLabels[3] = {"Maximum Intensity Difference\r\nfrom Seed :",
                                "Maximum Intensity Difference\r\nbetween Neighbours :",
                                "Reject Voxels with \r\nIntensity less than :"};
}  // namespace

TZR_VclRegionSettingsDialog::TZR_VclRegionSettingsDialog(QWidget* owner, ZR_RegionSettingsRecord* record)
    : QDialog(owner), m_pRecord(record) {
  setObjectName("TZR_VclRegionSettingsDialog");
  setWindowTitle("Region Selection Settings");
  setModal(true);
  auto* layout = new QGridLayout(this);
  for (int32_t i = 0; i < 3; ++i) {
    // Qt shows a line break as "\n" alone.
    auto* label = new QLabel(QString(kLabels[i]).remove('\r'), this);
    m_apSliders[i] = new QSlider(Qt::Horizontal, this);
    m_apSliders[i]->setObjectName(kSliderNames[i]);
    m_apSliders[i]->setMinimumWidth(220);
    m_apEdits[i] = new QLineEdit(this);
    m_apEdits[i]->setObjectName(kEditNames[i]);
    m_apEdits[i]->setMaximumWidth(70);
    // The range labels are created hidden and never placed in the layout; SetRanges only fills
    // their text.
    m_apRangeLabels[i] = new QLabel(this);
    m_apRangeLabels[i]->hide();
    layout->addWidget(label, i, 0);
    layout->addWidget(m_apSliders[i], i, 1);
    layout->addWidget(m_apEdits[i], i, 2);
    QSlider* slider = m_apSliders[i];
    QLineEdit* edit = m_apEdits[i];
    // Setting the text does not emit editingFinished, so this update does not bounce back into the
    // edit's handler.
    connect(slider, &QSlider::valueChanged, this, [edit](int value) { edit->setText(QString::number(value)); });
    connect(edit, &QLineEdit::editingFinished, this, [slider, edit] {
      bool ok = false;
      const qlonglong typed = edit->text().trimmed().toLongLong(&ok);
      // Beyond the slider's ends the slider's end is taken; the edit shows what was taken.
      if (ok) slider->setValue(static_cast<int>(std::clamp<qlonglong>(typed, slider->minimum(), slider->maximum())));
      edit->setText(QString::number(slider->value()));
    });
  }
  m_pInvert = new QCheckBox("Invert Selection", this);
  m_pInvert->setObjectName("ChkBox_Invert");
  layout->addWidget(m_pInvert, 3, 0);
  // The record changes as soon as the box is ticked, whether the dialog then ends with OK or
  // Cancel.
  connect(m_pInvert, &QCheckBox::toggled, this, [this](bool on) { m_pRecord->invertSelection = on; });
  auto* buttons = new QHBoxLayout;
  m_pOk = new QPushButton("OK", this);
  m_pOk->setObjectName("Btn_Ok");
  m_pOk->setDefault(true);
  m_pCancel = new QPushButton("Cancel", this);
  m_pCancel->setObjectName("Btn_Cancel");
  m_pDefaults = new QPushButton("Defaults", this);
  m_pDefaults->setObjectName("Btn_RegSel_Defaults");
  buttons->addWidget(m_pDefaults);
  buttons->addStretch();
  buttons->addWidget(m_pOk);
  buttons->addWidget(m_pCancel);
  layout->addLayout(buttons, 4, 0, 1, 3);
  connect(m_pOk, &QPushButton::clicked, this, [this] {
    // Only here do the sliders reach the record, so edits made before Cancel are dropped.
    m_pRecord->maxDifferenceFromSeed = m_apSliders[0]->value();
    m_pRecord->maxDifferenceBetweenNeighbours = m_apSliders[1]->value();
    m_pRecord->minIntensity = m_apSliders[2]->value();
    m_bAccepted = true;
    accept();
  });
  connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_pDefaults, &QPushButton::clicked, this, [this] {
    ApplyDefaults();
    // Defaults changes the record immediately and counts as accepted, although the dialog stays
    // open.
    m_bAccepted = true;
  });
  // The record passed in is overwritten with defaults at construction. m_bAccepted is then
  // cleared, so building the dialog is not taken as an acceptance.
  ApplyDefaults();
  m_bAccepted = false;
}

int32_t TZR_VclRegionSettingsDialog::RecordValue(int32_t i) const {
  switch (i) {
    case 0:
      return m_pRecord->maxDifferenceFromSeed;
    case 1:
      return m_pRecord->maxDifferenceBetweenNeighbours;
    default:
      // Any index other than 0 or 1 reads the minimum intensity.
      return m_pRecord->minIntensity;
  }
}

void TZR_VclRegionSettingsDialog::LoadRecord() {
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t value = RecordValue(i);
    // A slider that cannot hold the value would hand back its end on OK: it is widened.
    m_apSliders[i]->setRange(std::min(m_aLow[i], value), std::max(m_aHigh[i], value));
    m_apSliders[i]->setValue(value);
    m_apEdits[i]->setText(QString::number(m_apSliders[i]->value()));
  }
  // The box is blocked, so showing the record's value does not run the write handler.
  const QSignalBlocker block(m_pInvert);
  m_pInvert->setChecked(m_pRecord->invertSelection);
}

void TZR_VclRegionSettingsDialog::ApplyDefaults() {
  *m_pRecord = ZR_RegionSettingsRecord{};
  LoadRecord();
}

void TZR_VclRegionSettingsDialog::SetRanges(int32_t minimum, int32_t maximum, int32_t thresholdMaximum) {
  // The two difference sliders keep a low end of 0; a negative maximum is raised to 0 so their
  // range is never inverted.
  m_aHigh[0] = m_aHigh[1] = std::max(thresholdMaximum, 0);
  m_aLow[2] = minimum;
  // If maximum is below minimum, the intensity range collapses to minimum alone.
  m_aHigh[2] = std::max(minimum, maximum);
  m_apRangeLabels[0]->setText(QString::asprintf("%i", minimum));
  m_apRangeLabels[1]->setText(QString::asprintf("%i", maximum));
  m_apRangeLabels[2]->setText(QString::asprintf("%i", thresholdMaximum));
  // The new ranges take effect at once, still widened to the record's values.
  LoadRecord();
}

bool TZR_VclRegionSettingsDialog::Execute() {
  LoadRecord();
  m_bAccepted = false;
  // True only when exec does not return Rejected, meaning OK was pressed.
  return exec() != QDialog::Rejected;
}
