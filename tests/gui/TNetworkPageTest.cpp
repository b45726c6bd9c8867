// The study browser's Network page and Received listing on recording sources: the form's
// checks (nothing is asked of the node while a field is wrong), the studies and their series
// as found, Retrieve with its progress and Cancel, the retrieved folder listed as series, and
// the store listed again when the receiver stored more.
#include "gui/TNetworkPage.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "gui/TStudyBrowser.h"
#include "tests/support/ZR_RecordingPacsSource.h"
#include "tests/support/ZR_RecordingStudySource.h"

namespace {
// A match with no series fields stands for a whole study. The retrieval test copies one and adds
// series fields to make a series-level match under the same study UID.
ZR_PacsSource::Match Study(const std::string& uid, const std::string& name) {
  ZR_PacsSource::Match m;
  m.studyUid = uid;
  m.patientName = name;
  m.patientId = "P1";
  m.date = "20120304";
  m.modality = "CT";
  m.images = 108;
  return m;
}

// `scan` and `pacs` are declared before `window` so that they exist when the window's initializer
// takes `scan`. The raw pointers stay with the test so it can set and read the recorders after the
// unique_ptrs give the objects to the window.
struct Browser {
  ZR_RecordingStudySource* scan = new ZR_RecordingStudySource;
  ZR_RecordingPacsSource* pacs = new ZR_RecordingPacsSource;
  TStudyBrowser window{std::unique_ptr<ZR_StudySource>(scan)};
  TNetworkPage* page = nullptr;
  Browser() {
    // The PACS source is handed over only after construction, and `page` is read after that.
    window.SetNetwork(std::unique_ptr<ZR_PacsSource>(pacs));
    page = window.Network();
    ZR_PacsSource::Local local;
    local.aeTitle = "VIEWER";
    // The order matters: index 0 (PACS1, move false) is the default node, which is why the cancel
    // test expects "PACS1". Index 1 (PACS2) is the node whose move flag is true.
    page->SetNodes({{"PACS1", "10.0.0.1", 104, false}, {"PACS2", "127.0.0.1", 4242, true}}, local);
  }
  // The running task ends with `state` (and `matches`, when given) as its last word.
  void End(ZR_PacsSource::State state, const std::vector<ZR_PacsSource::Match>* matches = nullptr) {
    // `running` is forced off whatever the caller passed, so the next poll sees the task as
    // finished.
    state.running = false;
    pacs->state = state;
    // `matchesChanged` is raised only when a list is given, so the page is told of new matches
    // only then.
    if (matches) {
      pacs->matches = *matches;
      pacs->matchesChanged = true;
    }
    // Refresh is the page's poll; the tests call it directly instead of waiting.
    page->Refresh();
  }
};
}  // namespace

TEST(NetworkPage, WrongFieldsAreNamedAndNothingIsAsked) {
  Browser b;
  // Building the Browser already passed the local AE title to the source through SetNodes.
  EXPECT_TRUE(b.pacs->Has(R"(SetLocal("VIEWER","",0))"));
  EXPECT_EQ(b.page->NodeBox()->count(), 2);
  // A 65-character ID must be refused as a Patient ID.
  const std::string longId(65, 'x');
  const struct {
    QLineEdit* edit;
    const char* text;
    const char* named;
  } cases[] = {{b.page->DateFromEdit(), "2012-13-01", "Study date"},
               {b.page->DateFromEdit(), "12.3.2012", "Study date"},
               {b.page->DateToEdit(), "2012030", "Study date"},
               {b.page->PatientNameEdit(), "Doe\\Jane", "Patient name"},
               {b.page->PatientIdEdit(), longId.c_str(), "Patient ID"},
               {b.page->ModalityEdit(), "CTMRPTUSXANMOTDX", nullptr},  // 16: allowed
               {b.page->AccessionEdit(), "12345678901234567", "Accession number"}};
  // Each case changes one field, tries a query, and clears the field again, so every case starts
  // from a valid form.
  for (const auto& c : cases) {
    c.edit->setText(c.text);
    const bool started = b.page->StartQuery();
    if (!c.named) {
      EXPECT_TRUE(started) << c.text;
      // The only valid case really starts a query. It has to be ended here, because the page takes
      // one task at a time and would refuse the next StartQuery.
      b.End({});
    } else {
      EXPECT_FALSE(started) << c.text;
      // The status text must begin with the label of the wrong field.
      EXPECT_TRUE(b.page->StatusLabel()->text().startsWith(c.named)) << b.page->StatusLabel()->text().toStdString();
    }
    c.edit->clear();
  }
  // A range that ends before it begins.
  b.page->DateFromEdit()->setText("2012-03-05");
  // One end of the range is written with dashes and the other as eight plain digits; both forms
  // are read, and only their order is wrong.
  b.page->DateToEdit()->setText("20120304");
  EXPECT_FALSE(b.page->StartQuery());
  EXPECT_NE(b.page->StatusLabel()->text().indexOf("ends before"), -1);
  size_t queries = 0;
  // `rfind(..., 0) == 0` is a prefix test. It counts the recorded calls that begin with
  // StartQuery, and the only one should come from the modality case.
  for (const std::string& call : b.pacs->calls) queries += call.rfind("StartQuery", 0) == 0 ? 1 : 0;
  EXPECT_EQ(queries, 1u) << "only the valid form was sent";

  // No node at all: said, and the Query button is off.
  b.page->SetNodes({}, {});
  EXPECT_FALSE(b.page->QueryButton()->isEnabled());
  EXPECT_FALSE(b.page->StartQuery());
  EXPECT_NE(b.page->StatusLabel()->text().indexOf("No PACS node"), -1);
}

