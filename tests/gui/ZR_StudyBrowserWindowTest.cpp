// The "Studies" browser in the real window: a folder of two series listed, the second one
// picked and loaded through the preview, its slices those of the series read directly; a
// folder handed over by another process opens the browser there.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <set>
#include <unistd.h>

#include "core/ZR_HandoverClient.h"
#include "core/ZR_HandoverFrame.h"
#include "dicom/ZR_DicomReader.h"
#include "dicom/ZR_DicomVolume.h"
#include "gui/TStudyBrowser.h"
#include "gui/TVolumePreview.h"
#include "manager/ZR_VisManager.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
// Both sample series under one folder with a space and non-ASCII letters in its name, each in
// a folder of its own, as links to the files.
fs::path TwoSeries(const fs::path& mr, const fs::path& ct) {
  const fs::path dir = ZR_TestData::ScratchDir("study-browser") / "two séries";
  fs::remove_all(dir);
  for (const auto& [from, to] : {std::pair{mr, dir / "MR 1"}, std::pair{ct, dir / "CT 2"}}) {
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from))
      if (e.is_regular_file()) fs::create_symlink(e.path(), to / e.path().filename());
  }
  return dir;
}

class StudyBrowser : public ZR_AppTestFixture {
 protected:
  // Waits for the browser to exist and its scan to end.
  TStudyBrowser* ScanEnded() {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->StudyBrowser() && !window->StudyBrowser()->IsScanning(); }, 60000));
    Settle(50);
    return window->StudyBrowser();
  }
  static QString Cell(TStudyBrowser* b, int row, int column) {
    return b->Table()->model()->index(row, column).data().toString();
  }
};
}  // namespace

TEST_F(StudyBrowser, ATwoSeriesFolderListsBothAndTheSecondLoadsAsReadDirectly) {
  LMX_REQUIRE_DATA(mr, "series/mr-brain-20");
  LMX_REQUIRE_DATA(ct, "series/ct-head-108");
  const fs::path dir = TwoSeries(mr, ct);
  Start();
  window->BrowseStudies(dir.string(), true);
  TStudyBrowser* browser = ScanEnded();
  ASSERT_NE(browser, nullptr);
  // Two loadable series: the browser shows them instead of loading one.
  EXPECT_TRUE(browser->isVisible());
  EXPECT_FALSE(window->Manager()->IsVolumeLoaded());
  QAbstractItemModel* model = browser->Table()->model();
  ASSERT_EQ(model->rowCount(), 2);
  std::set<QString> counts{Cell(browser, 0, TStudyBrowser::Images), Cell(browser, 1, TStudyBrowser::Images)};
  EXPECT_EQ(counts, (std::set<QString>{"20", "108"}));
  EXPECT_NE(browser->StatusLabel()->text().indexOf("2 series (2 loadable)"), -1) << browser->StatusLabel()->text().toStdString();

  // Sorting by image count puts the 108 images second; the filter keeps only what matches.
  browser->Table()->sortByColumn(TStudyBrowser::Images, Qt::AscendingOrder);
  EXPECT_EQ(Cell(browser, 1, TStudyBrowser::Images), "108");
  browser->FilterEdit()->setText("no such text");
  EXPECT_EQ(model->rowCount(), 0);
  browser->FilterEdit()->clear();
  ASSERT_EQ(model->rowCount(), 2);

  // The second series selected: its middle image as the thumbnail, "Open" enabled.
  browser->SelectRow(1);
  ASSERT_TRUE(browser->OpenButton()->isEnabled());
  const QPixmap thumb = browser->ThumbnailLabel()->pixmap();
  ASSERT_FALSE(thumb.isNull());
  EXPECT_LE(std::max(thumb.width(), thumb.height()), TStudyBrowser::kThumbnailSize);
  const QImage grey = thumb.toImage();
  int darkest = 255, brightest = 0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      darkest = std::min(darkest, qGray(grey.pixel(x, y)));
      brightest = std::max(brightest, qGray(grey.pixel(x, y)));
    }
  EXPECT_EQ(darkest, 0);  // stretched over the whole grey range
  EXPECT_EQ(brightest, 255);

  WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
  browser->OpenButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 120000));
  EXPECT_FALSE(browser->isVisible());

  // The CT folder read directly by our reader: the same slices.
  ZR_DicomVolume expected;
  ZR_DicomReader reader;
  ASSERT_EQ(reader.ReadSeries(FilesOf(ct.string()), expected), VR_OK) << reader.LastError();
  const ZR_DicomVolume* got = window->Manager()->GetVolume();
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->m_nSliceCount, expected.m_nSliceCount);
  EXPECT_EQ(got->m_nWidth, expected.m_nWidth);
  EXPECT_EQ(got->m_nHeight, expected.m_nHeight);
  for (int32_t k = 0; k < expected.m_nSliceCount; ++k)
    ASSERT_EQ(std::memcmp(got->Slice(k), expected.Slice(k), expected.SliceValues() * sizeof(uint16_t)), 0) << k;
}

