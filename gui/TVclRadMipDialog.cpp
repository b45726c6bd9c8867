/*
 * Tool window for the MIP radials settings, with start and end frame previews, angle and frame
 * fields, a scroll bar, axis and output choices, and flip buttons. Every control passes its change
 * through Send as an event id and an integer to m_fSink, and the dialog keeps no settings of its
 * own. Repaints of either panel, and showing the dialog, queue one Preview command for the next
 * turn of the event loop. Closing sends a Close command before the dialog hides.
 */
#include "gui/TVclRadMipDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/ZR_Ids.h"
#include "gui/TPaintPanel.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_RadioGroup.h"
#include "gui/ZR_WindowPlace.h"
#include "output/ZR_Radials.h"
#include "output/ZR_RadialsHost.h"

TVclRadMipDialog::TVclRadMipDialog(ZR_QtGlContext& context, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("RadMipDialog");
  setWindowTitle("MIP Radials Settings");
  ZR_WindowPlace::Keep(this);
  m_pStartFrame = new TPaintPanel("Pnl_StartFrame", ZR_Panel::RadialStart, context, this);
  m_pEndFrame = new TPaintPanel("Pnl_EndFrame", ZR_Panel::RadialEnd, context, this);
  for (TPaintPanel* panel : {m_pStartFrame, m_pEndFrame}) {
    // The frame's two pixels stay outside the picture.
    panel->setFixedSize(kPreviewSide + 2, kPreviewSide + 2);
    // Each repaint of either panel asks for a preview, and PreviewSoon folds a burst of them into
    // one.
    panel->SetRepaintObserver(nullptr, [this] { PreviewSoon(); });
  }

  auto field = [this](const char* name, int decimals) {
    auto* edit = new TZR_NumberEdit(decimals, this);
    edit->setObjectName(name);
    return edit;
  };
  m_pStart = field("Edit_Start", 0);
  m_pEnd = field("Edit_End", 0);
  m_pStep = field("Edit_AngleStep", 2);
  m_pFrames = field("Edit_Frames", 0);
  m_pRange = new QScrollBar(Qt::Horizontal, this);
  m_pRange->setObjectName("Scb_AngleRange");
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Enter in a field hands its value on; it must not press a button as well.
    b->setAutoDefault(false);
    return b;
  };
  m_pStore = button("Btn_Store", "Store");
  m_pStore->setEnabled(false);  // nothing stored is ever used
  m_pSave = button("Btn_Save", "Save");
  m_pDisplay = button("Btn_Display", "Display");
  m_pClose = button("Btn_Close", "Close");
  // The first output and the Z axis are chosen before any connection is made, so these starting
  // choices are not sent.
  m_pOutput = new TZR_RadioGroup("Output", {"Images", "Movie"}, this);
  m_pOutput->setObjectName("Rg_Output");
  m_pOutput->SetIndex(0);
  m_pAxis = new TZR_RadioGroup("Axis", {"X", "Y", "Z"}, this);
  m_pAxis->setObjectName("Rg_Axis");
  m_pAxis->SetIndex(2);
  auto flip = [this](const char* name, const char* text) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(true);
    return b;
  };
  // Checkable, so `clicked` passes the state after the toggle, sent as 1 or 0.
  m_pFlipX = flip("SBtn_FlipX", "Flip X");
  m_pFlipY = flip("SBtn_FlipY", "Flip Y");

  auto* previews = new QGridLayout;
  previews->addWidget(new QLabel("Start Frame", this), 0, 0);
  previews->addWidget(new QLabel("End Frame", this), 0, 1);
  previews->addWidget(m_pStartFrame, 1, 0);
  previews->addWidget(m_pEndFrame, 1, 1);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel("Start Angle", this), 0, 0);
  fields->addWidget(m_pStart, 0, 1);
  fields->addWidget(new QLabel("End Angle", this), 0, 2);
  fields->addWidget(m_pEnd, 0, 3);
  fields->addWidget(new QLabel("Angle Step", this), 1, 0);
  fields->addWidget(m_pStep, 1, 1);
  fields->addWidget(new QLabel("Frames", this), 1, 2);
  fields->addWidget(m_pFrames, 1, 3);
  auto* flips = new QHBoxLayout;
  flips->addWidget(m_pFlipX);
  flips->addWidget(m_pFlipY);
  flips->addStretch();
  auto* groups = new QHBoxLayout;
  groups->addWidget(m_pAxis);
  groups->addWidget(m_pOutput);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_pDisplay);
  buttons->addWidget(m_pSave);
  buttons->addWidget(m_pStore);
  buttons->addStretch();
  buttons->addWidget(m_pClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(previews);
  layout->addWidget(m_pRange);
  layout->addLayout(fields);
  layout->addLayout(groups);
  layout->addLayout(flips);
  layout->addLayout(buttons);
  // The panels take their size now: the manager reads it before the dialog is first shown.
  layout->activate();
  // The dialog starts at the size its layout asks for.
  resize(sizeHint());

  using E = TZR_NumberEdit;
  // Values are cut toward zero: 12.7 gives 12 and -12.7 gives -12.
  const auto whole = [](const E* edit) { return static_cast<int32_t>(std::trunc(edit->value())); };
  connect(m_pStart, &E::editingFinished, this, [this, whole] { Send(ZR_RadialsEvent::Start, whole(m_pStart)); });
  connect(m_pEnd, &E::editingFinished, this, [this, whole] { Send(ZR_RadialsEvent::End, whole(m_pEnd)); });
  connect(m_pStep, &E::editingFinished, this, [this, whole] { Send(ZR_RadialsEvent::AngleStep, whole(m_pStep)); });
  connect(m_pFrames, &E::editingFinished, this, [this, whole] { Send(ZR_RadialsEvent::Frames, whole(m_pFrames)); });
  // Every value change is sent, including each step while the handle is dragged.
  connect(m_pRange, &QScrollBar::valueChanged, this, [this](int value) { Send(ZR_RadialsEvent::Scroll, value); });
  connect(m_pStore, &QPushButton::clicked, this, [this] { Send(ZR_RadialsEvent::Store); });
  connect(m_pSave, &QPushButton::clicked, this, [this] { Send(ZR_RadialsEvent::Save); });
  connect(m_pDisplay, &QPushButton::clicked, this, [this] { Send(ZR_RadialsEvent::Display); });
  // Close goes through reject, so Close and Esc both send the Close command.
  connect(m_pClose, &QPushButton::clicked, this, &TVclRadMipDialog::reject);
  connect(m_pOutput, &TZR_RadioGroup::itemChosen, this, [this](int index) { Send(ZR_RadialsEvent::Output, index); });
  connect(m_pAxis, &TZR_RadioGroup::itemChosen, this, [this](int index) { Send(ZR_RadialsEvent::Axis, index); });
  connect(m_pFlipX, &QToolButton::clicked, this, [this](bool down) { Send(ZR_RadialsEvent::FlipX, down ? 1 : 0); });
  connect(m_pFlipY, &QToolButton::clicked, this, [this](bool down) { Send(ZR_RadialsEvent::FlipY, down ? 1 : 0); });
}

TVclRadMipDialog::~TVclRadMipDialog() = default;

void TVclRadMipDialog::Send(int32_t event, int32_t value) {
  // Without a sink, events are dropped.
  if (m_fSink) m_fSink(event, value);
}

void TVclRadMipDialog::PreviewSoon() {
  // The flag allows only one queued call, however many repaints arrive before the event loop runs.
  if (m_bPreviewPending) return;
  m_bPreviewPending = true;
  // A zero delay runs this after the events now pending; with `this` as context, the call is
  // dropped if the dialog is destroyed first.
  QTimer::singleShot(0, this, [this] {
    m_bPreviewPending = false;
    // The preview is asked for only if the dialog is still visible when the call runs.
    if (isVisible()) Send(ZR_RadialsEvent::Command, ZR_RadialCommand::Preview);
  });
}

void TVclRadMipDialog::reject() {
  // The Close command is sent before QDialog::reject hides the dialog.
  Send(ZR_RadialsEvent::Command, ZR_RadialCommand::Close);
  QDialog::reject();
}

void TVclRadMipDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing the dialog queues a preview; by the time it runs, the dialog is visible.
  PreviewSoon();
}
