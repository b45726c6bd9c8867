/*
 * Tests of ZR_BcAppGui, through which callers address widgets by numeric id rather than by
 * pointer. The Window fixture registers one widget of each kind under an id. Each test then drives
 * the contract by id and reads the Qt widget itself to see what arrived. The tests cover unknown
 * ids and mismatched kinds being ignored, setters emitting no user signals, an exclusive group
 * releasing its button, and panel cursors. Questions and message boxes block, so a handler is
 * queued with WhenModalAppears before each blocking call to answer it.
 */
#include "gui/ZR_BcGui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "core/ZR_Ids.h"
#include "gui/TQuestionDialog.h"
#include "gui/TZR_RadioGroup.h"
#include "gui/ZR_BcAppGui.h"
#include "tests/gui/ZR_GuiTestHelpers.h"

namespace {
// A main window with one control of every kind the contract addresses.
struct Window {
  // Declared first, so it is constructed before gui, which is given its address. Members are
  // destroyed in reverse order, so gui goes before owner.
  QWidget owner;
  ZR_BcAppGui gui{&owner};
  // Both are made checkable in the constructor; otherwise SetButtonDown and SetToolButtonMarked
  // would have no checked state to change.
  QToolButton latch, marked;
  QCheckBox check{"Shading"};
  TZR_RadioGroup radio{"Mode", {"MPVR", "MIP", "MinIP"}};
  QTabWidget pages;
  QScrollBar scroll{Qt::Horizontal};
  QSpinBox count;
  QDoubleSpinBox mm;
  QLineEdit edit;
  QLabel label;
  QAction menuItem{"Lock Active View"};
  QWidget panel;

  // Every control the tests address is registered here. Two tabs give SetPage exactly two valid
  // indices, 0 and 1.
  Window() {
    latch.setCheckable(true);
    marked.setCheckable(true);
    pages.addTab(new QWidget, "Volume Rendering");
    pages.addTab(new QWidget, "Fly-Thru");
    gui.RegisterControl(ZR_Ctl::SBtn_Rotate, &latch);
    gui.RegisterControl(ZR_Ctl::ToolBtn_Measures, &marked);
    gui.RegisterControl(ZR_Ctl::chk_ShadedVR, &check);
    gui.RegisterControl(ZR_Ctl::Rg_SlabMode, &radio);
    gui.RegisterControl(ZR_Ctl::pc_3D, &pages);
    gui.RegisterControl(ZR_Ctl::Sbtn_Curve, &scroll);  // any id will do for a scroll bar
    gui.RegisterControl(ZR_Ctl::Ed_Slices, &count);
    gui.RegisterControl(ZR_Ctl::Ed_Thickness, &mm);
    gui.RegisterControl(ZR_Ctl::Ed_SlabSize, &edit);
    gui.RegisterControl(ZR_Ctl::Lbl_MprThickness, &label);
    gui.RegisterMenu(ZR_Menu::Mi_LockActiveView, &menuItem);
    gui.RegisterPanel(ZR_Panel::Mpr2, &panel);
  }
};
}  // namespace

