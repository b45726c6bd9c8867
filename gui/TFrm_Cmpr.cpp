/*
 * Builds the "Curved MPR" tool window, with the paint panel on the right and the mode toggles,
 * cine buttons, size and gap boxes, section type and save and flip buttons on the left. Each user
 * action becomes one Send of a command code and a float value to the handler from
 * SetCommandHandler, and it is dropped when no handler is set. The Show* methods set controls from
 * the engine's side without sending anything back: toggles are set with setChecked, which does not
 * emit clicked, and the boxes and radio group are silenced with QSignalBlocker. UpdateEnabling
 * runs after every mode change, whether it came from the user or from the engine, so enabled
 * states always follow the checked buttons.
 */
#include "gui/TFrm_Cmpr.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ZR_CmprGui.h"
#include "gui/TSaveFileDialog.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_RadioGroup.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_SaveInfo.h"
#include "output/ZR_SeriesFiles.h"

namespace {
// Exclusivity is left to the QButtonGroup each toggle joins. Groups are exclusive by default, so
// checking one toggle of a pair unchecks the other.
QToolButton* ToggleButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(caption);
  button->setCheckable(true);
  button->setAutoExclusive(false);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

QPushButton* Button(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setToolTip(hint);
  return button;
}

// Range and starting value are set before the constructor connects valueChanged, so building the
// box sends no command.
TZR_NumberEdit* NumberBox(const char* name, double low, double high, double value, QWidget* parent) {
  auto* box = new TZR_NumberEdit(1, parent);
  box->setObjectName(name);
  box->setRange(low, high);
  box->setValue(value);
  box->setKeyboardTracking(false);
  return box;
}
}  // namespace

