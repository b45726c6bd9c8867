/*
 * Runs the real main window for the GUI tests. SetUp starts two timers: a 20 ms poll that records
 * the text of each modal message box and then accepts it, and a single-shot watchdog that fails
 * the test and closes the open modal windows. Start sends the user's folders to a scratch folder
 * of the test's own, pins the 3D renderer in the settings file, builds the window with the test's
 * engine factory or a real ZR_VisManager, and waits until the window is exposed and activated.
 * AnswerWith sets up one handler for each question it expects, and Settle waits for pending 3D
 * refinement. TearDown destroys the window before the timers.
 */
#include "tests/gui/ZR_AppTestFixture.h"

#include <QGuiApplication>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "core/ZR_SystemInfo.h"
#include "gui/TQuestionDialog.h"
#include "gui/ZR_AppPaths.h"
#include "gui/ZR_BcAppGui.h"
#include "manager/ZR_VisManager.h"
#include "settings/ZR_Vis3DSettings.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_TestData.h"

namespace {
// 300 s. It bounds the watchdog and also each refinement wait in Settle.
constexpr int kWatchdogMs = 300000;
}

void ZR_AppTestFixture::SetUp() {
  m_pMessages = std::make_unique<QTimer>();
  m_pMessages->setInterval(20);
  // The box is polled for because a modal box runs its own event loop and blocks the test's code,
  // while this timer still fires inside that loop.
  QObject::connect(m_pMessages.get(), &QTimer::timeout, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      messages.push_back(box->text());
      // A test's inspector sees the box before it is accepted.
      if (inspectMessage) inspectMessage(box);
      box->accept();
    }
  });
  m_pMessages->start();
  m_pWatchdog = std::make_unique<QTimer>();
  m_pWatchdog->setSingleShot(true);
  QObject::connect(m_pWatchdog.get(), &QTimer::timeout, [] {
    ADD_FAILURE() << "the test waited " << kWatchdogMs / 1000 << " s for a window; the open ones are closed";
    // The loop closes stacked modal windows one at a time. It stops if a window is still the
    // active modal after processing events, so it cannot spin on that window.
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
      else
        modal->close();
      QCoreApplication::processEvents();
      if (QApplication::activeModalWidget() == modal) break;
    }
  });
  m_pWatchdog->start(kWatchdogMs);
}

void ZR_AppTestFixture::TearDown() {
  // The window goes first, while the timers still exist, and Settle then lets the remaining events
  // run.
  window.reset();
  m_pMessages.reset();
  m_pWatchdog.reset();
  Settle(50);
}

void ZR_AppTestFixture::Start(const std::vector<std::string>& filesAtStart) {
  // The program's folder (presets, cursors, help) as an installed, read-only one; the user's
  // files in a folder of this test's own, so that tests running side by side do not meet.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The folder is named after the suite and the test, so tests running side by side use different
  // folders.
  const std::filesystem::path user = ZR_TestData::ScratchDir(std::string("app-") + test->test_suite_name() + "-" + test->name());
  const ZR_AppPaths paths =
      ZR_AppPaths::Redirected(ZR_SystemInfo::ApplicationDirectory(), (user / "config").string(), (user / "data").string());
  // The OpenGL path's pictures and frames whatever the adapter (Automatic would take the CPU
  // ray caster on llvmpipe): the caster has tests of its own.
  std::filesystem::create_directories(user / "config");
  // The folder is created first because the settings file is written into it. Writing it before
  // the window is built means the window reads renderer3d = 1; the result of the write is not
  // checked.
  ZR_Vis3DSettings pinned(paths.SettingsFile());
  pinned.Renderer().renderer3d = 1;
  (void)pinned.Write();
  Tfrm_Visualization::EngineFactory make = makeManager;
  // With no factory from the test, the real engine is used.
  if (!make) make = [](ZR_BcAppGui* gui) { return std::make_unique<ZR_VisManager>(gui); };
  window = std::make_unique<Tfrm_Visualization>(paths, make);
  // A failed ASSERT here returns from Start only; the test body goes on after it.
  ASSERT_TRUE(window->FormCreate()) << "start-up failed with " << window->StartupResult();
  window->ImportAtStart(filesAtStart);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 20000));
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->IsActivated(); }, 20000));
  Settle();
}

void ZR_AppTestFixture::Answer(const std::vector<bool>& answers) {
  std::vector<QString> texts;
  for (bool yes : answers) texts.push_back(yes ? "Yes" : "No");
  AnswerWith(texts);
}

void ZR_AppTestFixture::AnswerWith(std::vector<QString> answers) {
  // The recursion ends when no answers are left.
  if (answers.empty()) return;
  const QString chosen = answers.front();
  answers.erase(answers.begin());
  // The answer and the remaining list are captured by value, because the handler runs later, when
  // the dialog appears.
  WhenDialogAppears<TQuestionDialog>([this, chosen, answers](TQuestionDialog* dialog) {
    questions.push_back(dialog->findChild<QLabel*>("Lbl_Question")->text());
    QStringList offered;
    QPushButton* button = nullptr;
    for (int i = 0; i < dialog->AnswerCount(); ++i) {
      offered.push_back(dialog->AnswerButton(i)->text());
      if (offered.back() == chosen) button = dialog->AnswerButton(i);
    }
    offers.push_back(offered);
    // The handler for the next question is set up before the click, since the click may bring that
    // question up at once.
    AnswerWith(answers);
    if (button) {
      button->click();
    } else {
      ADD_FAILURE() << "no answer \"" << chosen.toStdString() << "\" to \"" << questions.back().toStdString() << "\"";
      // When no button has the wanted text, the test fails and the dialog is rejected, so the test
      // does not hang.
      dialog->reject();
    }
  });
}

QImage ZR_AppTestFixture::Shot(const char* panel) const {
  TPaintPanel* p = window->findChild<TPaintPanel*>(panel);
  // An empty image means the panel is missing or hidden.
  if (!p || !p->isVisible()) return {};
  // The picture is grabbed from the screen by native window id, so it is what is shown on screen,
  // converted to RGB888.
  return QGuiApplication::primaryScreen()->grabWindow(p->NativeWindow()->winId()).toImage().convertToFormat(
      QImage::Format_RGB888);
}

void ZR_AppTestFixture::Settle(int ms) {
  QTest::qWait(ms);
  // A full-quality 3D picture drawn in parts is part of what an action shows.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<Tfrm_Visualization*>(top); main && main->Manager())
      (void)QTest::qWaitFor([main] { return !main->Manager()->RefinementPending(); }, kWatchdogMs);
  QCoreApplication::processEvents();
}

std::vector<std::string> ZR_AppTestFixture::FilesOf(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  // Sorted by the full path string, so the order is by name within the folder.
  std::sort(files.begin(), files.end());
  return files;
}

ZR_VisManager* ZR_AppTestFixture::Engine() const {
  // The cast gives null when the window's engine is not a ZR_VisManager, such as an engine the
  // test made itself.
  return window ? dynamic_cast<ZR_VisManager*>(window->Manager()) : nullptr;
}
