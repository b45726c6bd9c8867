/*
 * Maps numbered control, menu and panel ids onto registered Qt widgets and applies the engine's
 * commands to them. Each lookup is bounds-checked against its table, and each setter casts the
 * widget to the kind it needs, so a missing or mismatched widget turns the call into a no-op. Most
 * value changes run under a QSignalBlocker so they do not come back as user actions. Panel cursors
 * are remembered per panel and drawn from a shape table indexed by cursor id minus
 * ZR_Cursor::kFirst, and dialogs go to a process-wide alternating position above the tool windows.
 */
#include "gui/ZR_BcGui.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include "core/ZR_Ids.h"
#include "gui/TQuestionDialog.h"
#include "gui/ZR_CursorFile.h"
#include "gui/TZR_RadioGroup.h"

namespace {
// Uses the string's byte count, so embedded NUL bytes are carried over; the bytes are read as
// UTF-8.
QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Programmatic changes never fire the widgets' user-action handlers back into the engine.
template <typename W, typename F>
void With(QWidget* control, F&& apply) {
  // A null control or one of another class fails the cast and skips apply entirely; the blocker
  // lasts only for the apply call.
  if (auto* w = qobject_cast<W*>(control)) {
    const QSignalBlocker block(w);
    apply(w);
  }
}

void SetButtonChecked(QAbstractButton* button, bool on) {
  // A non-checkable button shows the state by being held down instead.
  if (!button->isCheckable()) {
    button->setDown(on);
    return;
  }
  // An exclusive group refuses to release its checked button; the engine may release it.
  QButtonGroup* group = button->group();
  // Only releasing needs the workaround, because checking a button in an exclusive group already
  // unchecks the others.
  const bool exclusive = group && group->exclusive() && !on;
  if (exclusive) group->setExclusive(false);
  button->setChecked(on);
  if (exclusive) group->setExclusive(true);
}
}  // namespace

// Negative counts give empty tables, so every later lookup returns null. The panel table is fixed
// at 12 entries whatever the counts.
ZR_BcGui::ZR_BcGui(QWidget* owner, int32_t controlCount, int32_t menuCount)
    : m_pOwner(owner), m_aControls(controlCount > 0 ? controlCount : 0),
      m_aMenus(menuCount > 0 ? menuCount : 0) {
  // Every panel starts on the arrow id and every shape slot on the arrow pointer, so ids never
  // given a shape still show an arrow.
  m_aPanelCursors.fill(ZR_Cursor::Arrow);
  m_aCursorShapes.fill(QCursor(Qt::ArrowCursor));
}

ZR_BcGui::~ZR_BcGui() = default;

void ZR_BcGui::RegisterControl(int32_t id, QWidget* control) {
  // Out-of-range ids are ignored silently; registering the same id again replaces the earlier
  // widget.
  if (id >= 0 && id < static_cast<int32_t>(m_aControls.size())) m_aControls[id] = control;
}

void ZR_BcGui::RegisterMenu(int32_t id, QAction* item) {
  if (id >= 0 && id < static_cast<int32_t>(m_aMenus.size())) m_aMenus[id] = item;
}

void ZR_BcGui::RegisterPanel(int32_t panel, QWidget* widget) {
  if (panel >= 0 && panel < static_cast<int32_t>(m_aPanels.size())) m_aPanels[panel] = widget;
}

void ZR_BcGui::SetCursorShape(int32_t id, const QCursor& cursor) {
  // The slot is id - kFirst: with the header's ids 10..26, id 10 lands in slot 0 and id 26 in slot
  // 16.
  if (id >= ZR_Cursor::kFirst && id <= ZR_Cursor::kLast) m_aCursorShapes[id - ZR_Cursor::kFirst] = cursor;
}

int32_t ZR_BcGui::LoadCursorFiles(const QString& dir) {
  int32_t loaded = 0;
  // Starts one past kFirst, so the first id always keeps the arrow. Example: files for 11 and 12
  // present, 13 missing gives 2, and 13..26 stay arrows even if their files exist.
  for (int32_t id = ZR_Cursor::kFirst + 1; id <= ZR_Cursor::kLast; ++id) {
    const std::optional<QCursor> cursor = ZR_CursorFile::Load(dir + ZR_Cursor::FileName(id));
    if (!cursor) break;
    SetCursorShape(id, *cursor);
    ++loaded;
  }
  return loaded;
}