// A tool window that stays above the main window while it is open.
TFrm_Cmpr::TFrm_Cmpr(ZR_QtGlContext& context, QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("TFrm_Cmpr");
  setWindowTitle("Curved MPR");
  auto* layout = new QHBoxLayout(this);
  auto* controls = new QVBoxLayout;
  layout->addLayout(controls);
  m_pPanel = new TPaintPanel("Pnl_Cmpr", 9, context, this);
  m_pPanel->setObjectName("Pnl_Cmpr");
  m_pPanel->setMinimumSize(384, 384);
  layout->addWidget(m_pPanel, 1);

  // The two views, and the two ways of showing the sections: each pair one choice.
  m_pCurveMode = ToggleButton("Sbtn_CmprCurveMode", "Curved MPR", this);
  m_pSectionMode = ToggleButton("Sbtn_CmprSectionMode", "Sections along Curve", this);
  m_pThumbs = ToggleButton("Sbtn_CmprThumbs", "Thumbnail Mode", this);
  m_pCine = ToggleButton("Sbtn_CmprCine", "Cine Mode", this);
  auto* views = new QButtonGroup(this);
  views->addButton(m_pCurveMode);
  views->addButton(m_pSectionMode);
  auto* modes = new QButtonGroup(this);
  modes->addButton(m_pThumbs);
  modes->addButton(m_pCine);
  for (QAbstractButton* b : {m_pCurveMode, m_pSectionMode, m_pThumbs, m_pCine}) controls->addWidget(b);
  // These start states are set before any connection exists, so no command is sent for them.
  m_pCurveMode->setChecked(true);
  m_pThumbs->setChecked(true);

  m_pCineGroup = new QGroupBox(this);
  m_pCineGroup->setObjectName("Grp_CmprCine");
  auto* cine = new QHBoxLayout(m_pCineGroup);
  QPushButton* play = Button("Btn_CmprPlay", "Play", "Cine through Sections", m_pCineGroup);
  QPushButton* first = Button("Btn_CmprStart", "|<", "First Section", m_pCineGroup);
  QPushButton* previous = Button("Btn_CmprPrev", "<", "Previous Section", m_pCineGroup);
  QPushButton* next = Button("Btn_CmprNext", ">", "Next Section", m_pCineGroup);
  QPushButton* last = Button("Btn_CmprEnd", ">|", "Last Section", m_pCineGroup);
  for (QPushButton* b : {play, first, previous, next, last}) cine->addWidget(b);
  controls->addWidget(m_pCineGroup);

  m_pSizeLabel = new QLabel("Section Size (mm)", this);
  m_pSize = NumberBox("Ed_CmprSize", 5, 10000, 50, this);
  m_pSize->setToolTip("Section Size (mm)");
  m_pGapLabel = new QLabel("Gap (mm)", this);
  m_pGap = NumberBox("Ed_CmprGap", 1, 50, 1, this);
  m_pGap->setToolTip("Gap between Corss Sections on Curve");
  m_pType = new TZR_RadioGroup("Section Type", {"At Vertices", "At Intervals"}, this);
  m_pType->setObjectName("Rgrp_SectionType");
  m_pType->SetIndex(0);
  m_pSave = Button("Btn_CmprSave", "Save", "Save MPR Section Series", this);
  QPushButton* flipH = Button("BitBtn_FlipH", "Flip H", "Flip Horizontally", this);
  QPushButton* flipV = Button("BitBtn_FlipV", "Flip V", "Flip Vertically", this);
  for (QWidget* w : std::initializer_list<QWidget*>{m_pSizeLabel, m_pSize, m_pType, m_pGapLabel, m_pGap, m_pSave, flipH, flipV})
    controls->addWidget(w);
  // The stretch keeps the controls packed at the top of the column.
  controls->addStretch(1);

  // clicked fires only on user clicks, and after the group has already changed the checked state,
  // so UpdateEnabling sees the new mode before the command is sent.
  connect(m_pCurveMode, &QAbstractButton::clicked, this, [this] {
    UpdateEnabling();
    Send(ZR_CmprCommand::CurveView, 1);
  });
  connect(m_pSectionMode, &QAbstractButton::clicked, this, [this] {
    UpdateEnabling();
    Send(ZR_CmprCommand::CurveView, 0);
  });
  connect(m_pThumbs, &QAbstractButton::clicked, this, [this] {
    UpdateEnabling();
    Send(ZR_CmprCommand::Cine, 0);
  });
  connect(m_pCine, &QAbstractButton::clicked, this, [this] {
    UpdateEnabling();
    Send(ZR_CmprCommand::Cine, 1);
  });
  // Cine and flip commands carry no value, so they go with the default 0.
  connect(play, &QPushButton::clicked, this, [this] { Send(ZR_CmprCommand::Play); });
  connect(next, &QPushButton::clicked, this, [this] { Send(ZR_CmprCommand::Next); });
  connect(previous, &QPushButton::clicked, this, [this] { Send(ZR_CmprCommand::Previous); });
  connect(first, &QPushButton::clicked, this, [this] { Send(ZR_CmprCommand::First); });
  connect(last, &QPushButton::clicked, this, [this] { Send(ZR_CmprCommand::Last); });
  // Without keyboard tracking the value arrives on Enter or on leaving the box.
  connect(m_pSize, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { Send(ZR_CmprCommand::SectionSize, static_cast<float>(v)); });
  connect(m_pGap, &QDoubleSpinBox::valueChanged, this, [this](double v) { Send(ZR_CmprCommand::Gap, static_cast<float>(v)); });
  // The radio index is sent as a float: 0 is "At Vertices" and 1 is "At Intervals". Only 1 lets
  // UpdateEnabling enable the gap box.
  connect(m_pType, &TZR_RadioGroup::itemChosen, this, [this](int index) {
    UpdateEnabling();
    Send(ZR_CmprCommand::SectionType, static_cast<float>(index));
  });
  connect(m_pSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(flipH, &QPushButton::clicked, this, [this] { Send(ZR_CmprCommand::FlipHorizontal); });
  connect(flipV, &QPushButton::clicked, this, [this] { Send(ZR_CmprCommand::FlipVertical); });
  UpdateEnabling();
}

// Only Escape and Delete go to the shared key handler, and only when one is set. Every other key,
// and these two when no handler is set, take QWidget's default path.
void TFrm_Cmpr::keyPressEvent(QKeyEvent* event) {
  if (m_fKey && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Delete)) {
    m_fKey(event);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFrm_Cmpr::Send(int32_t command, float value, const ZR_SaveInfo* request) {
  if (m_fCommand) m_fCommand(command, value, request);
}

// Example: with "Curved MPR" checked, sections is false, so the thumbnail and cine toggles, size,
// type, save, gap and cine group are all disabled. With "Sections along Curve", "At Intervals" and
// "Cine Mode" all chosen, every control is enabled. The view toggles and the flip buttons are
// never disabled here.
void TFrm_Cmpr::UpdateEnabling() {
  const bool sections = m_pSectionMode->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{m_pThumbs, m_pCine, m_pSize, m_pSizeLabel, m_pType, m_pSave})
    w->setEnabled(sections);
  const bool intervals = sections && m_pType->Index() == 1;
  m_pGap->setEnabled(intervals);
  m_pGapLabel->setEnabled(intervals);
  m_pCineGroup->setEnabled(sections && m_pCine->isChecked());
}

// Checking one member of the exclusive pair unchecks the other, and because clicked is not
// emitted, no Cine command goes back to the engine.
void TFrm_Cmpr::ShowCine(bool cine) {
  (cine ? m_pCine : m_pThumbs)->setChecked(true);
  UpdateEnabling();
}

void TFrm_Cmpr::ShowCurveView(bool curveView) {
  (curveView ? m_pCurveMode : m_pSectionMode)->setChecked(true);
  UpdateEnabling();
}

// The blocker stops valueChanged, so a value from the engine is not sent back as a SectionSize
// command. setValue clamps to the box's 5 to 10000 range.
void TFrm_Cmpr::ShowSectionSize(float millimetres) {
  const QSignalBlocker quiet(m_pSize);
  m_pSize->setValue(millimetres);
}

void TFrm_Cmpr::ShowGap(float millimetres) {
  const QSignalBlocker quiet(m_pGap);
  m_pGap->setValue(millimetres);
}

// Any type other than 1 shows "At Vertices": for example, 2 selects index 0. The blocker silences
// only the group, so UpdateEnabling has to be called explicitly.
void TFrm_Cmpr::ShowSectionType(int32_t type) {
  const QSignalBlocker quiet(m_pType);
  m_pType->SetIndex(type == 1 ? 1 : 0);
  UpdateEnabling();
}

// The filter index is 1-based, as Save builds it from the dialog's 0-based choice plus one. For
// example, 0 or 4 gives -1 and the save stops.
int32_t TFrm_Cmpr::ModeOfFilter(int32_t filter) {
  switch (filter) {
    case 1:
      return ZR_ImageWriter::kDicomRgb;
    case 2:
      return ZR_ImageWriter::kJpeg;
    case 3:
      return ZR_ImageWriter::kBmp;
    default:
      return -1;
  }
}

// The can-save check comes first, so no file dialog opens for a curve that cannot be saved. A name
// provider, when set, takes the place of the dialog.
void TFrm_Cmpr::Save() {
  if (m_fCanSave && !m_fCanSave()) return;
  std::string file;
  int32_t filter = 0;
  if (m_fSaveName) {
    if (!m_fSaveName(file, filter)) return;
  } else {
    const QStringList filters = {"DICOM RGB8 (*.dcm)", "JPEG (*.jpg)", "BMP (*.bmp)"};
    QString name;
    int chosen = 0;
    if (!TSaveFileDialog::Ask(this, TSaveFileDialog::Series, "Save MPR Section Series", "Dlg_SectionsSave", filters, {},
                              &name, &chosen))
      return;  // cancelled: nothing is sent
    file = name.toStdString();
    // The dialog's filter position is 0-based, so adding one gives the 1-based index ModeOfFilter
    // expects: JPEG at position 1 becomes 2.
    filter = chosen + 1;
  }
  // An unknown filter or an empty name ends the save with no command sent.
  const int32_t mode = ModeOfFilter(filter);
  if (mode < 0 || file.empty()) return;
  // The writer numbers the files: "sec.dcm" names the series sec0.dcm, sec1.dcm, ...
  const ZR_SaveInfo request{ZR_SeriesFiles::BaseName(file, mode), mode};
  // The request lives on this stack frame, so the handler's pointer to it is valid only during
  // this call.
  Send(ZR_CmprCommand::Save, 0, &request);
}

// When closeRequested returns false, ignoring the event keeps the window open. With no
// closeRequested set, the window closes normally.
void TFrm_Cmpr::closeEvent(QCloseEvent* event) {
  if (closeRequested && !closeRequested()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
