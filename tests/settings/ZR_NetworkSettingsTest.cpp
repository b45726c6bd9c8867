// The network settings file: defaults that expose nothing, several nodes and callers kept
// through a write and a read, and bad lines skipped by name without losing the good ones.
#include <gtest/gtest.h>

#include "settings/ZR_NetworkSettings.h"
#include "tests/support/ZR_TestData.h"

// The receiver stays off and listens only on loopback until a setting turns it on, and the default
// AE title must itself pass ValidAeTitle.
TEST(NetworkSettings, DefaultsKeepTheReceiverOffAndOnLoopback) {
  const ZR_NetworkSettings s;
  EXPECT_FALSE(s.receiverEnabled);
  EXPECT_EQ(s.listenAddress, "127.0.0.1");
  EXPECT_TRUE(ZR_NetworkSettings::ValidAeTitle(s.aeTitle));
  EXPECT_TRUE(s.nodes.empty());
}

// Write then Read must give back every field, even a title with a space and two nodes that differ
// in their last field; an empty Problems() means Read rejected no written line, and an empty
// Check() means the values read are valid.
TEST(NetworkSettings, SeveralNodesAndCallersSurviveAWriteAndARead) {
  ZR_NetworkSettings s;
  s.receiverEnabled = true;
  s.aeTitle = "WORKSTATION 3";
  s.port = 4242;
  s.listenAddress = "0.0.0.0";
  s.allowedCallers = {"CT_SCANNER", "PACS"};
  s.nodes = {{"PACS", "pacs.hospital.example", 104, false}, {"ARCHIVE", "10.1.2.3", 11112, true}};
  const std::string path = (ZR_TestData::ScratchDir("net") / ZR_NetworkSettings::kFileName).string();
  ASSERT_TRUE(s.Write(path));
  ZR_NetworkSettings back;
  ASSERT_TRUE(back.Read(path));
  EXPECT_EQ(back, s);
  EXPECT_TRUE(back.Problems().empty());
  EXPECT_TRUE(back.Check().empty());
}

TEST(NetworkSettings, SkipsBadLinesByNameAndReadsTheRest) {
  ZR_NetworkSettings s;
  s.ReadText("receiver_enabled = 1\n"
             "ae_title = THIS_TITLE_IS_TOO_LONG\n"
             "port = 70000\n"
             "listen_address = localhost\n"
             "pacs_node = PACS@host\n"
             "pacs_node = GOOD@127.0.0.1:4242\n"
             "allowed_caller = BAD\\AE\n"
             "colour = blue\n"
             "# a comment\n");
  EXPECT_TRUE(s.receiverEnabled);
  EXPECT_EQ(s.aeTitle, "LUMETRA");
  EXPECT_EQ(s.port, 11112);
  EXPECT_EQ(s.listenAddress, "127.0.0.1");
  ASSERT_EQ(s.nodes.size(), 1u);
  EXPECT_EQ(ZR_NetworkSettings::NodeText(s.nodes[0]), "GOOD@127.0.0.1:4242");
  EXPECT_TRUE(s.allowedCallers.empty());
  ASSERT_EQ(s.Problems().size(), 6u);
  EXPECT_NE(s.Problems()[0].find("line 2"), std::string::npos) << s.Problems()[0];
}

// Node text is name@host:port, optionally followed by " move"; the name may hold a space but the
// host may not, and empty parts, no port, port 0 or 65536, a backslash or other trailing text are
// refused.
TEST(NetworkSettings, ParsesNodesAsTheCommandLineWritesThem) {
  const struct {
    const char* text;
    bool ok;
    bool move = false;
  } cases[] = {{"PACS@pacs:104", true},     {"MY PACS@10.0.0.1:11112", true}, {"@pacs:104", false},
               {"PACS@:104", false},        {"PACS@pacs", false},             {"PACS@pacs:0", false},
               {"PACS@pacs:65536", false},  {"PACS@pa cs:104", false},        {"A\\B@pacs:104", false},
               {"PACS@pacs:104x", false},   {"PACS@pacs:104 move", true, true}, {"PACS@pacs:104 moved", false},
               {"PACS@pacs move", false}};
  for (const auto& c : cases) {
    PacsNode node;
    EXPECT_EQ(ZR_NetworkSettings::ParseNode(c.text, node), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(node.move, c.move) << c.text;
  }
}