TEST(NetworkPage, StudiesOpenToTheirSeriesAndARetrievedSeriesIsListed) {
  Browser b;
  // Index 1 picks PACS2, which is why `lastNode.move` is true below.
  b.page->NodeBox()->setCurrentIndex(1);
  // The padding spaces are trimmed before sending, giving "Doe*".
  b.page->PatientNameEdit()->setText(" Doe* ");
  b.page->DateFromEdit()->setText("2012-01-01");
  b.page->DateToEdit()->setText("20121231");
  b.page->ModalityEdit()->setText("CT");
  ASSERT_TRUE(b.page->StartQuery());
  EXPECT_EQ(b.pacs->lastNode.aeTitle, "PACS2");
  EXPECT_TRUE(b.pacs->lastNode.move);
  EXPECT_EQ(b.pacs->lastQuery.patientName, "Doe*");
  EXPECT_EQ(b.pacs->lastQuery.dateFrom, "20120101");
  EXPECT_EQ(b.pacs->lastQuery.dateTo, "20121231");
  EXPECT_EQ(b.pacs->lastQuery.modality, "CT");
  // An empty study UID makes this a study-level query.
  EXPECT_TRUE(b.pacs->lastQuery.studyUid.empty());
  EXPECT_FALSE(b.page->QueryButton()->isEnabled()) << "one task at a time";
  EXPECT_TRUE(b.page->CancelButton()->isEnabled());

  const std::vector<ZR_PacsSource::Match> studies = {Study("1.2.3", "Doe^Jane"), Study("1.2.4", "Doe^John")};
  ZR_PacsSource::State done;
  done.task = ZR_PacsSource::Task::Query;
  // A finished Query task with two matches fills two top-level rows.
  b.End(done, &studies);
  QTreeWidget* results = b.page->Results();
  ASSERT_EQ(results->topLevelItemCount(), 2);
  EXPECT_EQ(results->topLevelItem(1)->text(TNetworkPage::Patient), "Doe^John");
  // The eight-digit date is shown with dashes.
  EXPECT_EQ(results->topLevelItem(1)->text(TNetworkPage::Date), "2012-03-04");
  EXPECT_NE(b.page->StatusLabel()->text().indexOf("2 studies found"), -1);

  // Expanding a study asks for its series, listed under it.
  results->expandItem(results->topLevelItem(1));
  EXPECT_TRUE(b.pacs->Has(R"(StartQuery("PACS2","1.2.4"))"));
  ZR_PacsSource::Match series = Study("1.2.4", "Doe^John");
  series.seriesUid = "1.2.4.7";
  series.seriesNumber = "7";
  series.description = "Axial";
  const std::vector<ZR_PacsSource::Match> seriesList = {series};
  // The same `done` state is reused. The series list goes under the study that was expanded and
  // does not replace the top-level rows.
  b.End(done, &seriesList);
  ASSERT_EQ(results->topLevelItem(1)->childCount(), 1);
  // The text is built from "#", the series number, a space and the description.
  EXPECT_EQ(results->topLevelItem(1)->child(0)->text(TNetworkPage::Description), "#7 Axial");
  EXPECT_EQ(results->topLevelItemCount(), 2) << "the studies stay";

  // Retrieve the series: progress while it runs, then its folder listed on the Series page.
  results->setCurrentItem(results->topLevelItem(1)->child(0));
  ASSERT_TRUE(b.page->RetrieveButton()->isEnabled());
  b.page->RetrieveButton()->click();
  EXPECT_TRUE(b.pacs->Has(R"(StartRetrieve("PACS2","1.2.4","1.2.4.7"))"));
  // With 30 received and 70 remaining, the maximum is 30 + 70 = 100 and the value is 30.
  b.pacs->state.received = 30;
  b.pacs->state.remaining = 70;
  b.page->Refresh();
  EXPECT_EQ(b.page->Progress()->maximum(), 100);
  EXPECT_EQ(b.page->Progress()->value(), 30);
  EXPECT_NE(b.page->StatusLabel()->text().indexOf("30 images retrieved"), -1);
  EXPECT_FALSE(b.page->RetrieveButton()->isEnabled());
  ZR_PacsSource::State retrieved;
  retrieved.task = ZR_PacsSource::Task::Retrieve;
  retrieved.received = 100;
  retrieved.remaining = 0;
  // The retrieved folder is handed to the study source to list (its Start call), and the window
  // turns to page 0.
  retrieved.folders = {"/tmp/store/1.2.4/1.2.4.7"};
  b.End(retrieved);
  EXPECT_TRUE(b.scan->Has(R"(Start("/tmp/store/1.2.4/1.2.4.7"))"));
  EXPECT_EQ(b.window.Pages()->currentIndex(), 0) << "the Series page shows the retrieved series";
}

