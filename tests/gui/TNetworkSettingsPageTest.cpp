// The Options' Network page: what is applied is written to the network settings file and
// handed on (the receiver restarts with it), and read back the same; a wrong value keeps the
// dialog open naming it, and neither the file nor the receiver change.
#include "gui/TNetworkSettingsPage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "gui/TZR_VclSettingsDialog.h"
#include "settings/ZR_Vis3DSettings.h"
#include "tests/support/ZR_TestData.h"

namespace {
// `model` comes before `dialog`, which takes its address, and `page` is read only after the dialog
// exists. The callback records every set of settings handed on and answers with `refuse`: an empty
// string accepts, and any other text is the error.
struct Dialog {
  ZR_Vis3DSettings model;
  TZR_VclSettingsDialog dialog{&model, nullptr};
  std::string file = (ZR_TestData::ScratchDir("network-page") / "lmx_network.stg").string();
  std::vector<ZR_NetworkSettings> applied;
  std::string refuse;
  TNetworkSettingsPage* page = dialog.NetworkPage();
  explicit Dialog(const ZR_NetworkSettings& start) {
    EXPECT_TRUE(start.Write(file));
    // The callback reports success only while `refuse` is empty, and it copies `refuse` into the
    // error in every case.
    dialog.SetNetwork(file, [this](const ZR_NetworkSettings& s, std::string& error) {
      applied.push_back(s);
      error = refuse;
      return refuse.empty();
    });
    // The dialog is shown so that `isVisible` tells whether Apply closed it.
    dialog.show();
  }
  // The file is read again on every call, so each check sees what is on disk at that moment.
  ZR_NetworkSettings OnDisk() const {
    ZR_NetworkSettings s;
    EXPECT_TRUE(s.Read(file));
    return s;
  }
};

ZR_NetworkSettings Start() {
  ZR_NetworkSettings s;
  s.aeTitle = "VIEWER";
  s.port = 11112;
  s.nodes = {{"PACS", "pacs.example", 104, false}};
  return s;
}
}  // namespace

TEST(NetworkSettingsPage, AppliedValuesAreSavedHandedOnAndReadBack) {
  Dialog d(Start());
  ASSERT_TRUE(d.page->isEnabled());
  EXPECT_EQ(d.page->AeTitleEdit()->text(), "VIEWER");
  EXPECT_EQ(d.page->Nodes()->rowCount(), 1);

  d.page->EnabledBox()->setChecked(true);
  d.page->AeTitleEdit()->setText("WORKSTATION 3");
  d.page->PortEdit()->setText("4106");
  d.page->AddressEdit()->setText("0.0.0.0");
  // The blank line is dropped and the spaces around "PACS" are trimmed, leaving two callers.
  d.page->CallersEdit()->setPlainText("CT_SCANNER\n\n  PACS  \n");
  d.page->AddNode({"ARCHIVE", "10.1.2.3", 11113, true});
  // The existing node's port is edited in its table cell, and Apply takes it from the table.
  d.page->Nodes()->item(0, TNetworkSettingsPage::NodePort)->setText("4242");
  d.dialog.Apply();
  EXPECT_FALSE(d.dialog.isVisible());

  ZR_NetworkSettings expected;
  expected.receiverEnabled = true;
  expected.aeTitle = "WORKSTATION 3";
  expected.port = 4106;
  expected.listenAddress = "0.0.0.0";
  expected.allowedCallers = {"CT_SCANNER", "PACS"};
  expected.nodes = {{"PACS", "pacs.example", 4242, false}, {"ARCHIVE", "10.1.2.3", 11113, true}};
  // `Text()` prints the settings read back when the comparison fails.
  EXPECT_EQ(d.OnDisk(), expected) << d.OnDisk().Text();
  ASSERT_EQ(d.applied.size(), 1u);
  EXPECT_EQ(d.applied[0], expected);

  // Shown again: the page shows the file; a removed node goes; an unchanged page restarts nothing.
  d.dialog.show();
  EXPECT_EQ(d.page->PortEdit()->text(), "4106");
  ASSERT_EQ(d.page->Nodes()->rowCount(), 2);
  EXPECT_EQ(d.page->Nodes()->item(1, TNetworkSettingsPage::NodeMove)->checkState(), Qt::Checked);
  // Nothing has changed, so the callback is not called and `applied` stays at one.
  d.dialog.Apply();
  EXPECT_EQ(d.applied.size(), 1u);
  d.dialog.show();
  d.page->Nodes()->selectRow(0);
  // Row 0 is PACS, so ARCHIVE is the node left.
  d.page->RemoveSelectedNode();
  d.dialog.Apply();
  ASSERT_EQ(d.OnDisk().nodes.size(), 1u);
  EXPECT_EQ(d.OnDisk().nodes[0].aeTitle, "ARCHIVE");
}

