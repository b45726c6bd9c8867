/*
 * Edits a MIP threshold record that it does not own, in a non-modal window that stays on top. The
 * slider, the edit, the enable box and the hidden identify box each write into the record at once.
 * Each change then posts a MipThresholdChanged event with parameter 0; OK closes the window and
 * posts parameter 1. Slider and edit mirror each other under QSignalBlocker, so one update never
 * loops back through the other. SetRange resets slider, edit, boxes and record without posting
 * anything, and the constructor starts from an empty 0..0 range.
 */
#include "gui/TZR_VclMipThresholdDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/ZR_UserEvent.h"

namespace {
// Clamps to the int16_t range before narrowing. For example, 40000 becomes 32767 and -40000
// becomes -32768, instead of wrapping.
int16_t ToRecord(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}
}  // namespace

TZR_VclMipThresholdDialog::TZR_VclMipThresholdDialog(QWidget* owner, ZR_MipThresholdRecord* record, QObject* notify)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), m_pRecord(record), m_pNotify(notify) {
  setObjectName("TZR_VclMipThresholdDialog");
  setWindowTitle("MIP - Threshold Settings  Dialog");
  setModal(false);
  auto* layout = new QGridLayout(this);
  m_pEnable = new QCheckBox("Enable Threshold", this);
  m_pEnable->setObjectName("ChkBox_EnableThreshold");
  m_pLabel = new QLabel("Threshold", this);
  m_pLabel->setObjectName("Lbl_Threshold");
  m_pSlider = new QSlider(Qt::Horizontal, this);
  m_pSlider->setObjectName("RxSlider_Threshold");
  m_pSlider->setMinimumWidth(260);
  m_pEdit = new QLineEdit(this);
  m_pEdit->setObjectName("Edit_Threshold");
  m_pEdit->setMaximumWidth(80);
  m_pIdentify = new QCheckBox("Identify Voxels", this);
  m_pIdentify->setObjectName("ChkBox_Identify");
  // The identify box is hidden but still wired: toggling it from code writes the record and
  // notifies.
  m_pIdentify->hide();
  m_pOk = new QPushButton("OK", this);
  m_pOk->setObjectName("Btn_Ok");
  layout->addWidget(m_pEnable, 0, 0, 1, 2);
  layout->addWidget(m_pLabel, 1, 0);
  layout->addWidget(m_pEdit, 1, 1);
  layout->addWidget(m_pSlider, 2, 0, 1, 2);
  layout->addWidget(m_pIdentify, 3, 0);
  layout->addWidget(m_pOk, 3, 1);

  connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) {
    m_pRecord->threshold = ToRecord(value);
    // The edit is blocked while its text is replaced, so its own signals do not run during the
    // slider's update.
    const QSignalBlocker block(m_pEdit);
    m_pEdit->setText(QString::number(value));
    Notify(0);
  });
  connect(m_pEdit, &QLineEdit::editingFinished, this, [this] { TakeEdit(); });
  connect(m_pEnable, &QCheckBox::toggled, this, [this](bool on) {
    EnableControls(on);
    m_pRecord->enabled = on;
    Notify(0);
  });
  connect(m_pIdentify, &QCheckBox::toggled, this, [this](bool on) {
    m_pRecord->identify = on;
    Notify(0);
  });
  connect(m_pOk, &QPushButton::clicked, this, [this] {
    // The window is closed before the OK event is posted; the receiver handles the posted event
    // later, from the event loop.
    close();
    Notify(1);
  });
  // Starts with a 0..0 range: threshold 0, both boxes off, controls disabled, and no event posted.
  SetRange(0, 0);
}

std::optional<int32_t> TZR_VclMipThresholdDialog::TypedThreshold(const QString& text, int32_t minimum,
                                                                 int32_t maximum) {
  bool ok = false;
  // Whole numbers of any size are read as such, so that no typed value wraps.
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  // Text that is not a whole number gives nothing; "12.5" and "abc" are examples. A parsed number
  // is clamped to the range: with 0..255, "999999" gives 255 and "-4" gives 0. If maximum is below
  // minimum, the range collapses to minimum.
  return static_cast<int32_t>(std::clamp<qlonglong>(value, minimum, std::max(minimum, maximum)));
}

void TZR_VclMipThresholdDialog::SetRange(int32_t minimum, int32_t maximum) {
  // The middle is computed in double so that adding two large int32_t values cannot overflow.
  // trunc rounds toward zero: 0..255 gives 127 and -5..0 gives -2.
  const int32_t middle = static_cast<int32_t>(std::trunc((static_cast<double>(minimum) + maximum) * 0.5));
  {
    // All four controls are blocked, so the reset runs none of the handlers and posts no event.
    const QSignalBlocker blockSlider(m_pSlider), blockEnable(m_pEnable), blockIdentify(m_pIdentify),
        blockEdit(m_pEdit);
    m_pSlider->setRange(minimum, std::max(minimum, maximum));
    m_pSlider->setValue(middle);
    // The edit shows the slider's own value, which setValue may have clamped.
    m_pEdit->setText(QString::number(m_pSlider->value()));
    m_pEnable->setChecked(false);
    m_pIdentify->setChecked(false);
  }
  // The record is written directly after the controls, with threshold, enabled and identify
  // matching what the controls now show.
  m_pRecord->threshold = ToRecord(m_pSlider->value());
  m_pRecord->identify = m_pRecord->enabled = false;
  EnableControls(false);
}

void TZR_VclMipThresholdDialog::EnableControls(bool on) {
  // The label is greyed together with the controls it names; the enable box itself always stays
  // usable.
  for (QWidget* w : {static_cast<QWidget*>(m_pEdit), static_cast<QWidget*>(m_pSlider),
                     static_cast<QWidget*>(m_pIdentify), static_cast<QWidget*>(m_pLabel)})
    w->setEnabled(on);
}

void TZR_VclMipThresholdDialog::TakeEdit() {
  const std::optional<int32_t> typed = TypedThreshold(m_pEdit->text(), m_pSlider->minimum(), m_pSlider->maximum());
  if (!typed) {
    // Not a number: the threshold stays and the edit shows it again.
    const QSignalBlocker block(m_pEdit);
    m_pEdit->setText(QString::number(m_pSlider->value()));
    return;
  }
  // typed is already clamped to the slider's range, so the slider keeps it unchanged.
  TakeThreshold(*typed);
}

void TZR_VclMipThresholdDialog::TakeThreshold(int32_t value) {
  {
    // The slider is blocked, so its valueChanged handler does not also write and notify; this
    // method does that exactly once itself.
    const QSignalBlocker blockSlider(m_pSlider), blockEdit(m_pEdit);
    m_pSlider->setValue(value);
    m_pEdit->setText(QString::number(value));
  }
  m_pRecord->threshold = ToRecord(value);
  Notify(0);
}

void TZR_VclMipThresholdDialog::Notify(int parameter) {
  // m_pNotify is a QPointer, so a destroyed receiver reads as null and nothing is posted.
  // postEvent takes ownership of the new event.
  if (m_pNotify) QCoreApplication::postEvent(m_pNotify, new ZR_UserEvent(ZR_UserEvent::MipThresholdChanged, parameter));
}