QWidget* ZR_BcGui::Control(int32_t id) const {
  // Returns null for ids outside the table and for widgets deleted since registration, as the
  // entries are QPointers.
  if (id < 0 || id >= static_cast<int32_t>(m_aControls.size())) return nullptr;
  return m_aControls[id];
}

QAction* ZR_BcGui::Menu(int32_t id) const {
  if (id < 0 || id >= static_cast<int32_t>(m_aMenus.size())) return nullptr;
  return m_aMenus[id];
}

QWidget* ZR_BcGui::Panel(int32_t panel) const {
  if (panel < 0 || panel >= static_cast<int32_t>(m_aPanels.size())) return nullptr;
  return m_aPanels[panel];
}

int32_t ZR_BcGui::GetControlCount() { return static_cast<int32_t>(m_aControls.size()); }

void ZR_BcGui::SetPanelCursor(int32_t panel, int32_t cursor) {
  QWidget* widget = Panel(panel);
  if (!widget) return;
  // An unknown cursor id is still stored for GetPanelCursor, though the widget gets the arrow; a
  // panel without a widget stores nothing.
  m_aPanelCursors[panel] = cursor;
  const bool known = cursor >= ZR_Cursor::kFirst && cursor <= ZR_Cursor::kLast;
  widget->setCursor(known ? m_aCursorShapes[cursor - ZR_Cursor::kFirst] : QCursor(Qt::ArrowCursor));
}

int32_t ZR_BcGui::GetPanelCursor(int32_t panel) {
  // The stored id is reported only for a panel whose widget is still alive; any other panel reads
  // as Arrow.
  return Panel(panel) ? m_aPanelCursors[panel] : ZR_Cursor::Arrow;
}

void ZR_BcGui::SetButtonDown(int32_t id, bool down) {
  With<QAbstractButton>(Control(id), [&](QAbstractButton* b) { SetButtonChecked(b, down); });
}

void ZR_BcGui::SetToolButtonMarked(int32_t id, bool marked) {
  With<QToolButton>(Control(id), [&](QToolButton* b) { SetButtonChecked(b, marked); });
}

void ZR_BcGui::SetChecked(int32_t id, bool checked) {
  With<QCheckBox>(Control(id), [&](QCheckBox* b) { b->setChecked(checked); });
}

void ZR_BcGui::SetRadioIndex(int32_t id, int32_t index) {
  With<TZR_RadioGroup>(Control(id), [&](TZR_RadioGroup* g) { g->SetIndex(index); });
}

void ZR_BcGui::EnableRadioItem(int32_t id, int32_t item, bool on) {
  With<TZR_RadioGroup>(Control(id), [&](TZR_RadioGroup* g) { g->EnableItem(item, on); });
}

void ZR_BcGui::SetPage(int32_t id, int32_t page) {
  QWidget* control = Control(id);
  // Both page-holding kinds are tried and only the matching cast applies; an out-of-range page
  // leaves the current page unchanged.
  With<QTabWidget>(control, [&](QTabWidget* t) { if (page >= 0 && page < t->count()) t->setCurrentIndex(page); });
  With<QStackedWidget>(control, [&](QStackedWidget* s) { if (page >= 0 && page < s->count()) s->setCurrentIndex(page); });
}

void ZR_BcGui::SetScrollMin(int32_t id, int32_t value) {
  With<QAbstractSlider>(Control(id), [&](QAbstractSlider* s) { s->setMinimum(value); });
}
void ZR_BcGui::SetScrollMax(int32_t id, int32_t value) {
  With<QAbstractSlider>(Control(id), [&](QAbstractSlider* s) { s->setMaximum(value); });
}
void ZR_BcGui::SetScrollPage(int32_t id, int32_t value) {
  With<QAbstractSlider>(Control(id), [&](QAbstractSlider* s) { s->setPageStep(value); });
}
void ZR_BcGui::SetScrollPosition(int32_t id, int32_t value) {
  With<QAbstractSlider>(Control(id), [&](QAbstractSlider* s) { s->setValue(value); });
}