TEST(BcGui, EverySlotReachesItsKindOfControl) {
  Window w;
  // Ten controls are registered above, so the count of 82 does not come from these registrations.
  EXPECT_EQ(w.gui.GetControlCount(), 82);

  w.gui.SetButtonDown(ZR_Ctl::SBtn_Rotate, true);
  EXPECT_TRUE(w.latch.isChecked());
  w.gui.SetToolButtonMarked(ZR_Ctl::ToolBtn_Measures, true);
  EXPECT_TRUE(w.marked.isChecked());
  w.gui.SetChecked(ZR_Ctl::chk_ShadedVR, true);
  EXPECT_TRUE(w.check.isChecked());
  // Index 2 is the third item, "MinIP"; the next check disables item 1 and leaves item 0 enabled.
  w.gui.SetRadioIndex(ZR_Ctl::Rg_SlabMode, 2);
  EXPECT_EQ(w.radio.Index(), 2);
  w.gui.EnableRadioItem(ZR_Ctl::Rg_SlabMode, 1, false);
  EXPECT_FALSE(w.radio.Item(1)->isEnabled());
  EXPECT_TRUE(w.radio.Item(0)->isEnabled());
  w.gui.SetPage(ZR_Ctl::pc_3D, 1);
  EXPECT_EQ(w.pages.currentIndex(), 1);
  w.gui.SetPage(ZR_Ctl::pc_3D, 7);  // no such page
  EXPECT_EQ(w.pages.currentIndex(), 1);

  w.gui.SetScrollMin(ZR_Ctl::Sbtn_Curve, 10);
  w.gui.SetScrollMax(ZR_Ctl::Sbtn_Curve, 90);
  w.gui.SetScrollPage(ZR_Ctl::Sbtn_Curve, 5);
  w.gui.SetScrollPosition(ZR_Ctl::Sbtn_Curve, 42);
  EXPECT_EQ(w.scroll.minimum(), 10);
  EXPECT_EQ(w.scroll.maximum(), 90);
  EXPECT_EQ(w.scroll.pageStep(), 5);
  EXPECT_EQ(w.scroll.value(), 42);

  w.gui.SetNumberMin(ZR_Ctl::Ed_Slices, 2);
  w.gui.SetNumberMax(ZR_Ctl::Ed_Slices, 64);
  // 12.9 on an integer spin box shows 12: the value is truncated, not rounded to 13.
  w.gui.SetNumberValue(ZR_Ctl::Ed_Slices, 12.9f);
  EXPECT_EQ(w.count.minimum(), 2);
  EXPECT_EQ(w.count.maximum(), 64);
  EXPECT_EQ(w.count.value(), 12);
  w.gui.SetNumberMax(ZR_Ctl::Ed_Thickness, 100);
  // 2.5 is exact as a float, so EXPECT_DOUBLE_EQ holds after the float reaches the double spin
  // box.
  w.gui.SetNumberValue(ZR_Ctl::Ed_Thickness, 2.5f);
  EXPECT_DOUBLE_EQ(w.mm.value(), 2.5);

  // A non-ASCII name checks that the passed text arrives decoded as UTF-8.
  w.gui.SetEditText(ZR_Ctl::Ed_SlabSize, "Müller");
  EXPECT_EQ(w.edit.text(), QString::fromUtf8("Müller"));
  w.gui.SetLabelText(ZR_Ctl::Lbl_MprThickness, "Thickness (mm)");
  EXPECT_EQ(w.label.text(), "Thickness (mm)");

  w.gui.EnableControl(ZR_Ctl::chk_ShadedVR, false);
  EXPECT_FALSE(w.gui.IsControlEnabled(ZR_Ctl::chk_ShadedVR));
  w.gui.EnableControl(ZR_Ctl::chk_ShadedVR, true);
  EXPECT_TRUE(w.gui.IsControlEnabled(ZR_Ctl::chk_ShadedVR));
  w.gui.ShowControl(ZR_Ctl::Lbl_MprThickness, false);
  EXPECT_FALSE(w.gui.IsControlVisible(ZR_Ctl::Lbl_MprThickness));
  w.gui.ShowControl(ZR_Ctl::Lbl_MprThickness, true);
  EXPECT_TRUE(w.gui.IsControlVisible(ZR_Ctl::Lbl_MprThickness));  // its own flag

  w.gui.SetMenuChecked(ZR_Menu::Mi_LockActiveView, true);
  EXPECT_TRUE(w.menuItem.isChecked());
  w.gui.EnableMenu(ZR_Menu::Mi_LockActiveView, false);
  EXPECT_FALSE(w.menuItem.isEnabled());

  // SetFlag and GetFlag are a plain round trip of one stored integer.
  w.gui.SetFlag(7);
  EXPECT_EQ(w.gui.GetFlag(), 7);
}