TEST(NetworkPage, CancelAndFailedRetrievalsListNothing) {
  Browser b;
  // Only the patient ID is set, so the default node PACS1 is asked.
  b.page->PatientIdEdit()->setText("P1");
  ASSERT_TRUE(b.page->StartQuery());
  const std::vector<ZR_PacsSource::Match> studies = {Study("1.2.3", "Doe^Jane")};
  ZR_PacsSource::State done;
  done.task = ZR_PacsSource::Task::Query;
  b.End(done, &studies);
  // A top-level study row is selected, so the retrieve names no series: the third argument is
  // empty.
  b.page->Results()->setCurrentItem(b.page->Results()->topLevelItem(0));
  // The first round is cancelled and the second fails. The second RetrieveSelected can start only
  // because End finished the first round.
  for (const bool cancel : {true, false}) {
    ASSERT_TRUE(b.page->RetrieveSelected());
    EXPECT_TRUE(b.pacs->Has(R"(StartRetrieve("PACS1","1.2.3",""))"));
    ZR_PacsSource::State end;
    end.task = ZR_PacsSource::Task::Retrieve;
    end.received = 5;
    if (cancel) {
      b.page->CancelButton()->click();
      EXPECT_TRUE(b.pacs->Has("Cancel()"));
      end.cancelled = true;
    } else {
      // The error text reaches the status label, where the test looks for its status code.
      end.error = "TESTPACS@127.0.0.1:4242: C-GET failed, status A702";
    }
    b.End(end);
    EXPECT_NE(b.page->StatusLabel()->text().indexOf(cancel ? "cancelled" : "A702"), -1)
        << b.page->StatusLabel()->text().toStdString();
  }
  // Neither a cancel nor a failure leads to any call on the study source.
  EXPECT_TRUE(b.scan->calls.empty()) << "nothing listed after a cancel or a failure";
}

TEST(StudyBrowser, ReceivedListsTheStoreAgainWhenTheReceiverStoredMore) {
  Browser b;
  // `stored` is captured by reference, so changing it changes what the window's counter returns.
  int32_t stored = 3;
  const std::string root = ::testing::TempDir() + "lmx-received-store";
  b.window.SetStore(root, [&stored] { return stored; });
  ASSERT_TRUE(b.window.ReceivedButton()->isEnabled());
  b.window.ReceivedButton()->click();
  EXPECT_TRUE(b.scan->Has("Start(\"" + root + "\")"));
  EXPECT_TRUE(b.window.IsListingStore());
  EXPECT_NE(b.window.windowTitle().indexOf("Received"), -1);
  // The listing is marked as finished and polled, so the window knows it has ended before
  // CheckStore runs.
  b.scan->state.running = false;
  b.window.Refresh();
  b.scan->calls.clear();
  // The count is still 3, the same as when the store was listed, so nothing is started.
  b.window.CheckStore();
  EXPECT_TRUE(b.scan->calls.empty()) << "nothing new: no new listing";
  // Going from 3 to 5 makes CheckStore list the store root again.
  stored = 5;
  b.window.CheckStore();
  EXPECT_TRUE(b.scan->Has("Start(\"" + root + "\")"));
  // Another folder listed: the receiver's count no longer matters.
  b.scan->state.running = false;
  b.window.Refresh();
  // Once a different folder is listed, the window is no longer on the store, so a change from 5 to
  // 9 starts nothing.
  b.window.Scan("/cd");
  b.scan->state.running = false;
  b.window.Refresh();
  b.scan->calls.clear();
  stored = 9;
  b.window.CheckStore();
  EXPECT_TRUE(b.scan->calls.empty());
}