void ZR_BcGui::SetNumberMin(int32_t id, int32_t value) {
  QWidget* control = Control(id);
  // Integer and double spin boxes are both tried, and only the one the widget is takes the value.
  With<QSpinBox>(control, [&](QSpinBox* s) { s->setMinimum(value); });
  With<QDoubleSpinBox>(control, [&](QDoubleSpinBox* s) { s->setMinimum(value); });
}
void ZR_BcGui::SetNumberMax(int32_t id, int32_t value) {
  QWidget* control = Control(id);
  With<QSpinBox>(control, [&](QSpinBox* s) { s->setMaximum(value); });
  With<QDoubleSpinBox>(control, [&](QDoubleSpinBox* s) { s->setMaximum(value); });
}
void ZR_BcGui::SetNumberValue(int32_t id, float value) {
  QWidget* control = Control(id);
  // An integer spin box gets the float truncated toward zero: 2.9 shows 2, -2.9 shows -2.
  With<QSpinBox>(control, [&](QSpinBox* s) { s->setValue(static_cast<int>(value)); });
  With<QDoubleSpinBox>(control, [&](QDoubleSpinBox* s) { s->setValue(value); });
}

void ZR_BcGui::SetEditText(int32_t id, const std::string& text) {
  With<QLineEdit>(Control(id), [&](QLineEdit* e) { e->setText(ToQt(text)); });
}

void ZR_BcGui::EnableControl(int32_t id, bool on) {
  // Enabling and showing are not signal-blocked and work on any widget kind.
  if (QWidget* control = Control(id)) control->setEnabled(on);
}

void ZR_BcGui::ShowControl(int32_t id, bool visible) {
  if (QWidget* control = Control(id)) control->setVisible(visible);
}

bool ZR_BcGui::IsControlVisible(int32_t id) {
  QWidget* control = Control(id);
  return control && !control->isHidden();  // its own flag, as when its window is not shown yet
}

void ZR_BcGui::SetLabelText(int32_t id, const std::string& text) {
  With<QLabel>(Control(id), [&](QLabel* l) { l->setText(ToQt(text)); });
}

bool ZR_BcGui::IsControlEnabled(int32_t id) {
  QWidget* control = Control(id);
  return control && !control->testAttribute(Qt::WA_Disabled);
}

void ZR_BcGui::ShowMessage(const std::string& text, ZR_MessageKind kind) {
  // Error maps to Critical, Warning to Warning, and every other kind to Information.
  const QMessageBox::Icon icon = kind == ZR_MessageKind::Error     ? QMessageBox::Critical
                                 : kind == ZR_MessageKind::Warning ? QMessageBox::Warning
                                                                   : QMessageBox::Information;
  QMessageBox box(icon, "Lumetra", ToQt(text), QMessageBox::Ok, m_pOwner);
  box.setObjectName("MessageBox");
  KeepAboveToolWindows(&box);
  // Modal: the call returns only after the box is closed.
  box.exec();
}

QPoint ZR_BcGui::NextQuestionPosition() {
  static bool second = false;
  const QPoint at = second ? QPoint(500, 500) : QPoint(300, 300);
  second = !second;
  return at;
}

void ZR_BcGui::KeepAboveToolWindows(QWidget* dialog) {
  if (dialog) dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// Yes is answer 0, so No, Esc (-1) and any other result all count as no.
bool ZR_BcGui::AskYesNo(const std::string& question) { return Ask(question, {"Yes", "No"}) == 0; }

int32_t ZR_BcGui::Ask(const std::string& question, const QStringList& answers) {
  TQuestionDialog dialog(m_pOwner, ToQt(question), answers);
  dialog.move(NextQuestionPosition());
  KeepAboveToolWindows(&dialog);
  return dialog.Ask();
}

// The item is made checkable first, so an action that was never checkable still shows the mark;
// the blocker keeps its toggled and triggered signals from firing.
void ZR_BcGui::SetMenuChecked(int32_t menu, bool checked) {
  if (QAction* item = Menu(menu)) {
    const QSignalBlocker block(item);
    item->setCheckable(true);
    item->setChecked(checked);
  }
}

void ZR_BcGui::EnableMenu(int32_t menu, bool on) {
  if (QAction* item = Menu(menu)) item->setEnabled(on);
}