TEST(NetworkSettingsPage, WrongValuesKeepTheDialogOpenAndChangeNothing) {
  const struct {
    const char* what;
    std::function<void(TNetworkSettingsPage*)> change;
    const char* named;
  } cases[] = {
      {"AE title too long", [](TNetworkSettingsPage* p) { p->AeTitleEdit()->setText("SEVENTEEN_CHARS_X"); }, "Own AE title"},
      {"AE title with backslash", [](TNetworkSettingsPage* p) { p->AeTitleEdit()->setText("A\\B"); }, "Own AE title"},
      {"AE title of spaces", [](TNetworkSettingsPage* p) { p->AeTitleEdit()->setText("   "); }, "Own AE title"},
      {"port 0", [](TNetworkSettingsPage* p) { p->PortEdit()->setText("0"); }, "Port '0'"},
      {"port too high", [](TNetworkSettingsPage* p) { p->PortEdit()->setText("65536"); }, "Port '65536'"},
      {"port not a number", [](TNetworkSettingsPage* p) { p->PortEdit()->setText("11112a"); }, "Port '11112a'"},
      {"address a name", [](TNetworkSettingsPage* p) { p->AddressEdit()->setText("localhost"); }, "Listen address"},
      {"caller too long", [](TNetworkSettingsPage* p) { p->CallersEdit()->setPlainText("OK\nTHIS_ONE_IS_TOO_LONG"); },
       "Allowed caller 'THIS_ONE_IS_TOO_LONG'"},
      {"node without AE title",
       [](TNetworkSettingsPage* p) { p->Nodes()->item(0, TNetworkSettingsPage::NodeAe)->setText(""); },
       "PACS node AE title"},
      {"node host with a space",
       [](TNetworkSettingsPage* p) { p->Nodes()->item(0, TNetworkSettingsPage::NodeHost)->setText("pacs example"); },
       "PACS node host"},
      {"node port", [](TNetworkSettingsPage* p) { p->Nodes()->item(0, TNetworkSettingsPage::NodePort)->setText("x"); },
       "PACS node 1: port 'x'"},
  };
  // Each case gets a fresh Dialog from Start(), so no earlier change carries over.
  for (const auto& c : cases) {
    Dialog d(Start());
    c.change(d.page);
    d.dialog.Apply();
    EXPECT_TRUE(d.dialog.isVisible()) << c.what;
    // The dialog switches its "Pc_Options" tabs to the Network page that holds the error.
    EXPECT_EQ(d.dialog.findChild<QTabWidget*>("Pc_Options")->currentWidget(), d.page) << c.what;
    EXPECT_NE(d.page->MessageLabel()->text().indexOf(c.named), -1)
        << c.what << ": " << d.page->MessageLabel()->text().toStdString();
    // A refused value leaves the file as written and never reaches the callback.
    EXPECT_EQ(d.OnDisk(), Start()) << c.what;
    EXPECT_TRUE(d.applied.empty()) << c.what;
    // Cancel closes the dialog and still writes nothing.
    d.dialog.Cancel();
    EXPECT_FALSE(d.dialog.isVisible()) << c.what;
    EXPECT_EQ(d.OnDisk(), Start()) << c.what;
  }
}

TEST(NetworkSettingsPage, AReceiverThatCannotStartIsSaidAndTheValuesAreKept) {
  Dialog d(Start());
  // A non-empty `refuse` makes the callback reject the settings with this text.
  d.refuse = "127.0.0.1:11112: Address already in use";
  d.page->EnabledBox()->setChecked(true);
  d.dialog.Apply();
  EXPECT_TRUE(d.dialog.isVisible());
  EXPECT_NE(d.page->MessageLabel()->text().indexOf("Address already in use"), -1);
  // The file was written before the callback refused, so the enabled receiver is already saved.
  EXPECT_TRUE(d.OnDisk().receiverEnabled);
  // Applied once more unchanged, the dialog closes: the values are saved already.
  d.dialog.Apply();
  EXPECT_FALSE(d.dialog.isVisible());
  EXPECT_EQ(d.applied.size(), 1u);
}
