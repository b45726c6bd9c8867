// The study browser's network sources against real peers on loopback: the PACS source queries
// and retrieves from Orthanc (progress while it runs, a cancel that leaves only whole files,
// C-MOVE through a receiver run for the transfer), and what DCMTK's storescu sends to the
// viewer's receiver is listed from the store as a series that loads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "manager/ZR_NetStudyReceiver.h"
#include "manager/ZR_PacsQuerySource.h"
#include "manager/ZR_StudyScanSource.h"
#include "tests/net/ZR_PeerProcess.h"
#include "tests/net/ZR_SentFileCheck.h"
#include "tests/net/ZR_TestPacs.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
// The viewer's AE title, given both to the test PACS and to the source's local settings, so a move
// is addressed back to this side.
constexpr const char* kOwnAe = "LMXVIEW";

// Polls until the task ends (or two minutes pass); `each` sees every state while it runs.
template <typename Each>
ZR_PacsSource::State Finish(ZR_PacsSource& source, std::vector<ZR_PacsSource::Match>& matches, Each each) {
  ZR_PacsSource::State state;
  // The deadline bounds a hung task. If it passes while the task still runs, the loop stops and
  // the expectation below records the failure.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)source.Poll(matches, state);
    // `each` sees only states that are still running, never the final one returned.
    if (state.running) each(state);
  } while (state.running && std::chrono::steady_clock::now() < until);
  // EXPECT rather than ASSERT, so the caller still gets the last state to check.
  EXPECT_FALSE(state.running);
  return state;
}
ZR_PacsSource::State Finish(ZR_PacsSource& source, std::vector<ZR_PacsSource::Match>& matches) {
  return Finish(source, matches, [](const ZR_PacsSource::State&) {});
}

// Unlike Finish, this does not expect the scan to have ended; it returns whatever rows the last
// poll gave once the scan stops or the minute runs out.
std::vector<ZR_StudySource::Row> Scan(ZR_StudyScanSource& scan, const std::string& path) {
  scan.Start(path);
  std::vector<ZR_StudySource::Row> rows;
  ZR_StudySource::State state;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)scan.Poll(rows, state);
  } while (state.running && std::chrono::steady_clock::now() < until);
  return rows;
}

class NetworkSource : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port is picked before the PACS starts, because the PACS is told it as the viewer's move
    // destination.
    movePort = ZR_PeerProcess::FreePort();
    std::string why;
    const ZR_TestPacs::Outcome outcome = pacs.Start(kOwnAe, movePort, why);
    // A missing PACS skips the test; any other outcome that is not Running fails it.
    if (outcome == ZR_TestPacs::Outcome::Missing) GTEST_SKIP() << why;
    ASSERT_EQ(outcome, ZR_TestPacs::Outcome::Running) << why;
    // The last field is false, so retrievals do not use C-MOVE unless a test sets node.move.
    node = {ZR_TestPacs::kAe, "127.0.0.1", pacs.Port(), false};
    root = ZR_TestData::ScratchDir("store");
    ZR_PacsSource::Local local;
    local.aeTitle = kOwnAe;
    local.storeRoot = root.string();
    local.movePort = movePort;
    source.SetLocal(local);
  }
  // Every file under the store's series folders is one that was sent, whole.
  size_t ExpectWholeFiles() {
    // Counts only files that were sent and compared. A file the PACS never sent is reported and
    // skipped, which also avoids the throwing at() below.
    size_t n = 0;
    for (const fs::path& f : ZR_SentFileCheck::Files(root)) {
      EXPECT_EQ(f.parent_path().filename(), pacs.SeriesUid()) << f << " is not where a series' files go";
      const std::string uid = ZR_SentFileCheck::Read(f).sopInstance;
      if (!pacs.Sent().count(uid)) {
        ADD_FAILURE() << f << " was not sent";
        continue;
      }
      // An empty result from Differences means the stored file matches what was sent.
      EXPECT_EQ(ZR_SentFileCheck::Differences(pacs.Sent().at(uid), f), "");
      ++n;
    }
    return n;
  }

  ZR_TestPacs pacs;
  uint16_t movePort = 0;
  ZR_PacsSource::Node node;
  fs::path root;
  ZR_PacsQuerySource source;
};
}  // namespace

