// Query/retrieve against a real PACS: Orthanc, started by each test in a folder of its own on a
// free loopback port and filled with the sample study by DCMTK's storescu.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "net/ZR_InstanceStore.h"
#include "net/ZR_NetLog.h"
#include "net/ZR_PacsClient.h"
#include "net/ZR_StoreServer.h"
#include "tests/net/ZR_PeerProcess.h"
#include "tests/net/ZR_SentFileCheck.h"
#include "tests/net/ZR_TestPacs.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
// Our AE title is the one the PACS is started with below, so that a C-MOVE to it can reach our
// receiver.
constexpr const char* kPacsAe = ZR_TestPacs::kAe;
constexpr const char* kOwnAe = "LMXTEST";

class Pacs : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_NetLog::QuietToolkit();
    // The move port is chosen before the PACS starts, because the PACS is told where to send moved
    // instances. MoveSendsTheStudyToOurReceiver listens on it.
    movePort = ZR_PeerProcess::FreePort();
    std::string why;
    const ZR_TestPacs::Outcome outcome = pacs.Start(kOwnAe, movePort, why);
    // A missing PACS skips the test, since GTEST_SKIP in SetUp also skips the body. Any other
    // outcome that is not Running fails it.
    if (outcome == ZR_TestPacs::Outcome::Missing) GTEST_SKIP() << why;
    ASSERT_EQ(outcome, ZR_TestPacs::Outcome::Running) << why;
    study = pacs.Study();
    sent = pacs.Sent();
    studyUid = pacs.StudyUid();
    seriesUid = pacs.SeriesUid();
    port = pacs.Port();
    peer = {kPacsAe, "127.0.0.1", port};
  }

  // Every stored file against the sent one: UIDs kept, pixels identical.
  void ExpectSent(const std::vector<std::string>& files, size_t count) {
    EXPECT_EQ(files.size(), count);
    for (const std::string& f : files) {
      const std::string uid = ZR_SentFileCheck::Read(f).sopInstance;
      ASSERT_TRUE(sent.count(uid)) << f << " was not sent";
      EXPECT_EQ(ZR_SentFileCheck::Differences(sent[uid], f), "");
    }
  }

  ZR_TestPacs pacs;
  fs::path study;
  std::map<std::string, fs::path> sent;
  std::string studyUid, seriesUid;
  uint16_t port = 0, movePort = 0;
  ZR_NetPeer peer;
};
}  // namespace

TEST_F(Pacs, EchoesAndFindsStudiesAndSeriesWithWildcards) {
  ZR_PacsClient client(kOwnAe, peer);
  std::string error;
  EXPECT_TRUE(client.Echo(error)) << error;

  using Keys = std::vector<std::pair<std::string, std::string>>;
  const struct {
    Keys keys;
    size_t matches;
  } studyQueries[] = {{{}, 1},
                      {{{"PatientName", "Sample*"}}, 1},
                      {{{"PatientName", "Nobody*"}}, 0},
                      {{{"PatientID", "LMX000?"}}, 1},
                      {{{"StudyDate", "20120101-20121231"}}, 1},
                      {{{"StudyDate", "19900101-19901231"}}, 0},
                      {{{"ModalitiesInStudy", "MR"}}, 0}};
  for (const auto& q : studyQueries) {
    std::vector<ZR_PacsClient::Match> matches;
    ASSERT_TRUE(client.Find(ZR_PacsClient::Level::Study, q.keys, matches, error)) << error;
    // The failure message names the first key, or "all" when there are none.
    ASSERT_EQ(matches.size(), q.matches) << (q.keys.empty() ? "all" : q.keys[0].first + "=" + q.keys[0].second);
    if (q.matches) {
      EXPECT_EQ(matches[0].studyUid, studyUid);
      EXPECT_EQ(matches[0].images, 108);
      EXPECT_EQ(matches[0].modality, "CT");
    }
  }
  std::vector<ZR_PacsClient::Match> series;
  // A series query is scoped by the study UID. Without any keys, the query is refused, as the last
  // check shows.
  ASSERT_TRUE(client.Find(ZR_PacsClient::Level::Series, {{"StudyInstanceUID", studyUid}, {"Modality", "C*"}}, series,
                          error))
      << error;
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].seriesUid, seriesUid);
  EXPECT_EQ(series[0].images, 108);
  // Wrong keys are refused before anything is sent.
  std::vector<ZR_PacsClient::Match> none;
  EXPECT_FALSE(client.Find(ZR_PacsClient::Level::Study, {{"NoSuchKeyword", "x"}}, none, error));
  EXPECT_NE(error.find("NoSuchKeyword"), std::string::npos) << error;
  EXPECT_FALSE(client.Find(ZR_PacsClient::Level::Series, {}, none, error));
}