TEST_F(StudyBrowser, OneLoadableSeriesGoesStraightToThePreviewAndRefusedFilesAreGreyedWithTheirReason) {
  LMX_REQUIRE_DATA(mr, "series/mr-brain-20");
  const fs::path dir = ZR_TestData::ScratchDir("study-browser") / "one";
  fs::remove_all(dir);
  fs::create_directories(dir / "few");
  for (const fs::directory_entry& e : fs::directory_iterator(mr))
    fs::create_symlink(e.path(), dir / e.path().filename());
  Start();
  bool previewed = false;
  WhenDialogAppears<TVolumePreview>([&](TVolumePreview* preview) {
    previewed = true;
    preview->LoadButton()->click();
  });
  window->BrowseStudies(dir.string(), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 120000));
  EXPECT_TRUE(previewed);
  EXPECT_EQ(window->Manager()->GetVolume()->m_nSliceCount, 20);
  EXPECT_FALSE(window->StudyBrowser()->isVisible());

  // "Open Folder" always lists: three images of the series alone cannot be loaded.
  int k = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(mr))
    if (k++ < 3) fs::create_symlink(e.path(), dir / "few" / e.path().filename());
  window->BrowseStudies((dir / "few").string(), false);
  TStudyBrowser* browser = ScanEnded();
  EXPECT_TRUE(browser->isVisible());
  ASSERT_EQ(browser->Table()->model()->rowCount(), 1);
  EXPECT_NE(Cell(browser, 0, TStudyBrowser::Status).indexOf("fewer than 10 images"), -1)
      << Cell(browser, 0, TStudyBrowser::Status).toStdString();
  browser->SelectRow(0);
  EXPECT_FALSE(browser->OpenButton()->isEnabled());
  EXPECT_FALSE(browser->OpenSelected());
  browser->close();
}

// A second `lumetra DIR` on a folder of two series hands the folder over (the running viewer
// lists it); paths that are no folder or DICOMDIR are refused.
TEST_F(StudyBrowser, AFolderHandedOverOpensTheBrowserAndOtherPathsAreRefused) {
  LMX_REQUIRE_DATA(mr, "series/mr-brain-20");
  LMX_REQUIRE_DATA(ct, "series/ct-head-108");
  const fs::path dir = TwoSeries(mr, ct);
  const std::string folder = "/tmp/lmx-browse-test-" + std::to_string(getpid());
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  const std::string socketPath = folder + "/lumetra/handover";  // where the programs look
  Start();
  ASSERT_TRUE(window->StartHandoverServer(socketPath));
  auto send = [&](const std::string& path) {
    auto done = std::async(std::launch::async, [&] {
      ZR_HandoverClient client;
      std::string why;
      uint8_t status = 255;
      if (!client.Connect(socketPath, why)) return -1;
      if (!client.Send(ZR_HandoverFrame::kBrowse, std::vector<uint8_t>(path.begin(), path.end()), status, why))
        return -2;
      return static_cast<int>(status);
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return done.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 60000));
    return done.get();
  };
  EXPECT_EQ(send((dir / "MR 1" / "no such").string()), ZR_HandoverFrame::kRefused);
  EXPECT_EQ(send(FilesOf(mr.string()).front()), ZR_HandoverFrame::kRefused);  // an image
  EXPECT_EQ(window->StudyBrowser(), nullptr);

  QProcess sender;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder));
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  sender.setProcessEnvironment(environment);
  sender.start(QString(LMX_BINARY_DIR) + "/app/lumetra", {QString::fromStdString(dir.string())});
  ASSERT_TRUE(sender.waitForStarted(20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sender.state() == QProcess::NotRunning; }, 120000));
  const QString said = sender.readAllStandardOutput() + sender.readAllStandardError();
  EXPECT_EQ(sender.exitCode(), 0) << said.toStdString();
  TStudyBrowser* browser = ScanEnded();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->isVisible());
  EXPECT_EQ(browser->Table()->model()->rowCount(), 2);
  EXPECT_FALSE(window->Manager()->IsVolumeLoaded());
  browser->close();
  window.reset();
  fs::remove_all(folder);
}
