// The Studies window on the recording source: rows as polled (the list filling while the
// scan runs, the selection following its series), greyed refusals with their reason, the
// thumbnail, sorting, the filter, Open and Cancel.
#include "gui/TStudyBrowser.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "tests/support/ZR_RecordingStudySource.h"

namespace {
// An empty reason makes the row loadable; any reason makes it a refused row.
ZR_StudySource::Row Series(const std::string& number, const std::string& description, int32_t images,
                           const std::string& reason = "") {
  ZR_StudySource::Row r;
  r.patientName = "Doe^Jane";
  r.patientId = "P1";
  r.studyDate = "20260101";
  r.modality = "CT";
  r.seriesNumber = number;
  r.seriesDescription = description;
  r.images = images;
  r.rows = r.columns = 512;
  r.sliceThickness = 1.25;
  r.loadable = reason.empty();
  r.reason = reason;
  return r;
}

// `source` is declared before `window`, which takes ownership of it when it is built.
struct Browser {
  ZR_RecordingStudySource* source = new ZR_RecordingStudySource;
  TStudyBrowser window{std::unique_ptr<ZR_StudySource>(source)};
  // `Cell` and `Rows` read the table's model, which the view sorts and filters. Their row numbers
  // are view rows, not source rows.
  QString Cell(int row, int column) const { return window.Table()->model()->index(row, column).data().toString(); }
  int Rows() const { return window.Table()->model()->rowCount(); }
};
}  // namespace

TEST(StudyBrowser, TheListFillsAsTheScanGoesAndTheSelectionFollowsItsSeries) {
  Browser b;
  b.window.Scan("/cd");
  // If the check fails, the first recorded call is printed.
  EXPECT_TRUE(b.source->Has(R"(Start("/cd"))")) << b.source->calls.front();
  EXPECT_TRUE(b.window.CancelButton()->isEnabled());

  b.source->rows = {Series("2", "Axial", 40)};
  // The fields are positional. Checked against the assertions: first comes files read (256),
  // second the total (600), third running, fifth the count left out, and sixth the error text.
  b.source->state = {256, 600, true, false, 0, "", ""};
  b.source->rowsChanged = true;
  b.window.Refresh();
  ASSERT_EQ(b.Rows(), 1);
  EXPECT_EQ(b.window.Progress()->value(), 256);
  EXPECT_EQ(b.window.Progress()->maximum(), 600);
  EXPECT_NE(b.window.StatusLabel()->text().indexOf("256 of 600 files read"), -1);
  // Selects "Axial" so that the next poll can show whether the selection follows it.
  b.window.SelectRow(0);

  // More files: a series before it, and a refused one; the selection stays on "Axial".
  b.source->rows = {Series("1", "Scout", 3, "fewer than 10 images"), Series("2", "Axial", 120),
                    Series("3", "Report", 1, "not an image (SR)")};
  // The scan has stopped, with 2 files left out.
  b.source->state = {600, 600, false, false, 2, "", ""};
  b.source->rowsChanged = true;
  int ended = 0;
  // The callback is set before the polls so that it can count them.
  b.window.onScanEnded = [&] { ++ended; };
  b.window.Refresh();
  // A second poll of the same finished state must not call onScanEnded again, so `ended` stays 1.
  b.window.Refresh();
  EXPECT_EQ(ended, 1);
  ASSERT_EQ(b.Rows(), 3);
  EXPECT_FALSE(b.window.CancelButton()->isEnabled());
  EXPECT_EQ(b.window.LoadableCount(), 1);
  EXPECT_NE(b.window.StatusLabel()->text().indexOf("3 series (1 loadable) in 600 files, 2 left out"), -1)
      << b.window.StatusLabel()->text().toStdString();
  // "Scout" now comes before "Axial", yet the single selected row is still the one showing
  // "Axial".
  const QModelIndexList picked = b.window.Table()->selectionModel()->selectedRows();
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(b.Cell(picked.front().row(), TStudyBrowser::Description), "Axial");

  // The columns as the row says them; refusals greyed, with the reason.
  EXPECT_EQ(b.Cell(1, TStudyBrowser::StudyDate), "2026-01-01");
  // The matrix is shown as rows × columns.
  EXPECT_EQ(b.Cell(1, TStudyBrowser::Matrix), "512 × 512");
  EXPECT_EQ(b.Cell(1, TStudyBrowser::Thickness), "1.25 mm");
  EXPECT_EQ(b.Cell(0, TStudyBrowser::Status), "cannot be loaded: fewer than 10 images");
  const QModelIndex refused = b.window.Table()->model()->index(0, TStudyBrowser::Patient);
  const QModelIndex taken = b.window.Table()->model()->index(1, TStudyBrowser::Patient);
  // Refused rows are drawn in a different foreground colour from loadable ones.
  EXPECT_NE(refused.data(Qt::ForegroundRole), taken.data(Qt::ForegroundRole));
  EXPECT_NE(refused.data(Qt::ToolTipRole).toString().indexOf("fewer than 10 images"), -1);
}

