/*
 * Edits a ZR_Subtraction held by reference: a checkbox switches it on or off, the start and end
 * edits and the scroll bar set the bin range, and another edit sets the scale. Each control writes
 * to the model, and Update then reads the model back into every control, so they show what the
 * model kept. m_bUpdating stops the changes Update makes from feeding back into the model, and
 * onChanged is called only once the dialog has been shown.
 */
#include "gui/TSubtractDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "gui/TZR_NumberEdit.h"
#include "presets/ZR_Subtraction.h"

TSubtractDialog::TSubtractDialog(ZR_Subtraction& model, QWidget* owner) : QDialog(owner), m_oModel(model) {
  setObjectName("TSubtractDialog");
  setWindowTitle("Subtract");
  auto* layout = new QVBoxLayout(this);
  m_pEnable = new QCheckBox("Enable Subtraction", this);
  m_pEnable->setObjectName("ChBox_Subtract");
  layout->addWidget(m_pEnable);
  m_pSettings = new QGroupBox("Settings", this);
  auto* grid = new QGridLayout(m_pSettings);
  const auto edit = [this](const char* name, int decimals) {
    auto* e = new TZR_NumberEdit(decimals, m_pSettings);
    e->setObjectName(name);
    // With keyboard tracking off, the value changes only when editing is finished, not on every
    // keystroke.
    e->setKeyboardTracking(false);
    return e;
  };
  m_pStart = edit("Edit_Start", 0);
  m_pEnd = edit("Edit_End", 0);
  m_pScale = edit("Edit_Scale", 2);
  m_pScale->setRange(0.0, 1e6);
  grid->addWidget(new QLabel("Start Index", m_pSettings), 0, 0);
  grid->addWidget(m_pStart, 0, 1);
  grid->addWidget(new QLabel("End Index", m_pSettings), 1, 0);
  grid->addWidget(m_pEnd, 1, 1);
  grid->addWidget(new QLabel("Scale", m_pSettings), 2, 0);
  grid->addWidget(m_pScale, 2, 1);
  m_pRange = new QScrollBar(Qt::Horizontal, m_pSettings);
  m_pRange->setObjectName("ScrollBar_RangeSelect");
  grid->addWidget(m_pRange, 3, 0, 1, 2);
  layout->addWidget(m_pSettings);
  auto* close = new QPushButton("Close", this);
  close->setObjectName("Btn_Close");
  layout->addWidget(close);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  m_pEnable->setChecked(m_oModel.IsOn());
  m_pSettings->setEnabled(m_oModel.IsOn());
  m_pScale->setValue(m_oModel.Scale());
  connect(m_pEnable, &QCheckBox::clicked, this, [this](bool on) {
    m_oModel.SetOn(on);
    m_pSettings->setEnabled(on);
    Notify();
  });
  // A refused start or end shows the one kept.
  connect(m_pStart, &TZR_NumberEdit::editingFinished, this, [this] {
    if (m_bUpdating) return;
    (void)m_oModel.SetStart(static_cast<int32_t>(m_pStart->value()));
    Update();
  });
  connect(m_pEnd, &TZR_NumberEdit::editingFinished, this, [this] {
    if (m_bUpdating) return;
    (void)m_oModel.SetEnd(static_cast<int32_t>(m_pEnd->value()));
    Update();
  });
  connect(m_pScale, &TZR_NumberEdit::editingFinished, this, [this] {
    m_oModel.SetScale(static_cast<float>(m_pScale->value()));
    // The scale is written back, so a value the model changes is shown as the model kept it.
    m_pScale->setValue(m_oModel.Scale());
  });
  connect(m_pRange, &QScrollBar::valueChanged, this, [this](int position) {
    if (m_bUpdating) return;
    // The model is given the bar's position; Update then reads back both the new start and the new
    // end.
    m_oModel.ScrollTo(position);
    Update();
  });
  Update();
}

TSubtractDialog::~TSubtractDialog() {
  // The children go after this class: an edit losing the focus then must not reach it.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

void TSubtractDialog::Update() {
  m_bUpdating = true;
  // The edits reach every bin; their other limits keep the start below the end.
  m_pStart->setRange(0, m_oModel.End() - 1);
  m_pEnd->setRange(m_oModel.Start() + 1, ZR_Subtraction::kLastBin);
  m_pStart->setValue(m_oModel.Start());
  m_pEnd->setValue(m_oModel.End());
  m_pRange->setRange(0, m_oModel.ScrollMaximum());
  // The page step equals the width, so the handle's length shows the range: start 10 and end 50
  // give a page step of 40.
  m_pRange->setPageStep(m_oModel.End() - m_oModel.Start());
  // Setting the value emits valueChanged, which the scroll bar's handler ignores while m_bUpdating
  // is set.
  m_pRange->setValue(m_oModel.Start());
  m_bUpdating = false;
  // The Update call from the constructor runs before the dialog is shown, so it tells no one.
  if (m_bShown) Notify();
}

void TSubtractDialog::Notify() {
  if (onChanged) onChanged();
}

void TSubtractDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_bShown = true;
  // On show, the editor is told only when the subtraction is on.
  if (m_oModel.IsOn()) Notify();
}