TEST(BcGui, IdsWithoutAControlAndControlsOfAnotherKindAreLeftAlone) {
  Window w;
  // Each of these ids either has no control registered or belongs to another kind. Every call must
  // do nothing, and for such ids the visibility and enabled queries must report false. The ids are
  // also passed to the menu and panel calls.
  for (int32_t id : {0, 5, 9, 10, 16, 63, 64, 65, 66, 82, 1000, -1}) {
    w.gui.SetButtonDown(id, true);
    w.gui.SetChecked(id, true);
    w.gui.SetRadioIndex(id, 1);
    w.gui.SetPage(id, 1);
    w.gui.SetScrollPosition(id, 3);
    w.gui.SetNumberValue(id, 3);
    w.gui.SetEditText(id, "x");
    w.gui.SetLabelText(id, "x");
    w.gui.EnableControl(id, false);
    w.gui.ShowControl(id, false);
    EXPECT_FALSE(w.gui.IsControlVisible(id));
    EXPECT_FALSE(w.gui.IsControlEnabled(id));
    w.gui.SetMenuChecked(id, true);
    w.gui.EnableMenu(id, false);
    w.gui.SetPanelCursor(id, ZR_Cursor::Zoom);
  }
  // A check-box operation on a label, a label operation on a check box: nothing happens.
  w.gui.SetChecked(ZR_Ctl::Lbl_MprThickness, true);
  w.gui.SetLabelText(ZR_Ctl::chk_ShadedVR, "changed");
  EXPECT_EQ(w.check.text(), "Shading");
  // A number sent to a line edit is dropped, so its text stays empty.
  w.gui.SetNumberValue(ZR_Ctl::Ed_SlabSize, 5);
  EXPECT_TRUE(w.edit.text().isEmpty());
}

// The check box, spin box and tab widget each start at a different value from the one set below.
// Without signal blocking in the contract, each setter would emit its signal and fire its handler.
TEST(BcGui, ProgrammaticChangesDoNotFireUserActionHandlers) {
  Window w;
  int fired = 0;
  QObject::connect(&w.check, &QCheckBox::toggled, [&] { ++fired; });
  QObject::connect(&w.radio, &TZR_RadioGroup::itemChosen, [&] { ++fired; });
  QObject::connect(&w.count, &QSpinBox::valueChanged, [&] { ++fired; });
  QObject::connect(&w.pages, &QTabWidget::currentChanged, [&] { ++fired; });
  w.gui.SetChecked(ZR_Ctl::chk_ShadedVR, true);
  w.gui.SetRadioIndex(ZR_Ctl::Rg_SlabMode, 1);
  w.gui.SetNumberValue(ZR_Ctl::Ed_Slices, 9);
  w.gui.SetPage(ZR_Ctl::pc_3D, 1);
  EXPECT_EQ(fired, 0);
}

// By default a QButtonGroup is exclusive, and it refuses to uncheck its checked button. The
// contract must still release the latch, and the last check shows the group is left exclusive
// afterwards.
TEST(BcGui, TheEngineCanReleaseALatchedButtonOfAnExclusiveGroup) {
  Window w;
  QToolButton other;
  other.setCheckable(true);
  QButtonGroup group;
  group.addButton(&w.latch);
  group.addButton(&other);
  w.gui.SetButtonDown(ZR_Ctl::SBtn_Rotate, true);
  w.gui.SetButtonDown(ZR_Ctl::SBtn_Rotate, false);
  EXPECT_FALSE(w.latch.isChecked());
  EXPECT_TRUE(group.exclusive());
}

