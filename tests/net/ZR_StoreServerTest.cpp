// The receiver against DCMTK's own tools and senders on loopback: what arrives is stored intact
// and where it belongs; what is refused or broken off leaves the store as it was.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcuid.h"
#include "dcmtk/dcmnet/scu.h"

#include "net/ZR_NetLog.h"
#include "net/ZR_StoreServer.h"
#include "tests/net/ZR_PeerProcess.h"
#include "tests/net/ZR_SentFileCheck.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kStudy = "series/ct-head-108";

class Receiver : public ::testing::Test {
 protected:
  void SetUp() override { ZR_NetLog::QuietToolkit(); }
  void Start(ZR_StoreServer::Config config = {}) {
    root = ZR_TestData::ScratchDir("store");
    config.aeTitle = "LMXTEST";
    config.port = 0;
    config.storeRoot = root.string();
    server = std::make_unique<ZR_StoreServer>(config);
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
  }
  void TearDown() override {
    if (server) server->Stop();
  }
  std::string Address() const { return "127.0.0.1 " + std::to_string(server->Port()); }
  ZR_ExternalTool::Run Send(const std::string& options, const std::string& files) {
    return ZR_ExternalTool::Execute("storescu " + options + " -aec LMXTEST " + Address() + " " + files);
  }
  // The .dcm files of the store (the incoming folder is checked on its own).
  std::vector<fs::path> Stored() const {
    std::vector<fs::path> out;
    for (const fs::path& f : ZR_SentFileCheck::Files(root))
      if (f.parent_path().filename() != ".incoming") out.push_back(f);
    return out;
  }
  bool IncomingEmpty() const { return fs::is_empty(root / ".incoming"); }
  // Each stored file against the sent one with the same instance UID.
  void ExpectStoredAsSent(const std::vector<fs::path>& sent) {
    const std::vector<fs::path> stored = Stored();
    ASSERT_EQ(stored.size(), sent.size());
    for (const fs::path& s : sent) {
      const fs::path expected = ZR_SentFileCheck::StorePath(root, ZR_SentFileCheck::Read(s));
      ASSERT_TRUE(fs::exists(expected)) << expected;
      EXPECT_EQ(ZR_SentFileCheck::Differences(s, expected), "");
    }
  }

  fs::path root;
  std::unique_ptr<ZR_StoreServer> server;
};

std::vector<fs::path> Slices(const fs::path& folder, size_t count = 0) {
  std::vector<fs::path> files = ZR_SentFileCheck::Files(folder);
  if (count && files.size() > count) files.resize(count);
  return files;
}

std::string Joined(const std::vector<fs::path>& files) {
  std::string text;
  for (const fs::path& f : files) text += " '" + f.string() + "'";
  return text;
}