TEST_F(NetworkSource, QueriesFindTheSampleStudyAndItsSeries) {
  const struct {
    const char* what;
    ZR_PacsSource::Query query;
    size_t matches;
  } cases[] = {{"everything", {}, 1},
               {"name wildcard", {"Sample*", "", "", "", "", "", ""}, 1},
               {"other name", {"Nobody*", "", "", "", "", "", ""}, 0},
               {"id wildcard and modality", {"", "LMX000?", "", "", "CT", "", ""}, 1},
               {"date range around it", {"", "", "20120101", "20121231", "", "", ""}, 1},
               {"date range before it", {"", "", "19900101", "19901231", "", "", ""}, 0},
               {"from a date on", {"", "", "20000101", "", "", "", ""}, 1},
               {"other modality", {"", "", "", "", "MR", "", ""}, 0}};
  // One source serves every case in turn; each query runs to its end before the next starts.
  // Study-level matches carry no series UID.
  for (const auto& c : cases) {
    source.StartQuery(node, c.query);
    std::vector<ZR_PacsSource::Match> matches;
    const ZR_PacsSource::State state = Finish(source, matches);
    EXPECT_EQ(state.error, "") << c.what;
    ASSERT_EQ(matches.size(), c.matches) << c.what;
    if (c.matches) {
      EXPECT_EQ(matches[0].studyUid, pacs.StudyUid());
      EXPECT_EQ(matches[0].seriesUid, "");
      EXPECT_EQ(matches[0].images, 108);
    }
  }
  // Setting only the study UID asks for that study's series instead of studies.
  ZR_PacsSource::Query series;
  series.studyUid = pacs.StudyUid();
  source.StartQuery(node, series);
  std::vector<ZR_PacsSource::Match> matches;
  EXPECT_EQ(Finish(source, matches).error, "");
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].seriesUid, pacs.SeriesUid());
  EXPECT_EQ(matches[0].modality, "CT");
  EXPECT_EQ(matches[0].images, 108);

  // A node nobody answers at: the query ends with an error naming it.
  source.StartQuery({"NOBODY", "127.0.0.1", ZR_PeerProcess::FreePort(), false}, {});
  const ZR_PacsSource::State failed = Finish(source, matches);
  EXPECT_NE(failed.error.find("NOBODY@127.0.0.1"), std::string::npos) << failed.error;
  // The earlier series match must be gone after the failed query.
  EXPECT_TRUE(matches.empty());
}

TEST_F(NetworkSource, RetrievalShowsItsProgressAndTheStoredSeriesLoadsFromTheStore) {
  // An empty series UID retrieves the whole study.
  source.StartRetrieve(node, pacs.StudyUid(), "");
  std::vector<ZR_PacsSource::Match> matches;
  int32_t partway = 0;
  const ZR_PacsSource::State state = Finish(source, matches, [&](const ZR_PacsSource::State& s) {
    // Only a count strictly between 0 and 108 counts, which proves progress was reported while the
    // transfer ran, not just at its end.
    if (s.received > 0 && s.received < 108) partway = s.received;
  });
  EXPECT_EQ(state.error, "");
  EXPECT_GT(partway, 0) << "no progress was seen while the retrieval ran";
  EXPECT_EQ(state.received, 108);
  EXPECT_EQ(state.failed, 0);
  // The study's single series lands in one folder, root/study/series.
  EXPECT_EQ(state.folders, std::vector<std::string>{(root / pacs.StudyUid() / pacs.SeriesUid()).string()});
  EXPECT_EQ(ExpectWholeFiles(), 108u);
  // The series as the browser lists the store: one loadable row of every image.
  ZR_StudyScanSource scan;
  // The scan starts from the folder the retrieval reported.
  const std::vector<ZR_StudySource::Row> rows = Scan(scan, state.folders.front());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].loadable) << rows[0].reason;
  EXPECT_EQ(rows[0].images, 108);
  EXPECT_EQ(scan.Files(0).size(), 108u);
}