TEST(StudyBrowser, SortingFilteringThumbnailAndOpen) {
  Browser b;
  b.window.Scan("/cd");
  b.source->rows = {Series("10", "Late", 30), Series("9", "Early", 300), Series("11", "Scout", 2, "fewer than 10 images")};
  b.source->state = {332, 332, false, false, 0, "", ""};
  b.source->rowsChanged = true;
  b.window.Refresh();
  // Series numbers and image counts sort as numbers.
  b.window.Table()->sortByColumn(TStudyBrowser::Series, Qt::AscendingOrder);
  EXPECT_EQ((QStringList{b.Cell(0, TStudyBrowser::Series), b.Cell(1, TStudyBrowser::Series), b.Cell(2, TStudyBrowser::Series)}),
            (QStringList{"9", "10", "11"}));
  b.window.Table()->sortByColumn(TStudyBrowser::Images, Qt::DescendingOrder);
  EXPECT_EQ(b.Cell(0, TStudyBrowser::Images), "300");
  // Any text of a row, in any case.
  b.window.FilterEdit()->setText("lAtE");
  ASSERT_EQ(b.Rows(), 1);
  EXPECT_EQ(b.Cell(0, TStudyBrowser::Description), "Late");
  b.window.FilterEdit()->clear();
  ASSERT_EQ(b.Rows(), 3);

  // The thumbnail is the source's picture of the selected row (row 0 of the source: "Late").
  b.source->picture = {2, 1, {0, 255}};
  std::vector<std::vector<std::string>> opened;
  b.window.onOpen = [&](const std::vector<std::string>& files) {
    opened.push_back(files);
    return true;
  };
  // Source row 0 is "Late", the first row given to the source.
  b.source->files[0] = {"/cd/a", "/cd/b"};
  int late = -1, scout = -1;
  // Sorting has moved the rows, so the view rows of "Late" and "Scout" are found by their
  // description.
  for (int r = 0; r < 3; ++r) {
    if (b.Cell(r, TStudyBrowser::Description) == "Late") late = r;
    if (b.Cell(r, TStudyBrowser::Description) == "Scout") scout = r;
  }
  b.window.SelectRow(scout);
  // On a refused row, Open is greyed and OpenSelected returns false without calling onOpen.
  EXPECT_FALSE(b.window.OpenButton()->isEnabled());
  EXPECT_FALSE(b.window.OpenSelected());
  EXPECT_TRUE(opened.empty());
  b.window.SelectRow(late);
  // The thumbnail is asked for by source row 0, not by the row's place in the sorted view.
  EXPECT_TRUE(b.source->Has("Thumbnail(0,160)"));
  const QImage shown = b.window.ThumbnailLabel()->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(2, 1));
  EXPECT_EQ(qGray(shown.pixel(0, 0)), 0);
  EXPECT_EQ(qGray(shown.pixel(1, 0)), 255);
  ASSERT_TRUE(b.window.OpenButton()->isEnabled());
  b.window.show();
  // Because onOpen returns true, the window closes after the load.
  b.window.OpenButton()->click();
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"/cd/a", "/cd/b"}}));
  EXPECT_FALSE(b.window.isVisible());  // closed after the load
}

TEST(StudyBrowser, CancelStopsTheScanAndClosingAScanningWindowStopsItToo) {
  Browser b;
  b.window.Scan("/cd");
  // Cancel is passed on to the source, and the next poll shows "cancelled".
  b.window.CancelButton()->click();
  EXPECT_TRUE(b.source->Has("Cancel()"));
  b.window.Refresh();
  EXPECT_NE(b.window.StatusLabel()->text().indexOf("cancelled"), -1);
  b.source->calls.clear();
  b.window.Scan("/other");
  b.window.show();
  // Closing the window while a scan runs also cancels the scan.
  b.window.close();
  EXPECT_TRUE(b.source->Has("Cancel()"));

  // A path that cannot be scanned says so.
  b.window.Scan("/nowhere");
  // The error in the sixth field becomes the whole status text, word for word.
  b.source->state = {0, 0, false, false, 0, "/nowhere: No such file or directory", ""};
  b.window.Refresh();
  EXPECT_EQ(b.window.StatusLabel()->text(), "/nowhere: No such file or directory");
}
