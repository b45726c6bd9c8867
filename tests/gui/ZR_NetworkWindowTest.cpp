// The network in the real window, against real peers on loopback: a study found on Orthanc
// by the Network page's query is retrieved and opens, its slices those of the files read
// directly; a study DCMTK's storescu sends to the viewer's receiver appears under "Received";
// the Options' network page restarts the receiver with what it applies.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "dicom/ZR_DicomReader.h"
#include "dicom/ZR_DicomVolume.h"
#include "gui/TNetworkPage.h"
#include "gui/TNetworkSettingsPage.h"
#include "gui/TStudyBrowser.h"
#include "gui/TVolumePreview.h"
#include "gui/TZR_VclSettingsDialog.h"
#include "manager/ZR_VisManager.h"
#include "settings/ZR_NetworkSettings.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/net/ZR_PeerProcess.h"
#include "tests/net/ZR_TestPacs.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
// The viewer's own AE title: the test PACS gets it with the receiver port, the settings file
// stores it, and storescu and echoscu name it as the called AE (-aec).
constexpr const char* kOwnAe = "LMXVIEW";

// Each test runs with a fresh data folder and a free receiver port, both chosen in SetUp;
// StartWith then writes that port into the settings file.
class NetworkWindow : public ZR_AppTestFixture {
 protected:
  void SetUp() override {
    ZR_AppTestFixture::SetUp();
    // The store under a folder of this test's own, never the user's.
    data = ZR_TestData::ScratchDir("network-window-data");
    // The earlier value is kept, and hadDataHome tells an unset variable from an empty one, so
    // TearDown can restore it exactly or unset it.
    const char* before = std::getenv("XDG_DATA_HOME");
    if (before) savedDataHome = before;
    hadDataHome = before != nullptr;
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // The port is picked here, before the window starts, so the PACS setup and StartWith can both
    // use the same number.
    receiverPort = ZR_PeerProcess::FreePort();
  }
  void TearDown() override {
    // The fixture's own teardown runs first; the environment variable is put back only after that.
    ZR_AppTestFixture::TearDown();
    if (hadDataHome) ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
  }
  // The window with network settings naming `nodes`, the receiver on when `receive`.
  void StartWith(const std::vector<PacsNode>& nodes, bool receive) {
    // Start() comes first because the settings path depends on window->Paths(). The file is
    // written before StartNetwork(), so the network starts with these values.
    Start();
    ZR_NetworkSettings settings;
    settings.receiverEnabled = receive;
    settings.aeTitle = kOwnAe;
    settings.port = receiverPort;
    settings.nodes = nodes;
    ASSERT_TRUE(settings.Write(window->Paths().ConfigDir() + ZR_NetworkSettings::kFileName));
    window->StartNetwork();
  }
  fs::path Store() const { return data / "Lumetra" / "store"; }
  // The slices of the volume in view against `files` read directly by our reader.
  void ExpectShown(const std::vector<std::string>& files) {
    // The check has three steps: the volume read straight from the files, then the slice count and
    // values per slice, then each slice byte for byte. For example, a 512 by 512 slice compares
    // 262144 values, which is 524288 bytes. The streamed k names the first slice that differs.
    ZR_DicomVolume expected;
    ZR_DicomReader reader;
    ASSERT_EQ(reader.ReadSeries(files, expected), VR_OK) << reader.LastError();
    const ZR_DicomVolume* got = window->Manager()->GetVolume();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->m_nSliceCount, expected.m_nSliceCount);
    ASSERT_EQ(got->SliceValues(), expected.SliceValues());
    for (int32_t k = 0; k < expected.m_nSliceCount; ++k)
      ASSERT_EQ(std::memcmp(got->Slice(k), expected.Slice(k), expected.SliceValues() * sizeof(uint16_t)), 0) << k;
  }

  fs::path data;
  std::string savedDataHome;
  bool hadDataHome = false;
  uint16_t receiverPort = 0;
};
}  // namespace