TEST(BcGui, PanelCursorsFollowTheirIdsAndFallBackToTheArrow) {
  Window w;
  // Only Zoom is given a shape. Any cursor id without one falls back to the arrow, as the VoiSize
  // case shows.
  w.gui.SetCursorShape(ZR_Cursor::Zoom, QCursor(Qt::SizeVerCursor));
  w.gui.SetPanelCursor(ZR_Panel::Mpr2, ZR_Cursor::Zoom);
  EXPECT_EQ(w.gui.GetPanelCursor(ZR_Panel::Mpr2), ZR_Cursor::Zoom);
  EXPECT_EQ(w.panel.cursor().shape(), Qt::SizeVerCursor);
  w.gui.SetPanelCursor(ZR_Panel::Mpr2, ZR_Cursor::VoiSize);  // never given a shape
  EXPECT_EQ(w.gui.GetPanelCursor(ZR_Panel::Mpr2), ZR_Cursor::VoiSize);
  EXPECT_EQ(w.panel.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(w.gui.GetPanelCursor(ZR_Panel::Mpr0), ZR_Cursor::Arrow);  // no panel registered
}

// A yes/no question is answered by "Yes" or "No" (Esc is a no); a question with answers of
// its own gives the index of the one chosen.
TEST(BcGui, QuestionsAlternateBetweenTwoPlacesAndOfferTheirAnswers) {
  Window w;
  std::vector<QPoint> places;
  std::vector<QString> texts;
  std::vector<QStringList> offered;
  // Each call queues a handler before the blocking AskYesNo or Ask that follows. The handler
  // records where the dialog was placed, its text and its buttons. It then clicks the given
  // answer, or presses Escape when the index is negative.
  auto answer = [&](int index) {
    WhenModalAppears([&, index](QWidget* modal) {
      auto* dialog = qobject_cast<TQuestionDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      places.push_back(dialog->pos());
      texts.push_back(dialog->findChild<QLabel*>("Lbl_Question")->text());
      QStringList answers;
      for (int i = 0; i < dialog->AnswerCount(); ++i) answers.push_back(dialog->AnswerButton(i)->text());
      offered.push_back(answers);
      // The first answer is the default button, so Enter would choose it.
      EXPECT_TRUE(dialog->AnswerButton(0)->isDefault());
      if (index < 0)
        QTest::keyClick(dialog, Qt::Key_Escape);
      else
        dialog->AnswerButton(index)->click();
    });
  };
  answer(0);
  // Yes-no answers: index 0 gives true, index 1 gives false, and Escape also gives false.
  const bool first = w.gui.AskYesNo("Exit Lumetra ?");
  answer(1);
  const bool second = w.gui.AskYesNo("Exit Lumetra ?");
  answer(-1);
  const bool escaped = w.gui.AskYesNo("Exit Lumetra ?");
  answer(2);
  const int32_t third = w.gui.Ask("Save Settings ?", {"Yes", "No", "Cancel"});
  answer(-1);
  // With answers of its own, Escape gives -1 instead of an index.
  const int32_t closed = w.gui.Ask("Save Settings ?", {"Yes", "No", "Cancel"});
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(escaped);
  EXPECT_EQ(third, 2);
  EXPECT_EQ(closed, -1);
  ASSERT_EQ(places.size(), 5u);
  // The toggle is process-wide; whichever place came first, the next one is the other.
  EXPECT_NE(places[0], places[1]);
  // Only the pairs 0–1 and 3–4 are compared. Dialog 2 is neither checked against 1 nor against 3.
  EXPECT_NE(places[3], places[4]);
  // Every dialog lands on one of exactly two places.
  for (const QPoint& p : places) EXPECT_TRUE(p == QPoint(300, 300) || p == QPoint(500, 500)) << p.x();
  EXPECT_EQ(texts[0], "Exit Lumetra ?");
  EXPECT_EQ(texts[3], "Save Settings ?");
  EXPECT_EQ(offered[0], (QStringList{"Yes", "No"}));
  EXPECT_EQ(offered[3], (QStringList{"Yes", "No", "Cancel"}));
}

// An error that stops an action shows the error icon, a warning the warning icon; only
// what reports a thing done is an information box.
TEST(BcGui, MessagesAreModalBoxesWithTheTextAndTheIconOfTheirKind) {
  // Each case queues a handler that records the box's text and icon, then accepts the box so that
  // ShowMessage returns.
  Window w;
  const struct {
    const char* text;
    ZR_MessageKind kind;
    QMessageBox::Icon icon;
  } cases[] = {
      {"ERROR! Failed to load volume (too few slices).", ZR_MessageKind::Error, QMessageBox::Critical},
      {"WARNING! Available physical memory may be insufficient.", ZR_MessageKind::Warning, QMessageBox::Warning},
      {"MPR Sections saved.", ZR_MessageKind::Information, QMessageBox::Information},
  };
  for (const auto& c : cases) {
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalAppears([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      shown = box->text();
      icon = box->icon();
      box->accept();
    });
    w.gui.ShowMessage(c.text, c.kind);
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(icon, c.icon) << c.text;
  }
}