TEST_F(Pacs, GetRetrievesTheStudyIntactAndAgainKeepsItOnce) {
  const fs::path root = ZR_TestData::ScratchDir("store");
  ZR_InstanceStore store(root.string());
  std::string error;
  ASSERT_TRUE(store.Prepare(error)) << error;
  ZR_PacsClient client(kOwnAe, peer);
  ZR_PacsClient::Progress progress;
  ASSERT_TRUE(client.Get(studyUid, seriesUid, store, progress, {}, error)) << error;
  EXPECT_EQ(progress.received, 108);
  EXPECT_EQ(progress.failed, 0);
  ExpectSent(progress.files, 108);
  ZR_PacsClient::Progress again;
  // The second Get names no series, so it asks for the whole study. All 108 come back as
  // duplicates, and Files(root), which includes the incoming folder, still counts 108.
  ASSERT_TRUE(client.Get(studyUid, "", store, again, {}, error)) << error;
  EXPECT_EQ(again.duplicates, 108);
  EXPECT_EQ(ZR_SentFileCheck::Files(root).size(), 108u);
}

TEST_F(Pacs, MoveSendsTheStudyToOurReceiver) {
  const fs::path root = ZR_TestData::ScratchDir("store");
  ZR_StoreServer::Config config;
  config.aeTitle = kOwnAe;
  config.port = movePort;
  config.storeRoot = root.string();
  // The receiver takes associations only from the PACS's AE title. Its listener collects the path
  // of each instance whose status is 0.
  config.allowedCallers = {kPacsAe};
  ZR_StoreServer receiver(config);
  std::vector<std::string> files;
  receiver.SetListener([&files](const ZR_StoreServer::Event& e) {
    if (e.status == 0) files.push_back(e.path);
  });
  std::string error;
  ASSERT_TRUE(receiver.Start(error)) << error;
  ZR_PacsClient client(kOwnAe, peer);
  ZR_PacsClient::Progress progress;
  ASSERT_TRUE(client.Move(studyUid, "", kOwnAe, progress, {}, error)) << error;
  // The receiver is stopped before the collected paths are checked.
  receiver.Stop();
  EXPECT_EQ(progress.received, 108);
  ExpectSent(files, 108);
  // A destination the PACS does not know is its refusal, said as such.
  ZR_PacsClient::Progress unknown;
  // A destination the PACS does not know makes Move fail, with an error that mentions the status.
  EXPECT_FALSE(client.Move(studyUid, "", "NOWHERE", unknown, {}, error));
  EXPECT_NE(error.find("status"), std::string::npos) << error;
}

TEST_F(Pacs, CancelStopsAGetAndLeavesOnlyWholeFiles) {
  const fs::path root = ZR_TestData::ScratchDir("store");
  ZR_InstanceStore store(root.string());
  std::string error;
  ASSERT_TRUE(store.Prepare(error)) << error;
  ZR_PacsClient client(kOwnAe, peer);
  ZR_PacsClient::Progress progress;
  // The callback returns true while fewer than five instances have arrived; its first false asks
  // for a cancel. A cancelled Get still returns true and sets progress.cancelled.
  const bool ok = client.Get(studyUid, "", store, progress, [](const ZR_PacsClient::Progress& p) {
    return p.received < 5;
  }, error);
  EXPECT_TRUE(ok) << error;
  EXPECT_TRUE(progress.cancelled);
  EXPECT_GE(progress.received, 5);
  EXPECT_LT(progress.received, 108) << "the cancel did not stop the retrieval";
  ExpectSent(progress.files, static_cast<size_t>(progress.received));
  // Files cut off by the cancel must not stay behind in the incoming folder.
  EXPECT_TRUE(fs::is_empty(root / ".incoming"));
}

TEST_F(Pacs, CommandLineQueriesAndRetrieves) {
  const std::string peerText = std::string(kPacsAe) + "@127.0.0.1:" + std::to_string(port);
  const ZR_ExternalTool::Run query = ZR_ExternalTool::Execute(std::string(LMX_CLI) + " query --peer " + peerText +
                                                              " --aet " + kOwnAe + " --json PatientName='Sample*'");
  // query.status is a raw wait status, and it is 0 only after a clean exit with code 0.
  ASSERT_EQ(query.status, 0) << query.output;
  EXPECT_NE(query.output.find("\"study_uid\": \"" + studyUid + "\""), std::string::npos) << query.output;
  EXPECT_NE(query.output.find("\"images\": 108"), std::string::npos) << query.output;
  const fs::path root = ZR_TestData::ScratchDir("store");
  const ZR_ExternalTool::Run get = ZR_ExternalTool::Execute(std::string(LMX_CLI) + " retrieve --peer " + peerText +
                                                            " --aet " + kOwnAe + " --study " + studyUid +
                                                            " --series " + seriesUid + " --store '" + root.string() + "'");
  ASSERT_EQ(get.status, 0) << get.output;
  EXPECT_NE(get.output.find("retrieved 108 instances"), std::string::npos) << get.output;
  // The retrieved series is filed under root/study/series.
  EXPECT_EQ(ZR_SentFileCheck::Files(root / studyUid / seriesUid).size(), 108u);
  const ZR_ExternalTool::Run unreachable = ZR_ExternalTool::Execute(
      std::string(LMX_CLI) + " query --peer NOBODY@127.0.0.1:" + std::to_string(ZR_PeerProcess::FreePort()));
  // Exit code 69 is EX_UNAVAILABLE from sysexits.h. The error must also name the peer that could
  // not be reached.
  EXPECT_EQ(WEXITSTATUS(unreachable.status), 69) << unreachable.output;
  EXPECT_NE(unreachable.output.find("NOBODY@127.0.0.1"), std::string::npos) << unreachable.output;
}
