// Studies handed to the running viewer by another process, through its local socket.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <unistd.h>

#include "core/ZR_HandoverClient.h"
#include "core/ZR_HandoverFrame.h"
#include "dicom/ZR_DicomReader.h"
#include "dicom/ZR_DicomVolume.h"
#include "dicom/ZR_HandoverRecord.h"
#include "dicom/ZR_HandoverSeries.h"
#include "gui/TVolumePreview.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/ZR_HandoverServer.h"
#include "manager/ZR_VisManager.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_TestData.h"

namespace {
using F = ZR_HandoverFrame;

class Handover : public ZR_AppTestFixture {
 protected:
  void SetUp() override {
    ZR_AppTestFixture::SetUp();
    // A socket path must stay short (108 bytes): not inside the build tree.
    static int n = 0;
    folder = "/tmp/lmx-handover-test-" + std::to_string(getpid()) + "-" + std::to_string(++n);
    socketPath = folder + "/handover";
  }
  void TearDown() override {
    ZR_AppTestFixture::TearDown();
    // The server removed its socket when the window went.
    EXPECT_FALSE(std::filesystem::exists(socketPath));
    std::filesystem::remove_all(folder);
  }
  // Runs a sender on a thread of its own (it waits for answers the window's event loop
  // gives) and lets the window work until it is done.
  template <typename Fn>
  auto Sender(Fn fn) {
    auto done = std::async(std::launch::async, fn);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return done.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 120000));
    return done.get();
  }
  std::string Log() const { return ZR_TestData::ReadText(window->Paths().ConfigDir() + "lmx_log.txt"); }
  static std::vector<uint8_t> Describe(const std::filesystem::path& file) {
    ZR_DicomVolume volume;
    std::string error;
    EXPECT_EQ(ZR_HandoverSeries::Describe(file.string(), volume, error), VR_OK) << error;
    return ZR_HandoverRecord::Encode(volume);
  }
  // Sends the frames in order on one connection; the status of each, -1 where none came.
  std::vector<int> Send(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& frames) {
    return Sender([&] {
      std::vector<int> statuses;
      ZR_HandoverClient client;
      std::string error;
      if (!client.Connect(socketPath, error)) return std::vector<int>{-2};
      for (const auto& [kind, payload] : frames) {
        uint8_t status = 0;
        statuses.push_back(client.Send(kind, payload, status, error) ? status : -1);
      }
      return statuses;
    });
  }

  std::string folder, socketPath;
};
}  // namespace

TEST_F(Handover, AnotherProcessHandsAStudyToTheRunningViewer) {
  LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
  Start();
  ASSERT_TRUE(window->StartHandoverServer(socketPath));
  // The socket's folder is the user's alone; a second viewer does not take the place over.
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  ZR_HandoverServer second([](uint32_t, const std::vector<uint8_t>&) { return uint8_t{0}; });
  std::string error;
  EXPECT_FALSE(second.Listen(socketPath, error));
  EXPECT_NE(error.find("another viewer"), std::string::npos) << error;

  // The sender names one file of the series (not its first); the viewer reads the others.
  const std::vector<std::string> files = FilesOf(dir.string());
  ASSERT_EQ(files.size(), 20u);
  QString slices, start, end, total;
  WhenDialogAppears<TVolumePreview>([&](TVolumePreview* preview) {
    slices = preview->TotalLabel()->text();
    start = preview->StartField()->text();
    end = preview->EndField()->text();
    total = preview->TotalField()->text();
    preview->LoadButton()->click();
  });
  const int result = Sender([&] {
    ZR_DicomVolume volume;
    std::string why;
    if (ZR_HandoverSeries::Describe(files[7], volume, why) != VR_OK) return -100;
    volume.m_nFirst = 2;  // the range the sender chose
    volume.m_nLast = 17;
    ZR_HandoverClient client;
    if (!client.Connect(socketPath, why)) return -200;
    return client.HandOver(ZR_HandoverRecord::Encode(volume), why);
  });
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 120000));
  // The preview offered the sender's range, and "Load Volume" loaded it.
  EXPECT_EQ(slices, "20");
  EXPECT_EQ((std::vector<QString>{start, end, total}), (std::vector<QString>{"2", "17", "16"}));
  EXPECT_FALSE(window->HasPendingHandover());

  // What the viewer holds is the series as our reader reads it from the folder.
  ZR_DicomVolume expected;
  ZR_DicomReader reader;
  ASSERT_EQ(reader.ReadSeries(files, expected), VR_OK);
  const ZR_DicomVolume* got = window->Manager()->GetVolume();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->m_nSliceCount, expected.m_nSliceCount);
  EXPECT_EQ(got->m_nWidth, expected.m_nWidth);
  EXPECT_EQ(got->m_nHeight, expected.m_nHeight);
  EXPECT_EQ(got->m_nFirst, 2);
  EXPECT_EQ(got->m_nLast, 17);
  for (int32_t k : {0, 9, 19})
    EXPECT_EQ(std::memcmp(got->Slice(k), expected.Slice(k), expected.SliceValues() * sizeof(uint16_t)), 0) << k;
  EXPECT_NE(Log().find("Handover: study received: " + files[0]), std::string::npos);
}