TEST_F(NetworkSource, CancelStopsTheRetrievalAndLeavesOnlyWholeFiles) {
  source.StartRetrieve(node, pacs.StudyUid(), pacs.SeriesUid());
  std::vector<ZR_PacsSource::Match> matches;
  const ZR_PacsSource::State state = Finish(source, matches, [&](const ZR_PacsSource::State& s) {
    // Cancel may be called on several polls until the task reports that it has stopped.
    if (s.received >= 5) source.Cancel();
  });
  EXPECT_TRUE(state.cancelled);
  EXPECT_EQ(state.error, "");
  EXPECT_GE(state.received, 5);
  EXPECT_LT(state.received, 108) << "the cancel did not stop the retrieval";
  // The cancel may cut a transfer short, but every counted file must be whole and in place.
  EXPECT_EQ(ExpectWholeFiles(), static_cast<size_t>(state.received));
  // The store's `.incoming` folder must be left empty after the cancel.
  EXPECT_TRUE(fs::is_empty(root / ".incoming"));
}

TEST_F(NetworkSource, MoveSendsThroughAReceiverRunForTheTransfer) {
  // The PACS now sends the images by C-MOVE to movePort instead of returning them on the query's
  // association.
  node.move = true;
  source.StartRetrieve(node, pacs.StudyUid(), "");
  std::vector<ZR_PacsSource::Match> matches;
  const ZR_PacsSource::State state = Finish(source, matches);
  EXPECT_EQ(state.error, "");
  EXPECT_EQ(state.received, 108);
  EXPECT_EQ(state.folders, std::vector<std::string>{(root / pacs.StudyUid() / pacs.SeriesUid()).string()});
  EXPECT_EQ(ExpectWholeFiles(), 108u);
  // Its port is free again: the receiver ran for the transfer only.
  EXPECT_FALSE(ZR_PeerProcess::WaitForPort(movePort, 100));
}

TEST(ReceivedSource, AStudySentByStorescuIsListedFromTheStoreAndLoads) {
  // The test is skipped when the tool or the sample study is not available.
  LMX_REQUIRE_TOOL("storescu");
  LMX_REQUIRE_DATA(study, ZR_TestPacs::kStudy);
  const fs::path root = ZR_TestData::ScratchDir("received");
  ZR_NetStudyReceiver receiver;
  ZR_StudyReceiver::Config config;
  config.aeTitle = "VIEWER";
  // Port 0 lets the receiver pick a port, which is read back through Port() for storescu.
  config.port = 0;
  config.storeRoot = root.string();
  std::string error;
  ASSERT_TRUE(receiver.Start(config, error)) << error;
  EXPECT_EQ(receiver.StoreRoot(), root.string());
  // +sd makes storescu scan the study directory, and -aec gives the receiver's AE title. The
  // single quotes keep the path whole for the shell.
  const ZR_ExternalTool::Run sent = ZR_ExternalTool::Execute("storescu +sd -aec VIEWER 127.0.0.1 " +
                                                             std::to_string(receiver.Port()) + " '" +
                                                             study.string() + "'");
  ASSERT_EQ(sent.status, 0) << sent.output;
  EXPECT_EQ(receiver.StoredCount(), 108);
  ZR_StudyScanSource scan;
  const std::vector<ZR_StudySource::Row> rows = Scan(scan, root.string());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].loadable) << rows[0].reason;
  EXPECT_EQ(rows[0].images, 108);
  // rfind(prefix, 0) == 0 is a starts-with test: every listed file must lie under the store root.
  for (const std::string& f : scan.Files(0)) EXPECT_EQ(f.rfind(root.string() + "/", 0), 0u) << f;
  receiver.Stop();
  EXPECT_FALSE(receiver.Running());
}