// Waits until the server has answered `count` instances (the sender may return first).
void WaitForEvents(const ZR_StoreServer& server, int count) {
  for (int i = 0; i < 250 && server.StoredCount() + server.RefusedCount() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// An SCU holding an association open (from DCMTK's class, a peer independent of ours).
struct HeldAssociation {
  DcmSCU scu;
  bool Open(uint16_t port) {
    scu.setAETitle("HOLDER");
    scu.setPeerAETitle("LMXTEST");
    scu.setPeerHostName("127.0.0.1");
    scu.setPeerPort(port);
    scu.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
    scu.setDIMSETimeout(5);
    OFList<OFString> syntaxes;
    syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
    scu.addPresentationContext(UID_VerificationSOPClass, syntaxes);
    return scu.initNetwork().good() && scu.negotiateAssociation().good();
  }
};
}  // namespace

TEST_F(Receiver, AnswersEchoAndStoresTheSampleStudyIntact) {
  LMX_REQUIRE_TOOL("storescu");
  LMX_REQUIRE_DATA(study, kStudy);
  Start();
  const ZR_ExternalTool::Run echo = ZR_ExternalTool::Execute("echoscu -aec LMXTEST " + Address());
  EXPECT_EQ(echo.status, 0) << echo.output;
  const ZR_ExternalTool::Run sent = Send("+sd", "'" + study.string() + "'");
  EXPECT_EQ(sent.status, 0) << sent.output;
  EXPECT_EQ(server->StoredCount(), 108);
  ExpectStoredAsSent(Slices(study));
  EXPECT_TRUE(IncomingEmpty());

  // Sent again: every instance is kept once.
  EXPECT_EQ(Send("+sd", "'" + study.string() + "'").status, 0);
  EXPECT_EQ(Stored().size(), 108u);
}

TEST_F(Receiver, StoresACompressedSeriesAsSentWithTheSamePixels) {
  LMX_REQUIRE_TOOL("storescu");
  LMX_REQUIRE_TOOL("dcmcjpls");
  LMX_REQUIRE_DATA(study, kStudy);
  const fs::path work = ZR_TestData::ScratchDir("compressed");
  const std::vector<fs::path> originals = Slices(study, 6);
  std::vector<fs::path> compressed;
  for (size_t i = 0; i < originals.size(); ++i) {
    // Half JPEG-LS lossless, half RLE: two of the compressed syntaxes the reader decodes.
    const fs::path out = work / ("c" + std::to_string(i) + ".dcm");
    const std::string tool = i % 2 ? "dcmcrle" : "dcmcjpls";
    const ZR_ExternalTool::Run r = ZR_ExternalTool::Execute(tool + " '" + originals[i].string() + "' '" + out.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    compressed.push_back(out);
  }
  Start();
  // storescu offers each compressed syntax in a context of its own when asked to (-xt, -xr).
  std::vector<fs::path> jpegLs, rle;
  for (size_t i = 0; i < compressed.size(); ++i) (i % 2 ? rle : jpegLs).push_back(compressed[i]);
  const ZR_ExternalTool::Run sentJpegLs = Send("-xt", Joined(jpegLs));
  EXPECT_EQ(sentJpegLs.status, 0) << sentJpegLs.output;
  const ZR_ExternalTool::Run sentRle = Send("-xr", Joined(rle));
  EXPECT_EQ(sentRle.status, 0) << sentRle.output;
  ExpectStoredAsSent(originals);  // pixels decoded from the stored files equal the originals'
  for (size_t i = 0; i < compressed.size(); ++i) {
    const ZR_SentFileCheck::Identity id = ZR_SentFileCheck::Read(compressed[i]);
    EXPECT_EQ(ZR_SentFileCheck::Read(ZR_SentFileCheck::StorePath(root, id)).transferSyntax,
              i % 2 ? UID_RLELosslessTransferSyntax : UID_JPEGLSLosslessTransferSyntax);
  }
}

TEST_F(Receiver, RefusesAClassItDoesNotStoreAndKeepsTheRest) {
  LMX_REQUIRE_TOOL("storescu");
  LMX_REQUIRE_DATA(study, kStudy);
  LMX_REQUIRE_DATA(radiograph, "series/dicomdir-tests/77654033/CR1/6154");
  Start();
  const fs::path ct = Slices(study, 1).front();
  const ZR_ExternalTool::Run alone = Send("", "'" + radiograph.string() + "'");
  EXPECT_NE(alone.status, 0) << "a computed radiograph was taken: " << alone.output;
  EXPECT_TRUE(Stored().empty());
  // In one association with a CT: the CT is stored, the radiograph is not.
  (void)Send("-nh", "'" + radiograph.string() + "' '" + ct.string() + "'");
  ExpectStoredAsSent({ct});
  EXPECT_TRUE(IncomingEmpty());
}

TEST_F(Receiver, AcceptsOnlyTheConfiguredCallingAeTitles) {
  LMX_REQUIRE_TOOL("storescu");
  LMX_REQUIRE_DATA(study, kStudy);
  ZR_StoreServer::Config config;
  config.allowedCallers = {"MODALITY"};
  Start(config);
  const fs::path ct = Slices(study, 1).front();
  const ZR_ExternalTool::Run stranger = Send("-aet STRANGER", "'" + ct.string() + "'");
  EXPECT_NE(stranger.status, 0) << stranger.output;
  EXPECT_TRUE(Stored().empty());
  const ZR_ExternalTool::Run known = Send("-aet MODALITY", "'" + ct.string() + "'");
  EXPECT_EQ(known.status, 0) << known.output;
  ExpectStoredAsSent({ct});
}

TEST_F(Receiver, ASenderThatBreaksOffLeavesNoPartAndLosesNothingStored) {
  LMX_REQUIRE_DATA(study, kStudy);
  Start();
  const std::vector<fs::path> two = Slices(study, 2);
  const ZR_ExternalTool::Run r = ZR_ExternalTool::Execute(std::string(LMX_DROPPING_SCU) + " " +
                                                          std::to_string(server->Port()) + " LMXTEST '" +
                                                          two[0].string() + "' '" + two[1].string() + "'");
  ASSERT_EQ(r.status, 0) << "the sender did not break off: " << r.output;
  WaitForEvents(*server, 2);
  EXPECT_EQ(server->RefusedCount(), 1);
  ExpectStoredAsSent({two[0]});
  EXPECT_TRUE(IncomingEmpty());
  // The receiver goes on.
  EXPECT_EQ(ZR_ExternalTool::Execute("echoscu -aec LMXTEST " + Address()).status, 0);
}

TEST_F(Receiver, BytesThatAreNoAssociationEndOnlyThatConnection) {
  LMX_REQUIRE_TOOL("echoscu");
  Start();
  // A PDU type that does not exist, and an association request whose length runs past the data.
  const std::string garbage[] = {std::string(64, '\xff'), std::string("\x01\x00\x7f\xff\xff\xff", 6) + "short"};
  for (const std::string& bytes : garbage) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(server->Port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::shutdown(fd, SHUT_WR);
    char answer[64];
    (void)::read(fd, answer, sizeof answer);  // whatever it says, it closes
    ::close(fd);
  }
  const ZR_ExternalTool::Run echo = ZR_ExternalTool::Execute("echoscu -aec LMXTEST " + Address());
  EXPECT_EQ(echo.status, 0) << echo.output;
  EXPECT_TRUE(Stored().empty());
}

TEST_F(Receiver, RefusesAssociationsBeyondTheLimitAndEndsIdleOnes) {
  LMX_REQUIRE_TOOL("echoscu");
  ZR_StoreServer::Config config;
  config.maxAssociations = 1;
  config.idleSeconds = 1;
  Start(config);
  HeldAssociation held;
  ASSERT_TRUE(held.Open(server->Port()));
  const ZR_ExternalTool::Run second = ZR_ExternalTool::Execute("echoscu -aec LMXTEST " + Address());
  EXPECT_NE(second.status, 0) << "a second association was let in: " << second.output;
  // Idle past the limit: the receiver has ended the held association, and takes a new one.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_TRUE(held.scu.sendECHORequest(0).bad());
  const ZR_ExternalTool::Run later = ZR_ExternalTool::Execute("echoscu -aec LMXTEST " + Address());
  EXPECT_EQ(later.status, 0) << later.output;
}

// The command-line receiver with a file size limit standing for a full disk: the sender is
// told "out of resources", nothing half-written stays, and SIGTERM ends it cleanly.
TEST(ReceiveCommand, AFullDiskIsRefusedAndTheReceiverStopsCleanlyOnSigterm) {
  LMX_REQUIRE_TOOL("storescu");
  LMX_REQUIRE_DATA(study, kStudy);
  const fs::path root = ZR_TestData::ScratchDir("store");
  const fs::path log = ZR_TestData::ScratchDir("log") / "receive.txt";
  const uint16_t port = ZR_PeerProcess::FreePort();
  ZR_PeerProcess receiver;
  ASSERT_TRUE(receiver.Start({LMX_CLI, "receive", "--port", std::to_string(port), "--aet", "LMXTEST", "--store",
                              root.string()},
                             log.string(), 64 * 1024));
  ASSERT_TRUE(ZR_PeerProcess::WaitForPort(port, 10000)) << ZR_TestData::ReadText(log);
  const fs::path ct = Slices(study, 1).front();
  const ZR_ExternalTool::Run sent =
      ZR_ExternalTool::Execute("storescu -v -aec LMXTEST 127.0.0.1 " + std::to_string(port) + " '" + ct.string() + "'");
  EXPECT_NE(sent.output.find("Received Store Response (Refused: OutOfResources)"), std::string::npos) << sent.output;
  EXPECT_EQ(receiver.Stop(), 0) << ZR_TestData::ReadText(log);
  const std::string output = ZR_TestData::ReadText(log);
  EXPECT_NE(output.find("refused A700"), std::string::npos) << output;
  EXPECT_NE(output.find("stopped: 0 stored, 1 refused"), std::string::npos) << output;
  EXPECT_EQ(ZR_SentFileCheck::Files(root), std::vector<fs::path>{}) << "something was left in the store";
}