// The test is skipped when no PACS can be started. Any other outcome than Running fails with the
// reason in why.
TEST_F(NetworkWindow, AStudyFoundOnThePacsIsRetrievedAndOpens) {
  ZR_TestPacs pacs;
  std::string why;
  const ZR_TestPacs::Outcome outcome = pacs.Start(kOwnAe, receiverPort, why);
  if (outcome == ZR_TestPacs::Outcome::Missing) GTEST_SKIP() << why;
  ASSERT_EQ(outcome, ZR_TestPacs::Outcome::Running) << why;
  // The window knows one node, the test PACS on loopback, and its receiver is off.
  StartWith({{ZR_TestPacs::kAe, "127.0.0.1", pacs.Port(), false}}, false);

  Find<QAction>("Mi_QueryPacs")->trigger();
  TStudyBrowser* browser = window->StudyBrowser();
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(browser->isVisible());
  TNetworkPage* page = browser->Network();
  ASSERT_NE(page, nullptr);
  // The wildcard name should match a single study, and its Images column must read 108.
  page->PatientNameEdit()->setText("Sample*");
  page->QueryButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsBusy(); }, 60000));
  ASSERT_EQ(page->Results()->topLevelItemCount(), 1) << page->StatusLabel()->text().toStdString();
  EXPECT_EQ(page->Results()->topLevelItem(0)->text(TNetworkPage::Images), "108");

  // Retrieve acts on the current item, so the first result is made current before the click.
  page->Results()->setCurrentItem(page->Results()->topLevelItem(0));
  page->RetrieveButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsBusy(); }, 120000));
  EXPECT_EQ(page->TaskState().received, 108) << page->StatusLabel()->text().toStdString();
  // The retrieved series listed as rows, from the store.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->IsScanning() && browser->LoadableCount() == 1; }, 60000));
  EXPECT_EQ(browser->Pages()->currentIndex(), 0);
  browser->SelectRow(0);
  // The handler is registered before the Open click, because the preview dialog appears during
  // that click.
  WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
  browser->OpenButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 120000));
  ExpectShown(FilesOf(pacs.Study().string()));
  // The store keeps a series under a folder for its study UID, inside which is a folder for its
  // series UID.
  EXPECT_TRUE(fs::exists(Store() / pacs.StudyUid() / pacs.SeriesUid()));
}

TEST_F(NetworkWindow, AStudySentToTheReceiverAppearsUnderReceivedAndOptionsRestartIt) {
  LMX_REQUIRE_TOOL("storescu");
  LMX_REQUIRE_TOOL("echoscu");
  LMX_REQUIRE_DATA(study, ZR_TestPacs::kStudy);
  // This time there are no PACS nodes and the receiver is on.
  StartWith({}, true);
  ASSERT_TRUE(window->ReceiverHost()->Running());
  Find<QAction>("Mi_ReceivedStudies")->trigger();
  TStudyBrowser* browser = window->StudyBrowser();
  ASSERT_NE(browser, nullptr);
  // The data folder is new for this test, so the store lists nothing yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->IsScanning(); }, 30000));
  EXPECT_TRUE(browser->IsListingStore());
  EXPECT_EQ(browser->LoadableCount(), 0);

  // The called AE and the old address are reused at the end, to check that the old port no longer
  // answers.
  const std::string to = " -aec " + std::string(kOwnAe) + " 127.0.0.1 " + std::to_string(receiverPort);
  // storescu's +sd scans the study folder for files. The path is quoted for the shell.
  const ZR_ExternalTool::Run sent = ZR_ExternalTool::Execute("storescu +sd" + to + " '" + study.string() + "'");
  ASSERT_EQ(sent.status, 0) << sent.output;
  // Listed again by itself once the receiver has stored it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->IsScanning() && browser->LoadableCount() == 1; }, 30000));
  browser->SelectRow(0);
  ASSERT_TRUE(browser->OpenButton()->isEnabled());
  WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
  browser->OpenButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 120000));
  ExpectShown(FilesOf(study.string()));
  browser->close();

  // The Options' network page: a new AE title and port, applied, and the receiver answers there.
  const uint16_t newPort = ZR_PeerProcess::FreePort();
  // The handler is armed before Mi_Settings opens the dialog. It applies a new AE title and port
  // without closing the dialog.
  WhenDialogAppears<TZR_VclSettingsDialog>([newPort](TZR_VclSettingsDialog* dialog) {
    TNetworkSettingsPage* page = dialog->NetworkPage();
    page->AeTitleEdit()->setText("NEWAE");
    page->PortEdit()->setText(QString::number(newPort));
    dialog->Apply();
  });
  Find<QAction>("Mi_Settings")->trigger();
  // The short settle lets the receiver restart before it is checked.
  Settle(50);
  EXPECT_EQ(window->ReceiverHost()->Settings().port, newPort);
  const std::string echo = "echoscu -aec NEWAE 127.0.0.1 " + std::to_string(newPort);
  const ZR_ExternalTool::Run answered = ZR_ExternalTool::Execute(echo);
  EXPECT_EQ(answered.status, 0) << answered.output;
  // A non-zero echoscu status means that nothing accepted an association on the old port with the
  // old AE title.
  EXPECT_NE(ZR_ExternalTool::Execute("echoscu" + to).status, 0) << "the old port still answers";
  // Apply must also have saved the new AE title to the settings file on disk.
  ZR_NetworkSettings onDisk;
  ASSERT_TRUE(onDisk.Read(window->Paths().ConfigDir() + ZR_NetworkSettings::kFileName));
  EXPECT_EQ(onDisk.aeTitle, "NEWAE");
}
