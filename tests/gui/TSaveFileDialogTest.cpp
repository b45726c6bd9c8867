// The save dialog opens where the last file of its kind went, each kind on its own, and a
// cancelled dialog changes nothing.
#include "gui/TSaveFileDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <filesystem>

#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_TestData.h"

namespace {
// Asks once for `kind`; `answer` is the file chosen ("" cancels). Returns the folder the
// dialog opened in.
std::string AskOnce(TSaveFileDialog::Kind kind, const QString& answer, bool* accepted) {
  QString opened;
  WhenDialogAppears<QFileDialog>([&](QFileDialog* dialog) {
    opened = QDir(dialog->directory()).absolutePath();
    if (answer.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->selectFile(answer);
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  });
  QString name;
  int filter = -1;
  *accepted = TSaveFileDialog::Ask(nullptr, kind, "Save", "Dlg_Test", {"JPEG (*.jpg)", "BMP (*.bmp)"}, {}, &name,
                                   &filter);
  if (*accepted) {
    EXPECT_EQ(name, answer);
  }
  return opened.toStdString();
}
}  // namespace

TEST(SaveDialog, EachKindOfFileOpensWhereTheLastOfItsKindWent) {
  TSaveFileDialog::ForgetFolders();
  const auto root = ZR_TestData::ScratchDir("save-folders");
  const std::string pictures = (root / "pictures").string();
  const std::string series = (root / "series").string();
  const std::string home = QDir::homePath().toStdString();
  std::filesystem::create_directories(pictures);
  std::filesystem::create_directories(series);
  const auto in = [](const std::string& folder, const char* name) {
    return QString::fromStdString(folder + "/" + name);
  };
  bool accepted = false;

  // Before any file of a kind: the user's home.
  EXPECT_EQ(AskOnce(TSaveFileDialog::Picture, in(pictures, "one.jpg"), &accepted), home);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(TSaveFileDialog::LastFolder(TSaveFileDialog::Picture).toStdString(), pictures);
  EXPECT_EQ(AskOnce(TSaveFileDialog::Series, in(series, "cut.jpg"), &accepted), home);
  ASSERT_TRUE(accepted);

  // Each kind goes back to its own folder; a kind not used yet is not led to another's.
  EXPECT_EQ(AskOnce(TSaveFileDialog::Picture, in(pictures, "two.jpg"), &accepted), pictures);
  EXPECT_EQ(AskOnce(TSaveFileDialog::Series, {}, &accepted), series);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(AskOnce(TSaveFileDialog::Movie, {}, &accepted), home);
  // Cancelling kept the folder.
  EXPECT_EQ(TSaveFileDialog::LastFolder(TSaveFileDialog::Series).toStdString(), series);
  EXPECT_TRUE(TSaveFileDialog::LastFolder(TSaveFileDialog::Movie).isEmpty());

  // A folder that has gone since is not offered.
  std::filesystem::remove_all(series);
  EXPECT_EQ(AskOnce(TSaveFileDialog::Series, {}, &accepted), home);
  TSaveFileDialog::ForgetFolders();
}