TEST_F(Handover, MalformedRecordsOtherStudiesAndOtherUsersAreRefusedAndLogged) {
  LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
  Start();
  ASSERT_TRUE(window->StartHandoverServer(socketPath));
  const std::vector<uint8_t> record = Describe(FilesOf(dir.string())[0]);
  ASSERT_FALSE(record.empty());
  ZR_DicomVolume other;
  ASSERT_EQ(ZR_HandoverRecord::Decode(record.data(), record.size(), other), VR_OK);
  other.m_nSliceCount = 21;  // the folder holds 20
  const std::vector<uint8_t> mismatch = ZR_HandoverRecord::Encode(other);
  const std::vector<uint8_t> cut(record.begin(), record.begin() + 60);

  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> frames;
    std::vector<int> statuses;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"a load before any record", {{F::kLoad, {}}}, {F::kNothing}, "Handover: a load without a study received is ignored"},
      {"a record cut short, then a load", {{F::kRecord, cut}, {F::kLoad, {}}}, {F::kRefused, F::kNothing},
       "Handover: the record is refused: "},
      {"a record of another study", {{F::kRecord, mismatch}, {F::kLoad, {}}}, {F::kRefused, F::kNothing},
       "Handover: the study's files are refused: the files ("},
      // The connection is closed after the answer: the load that follows gets none.
      {"no frame of ours", {{7, {1, 2, 3}}, {F::kLoad, {}}}, {F::kMalformed, -1},
       "Handover: a message that is no frame of ours is refused"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.frames), c.statuses) << c.what;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.what;
    EXPECT_FALSE(window->Manager()->IsVolumeLoaded()) << c.what;
    EXPECT_EQ(window->Manager()->GetVolume(), nullptr) << c.what;
  }
  // A sound record is kept until a load asks for it; then the same for another user, who is
  // not heard at all.
  EXPECT_EQ(Send({{F::kRecord, record}}), std::vector<int>{F::kAccepted});
  EXPECT_TRUE(window->HasPendingHandover());
  window->HandoverServer()->peerUid = [](intptr_t) { return 4242L; };
  EXPECT_EQ(Send({{F::kLoad, {}}}), std::vector<int>{-1});
  EXPECT_NE(Log().find("Handover: a connection of another user is refused; uid 4242"), std::string::npos);
  Settle();
  EXPECT_FALSE(window->Manager()->IsVolumeLoaded());
  EXPECT_EQ(window->Manager()->GetVolume(), nullptr);

  // While an import runs (its preview is open) studies are refused, not queued behind it.
  window->HandoverServer()->peerUid = &ZR_HandoverServer::PeerUid;
  std::vector<int> duringImport;
  WhenDialogAppears<TVolumePreview>([&](TVolumePreview* preview) {
    duringImport = Send({{F::kRecord, record}, {F::kLoad, {}}});
    preview->LoadButton()->click();
  });
  window->ImportAtStart(FilesOf(dir.string()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 120000));
  EXPECT_EQ(duringImport, (std::vector<int>{F::kBusy, F::kBusy}));
  EXPECT_NE(Log().find("Handover: refused while the viewer is busy"), std::string::npos);
}

