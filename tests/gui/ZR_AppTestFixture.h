#pragma once
// The real main window as the program starts it, on the tests' own X server: created,
// shown, activated. Helpers find its controls by object name, answer its questions and take
// screenshots of its panels as the X server shows them.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Tfrm_Visualization.h"

class ZR_VisManager;

class QMessageBox;

class ZR_AppTestFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates, shows and activates the window, with no settings file of an earlier run;
  // `filesAtStart` as given on the command line.
  void Start(const std::vector<std::string>& filesAtStart = {});
  // The regular files of a folder in name order, as the command line takes a folder.
  static std::vector<std::string> FilesOf(const std::string& folder);
  template <typename T>
  T* Find(const char* name) const {
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Answers the next questions in order (true "Yes", false "No") and records them with the
  // answers they offered.
  void Answer(const std::vector<bool>& answers);
  // The same, each question answered by the button of that text.
  void AnswerWith(std::vector<QString> answers);
  // What the X server shows of a panel's picture.
  QImage Shot(const char* panel) const;
  // Lets queued repaints and redraws happen.
  static void Settle(int ms = 200);

  std::unique_ptr<Tfrm_Visualization> window;
  // The engine the window makes at start, when a test wants its own (a recording one).
  Tfrm_Visualization::EngineFactory makeManager;
  // The real engine behind the window (null when a test gave one of its own).
  ZR_VisManager* Engine() const;
  std::vector<QString> questions;
  std::vector<QStringList> offers;
  // Every message box shown is answered with OK and its text kept here; a test may look at
  // the box first.
  std::vector<QString> messages;
  std::function<void(QMessageBox* box)> inspectMessage;

 private:
  std::unique_ptr<QTimer> m_pMessages;
  // A test that waits for a window that never comes fails instead of hanging: the modal
  // windows still open are closed.
  std::unique_ptr<QTimer> m_pWatchdog;
};