// A study handed over while another is in view: the one in view stays while the preview is
// open, and after "Cancel" nothing has changed: title, study, loaded volume.
TEST_F(Handover, ACancelledPreviewOfAStudyHandedOverLeavesTheStudyInView) {
  LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
  const std::vector<std::string> files = FilesOf(dir.string());
  WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
  Start(files);
  ZR_VisManager* manager = Engine();
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->IsVolumeLoaded() && !window->IsImporting(); }, 120000));
  ASSERT_TRUE(window->StartHandoverServer(socketPath));
  const QString title = window->windowTitle();
  ASSERT_NE(title, "Lumetra");
  const ZR_DicomVolume* shown = manager->ShownVolume();

  bool offered = false, keptWhileOpen = false;
  QString titleWhileOpen;
  WhenDialogAppears<TVolumePreview>([&](TVolumePreview* preview) {
    offered = manager->HasOfferedVolume();
    keptWhileOpen = manager->IsVolumeLoaded() && manager->ShownVolume() == shown;
    titleWhileOpen = window->windowTitle();
    preview->CancelButton()->click();
  });
  EXPECT_EQ(Send({{F::kRecord, Describe(files[3])}, {F::kLoad, {}}}), (std::vector<int>{F::kAccepted, F::kAccepted}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return offered && !window->IsImporting(); }, 120000));
  Settle();
  EXPECT_TRUE(keptWhileOpen);
  EXPECT_EQ(titleWhileOpen, title);
  EXPECT_EQ(window->windowTitle(), title);
  EXPECT_TRUE(manager->IsVolumeLoaded());
  EXPECT_EQ(manager->ShownVolume(), shown);
  EXPECT_FALSE(manager->HasOfferedVolume());
  EXPECT_NE(Log().find("PreviewCancelled(): the study offered is not loaded; the study in view stays"),
            std::string::npos);
}

// `lumetra DIR` while a viewer runs: the study goes to that viewer and the second program
// ends without a window of its own (it is given no display to open one on). Then
// `lumetra-cli handover FILE` replaces it with another study.
TEST_F(Handover, ASecondViewerAndTheCommandLineToolHandTheirStudiesToTheFirst) {
  LMX_REQUIRE_DATA(mr, "series/mr-brain-20");
  LMX_REQUIRE_DATA(ct, "series/ct-head-108");
  Start();
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  socketPath = folder + "/lumetra/handover";  // where the programs look in the runtime folder
  ASSERT_TRUE(window->StartHandoverServer(socketPath));

  struct Case {
    const char* program;
    QStringList args;
    const char* said;
    int32_t slices;
  };
  const std::vector<Case> cases = {
      {"/app/lumetra", {QString::fromStdString(mr.string())}, "the study was handed to the viewer already running", 20},
      {"/app/lumetra-cli", {"handover", QString::fromStdString(FilesOf(ct.string()).back())},
       "handed over to the running viewer", 108},
  };
  for (const Case& c : cases) {
    WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
    QProcess sender;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    sender.setProcessEnvironment(environment);
    sender.start(QString(LMX_BINARY_DIR) + c.program, c.args);
    ASSERT_TRUE(sender.waitForStarted(20000)) << c.program;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sender.state() == QProcess::NotRunning; }, 120000)) << c.program;
    const QString said = sender.readAllStandardOutput() + sender.readAllStandardError();
    EXPECT_EQ(sender.exitStatus(), QProcess::NormalExit) << c.program;
    EXPECT_EQ(sender.exitCode(), 0) << c.program << ": " << said.toStdString();
    EXPECT_TRUE(said.contains(c.said)) << c.program << ": " << said.toStdString();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const ZR_DicomVolume* volume = window->Manager()->GetVolume();
          return window->Manager()->IsVolumeLoaded() && volume && volume->m_nSliceCount == c.slices &&
                 !window->IsImporting();
        },
        120000))
        << c.program;
  }
}
