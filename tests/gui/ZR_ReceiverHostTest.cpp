// The viewer's receiver follows the network settings: off without them or when they say off,
// started again with new values when they are applied, answering DCMTK's echoscu while on,
// and gone (its port free) once the viewer ends.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "gui/ZR_ReceiverHost.h"
#include "manager/ZR_NetStudyReceiver.h"
#include "settings/ZR_NetworkSettings.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_RecordingStudyReceiver.h"
#include "tests/support/ZR_TestData.h"

namespace {
// Binding to port 0 (the zeroed `where`) lets the kernel choose an unused loopback port;
// getsockname reads back which one, and the socket is closed so the receiver can bind it.
uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where);
  socklen_t length = sizeof where;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
  ::close(fd);
  // sin_port comes back in network byte order.
  return ntohs(where.sin_port);
}

// "ECHOSCU" is the calling title echoscu sends by default, so only that caller is admitted unless
// -aet changes it.
ZR_NetworkSettings Settings(bool enabled, uint16_t port) {
  ZR_NetworkSettings settings;
  settings.receiverEnabled = enabled;
  settings.aeTitle = "VIEWER";
  settings.port = port;
  settings.allowedCallers = {"ECHOSCU"};
  return settings;
}

// Writes the settings file into a scratch "config" directory and returns that directory with a
// trailing slash, the form the host is given.
std::string ConfigDir(bool enabled, uint16_t port) {
  const std::string dir = ZR_TestData::ScratchDir("config").string() + "/";
  EXPECT_TRUE(Settings(enabled, port).Write(dir + ZR_NetworkSettings::kFileName));
  return dir;
}

// Keeps a raw pointer to the recording receiver so its calls can still be read after `owned` is
// moved into the host; the pointer stays valid only while that host lives.
struct Recorded {
  ZR_RecordingStudyReceiver* receiver = new ZR_RecordingStudyReceiver;
  std::unique_ptr<ZR_StudyReceiver> owned{receiver};
};
}  // namespace

TEST(ReceiverHost, StaysOffUnlessTheSettingsTurnItOn) {
  // Two cases: a directory with no settings file at all, and one whose file turns the receiver
  // off.
  for (const std::string& dir : {ZR_TestData::ScratchDir("none").string() + "/", ConfigDir(false, 4000)}) {
    Recorded r;
    const ZR_ReceiverHost host(std::move(r.owned), dir);
    EXPECT_FALSE(host.Running()) << dir;
    // rfind at position 0 tests for a "Start" prefix, so any start call fails the test.
    for (const std::string& call : r.receiver->calls) EXPECT_EQ(call.rfind("Start", 0), std::string::npos) << call;
  }
}

TEST(ReceiverHost, AppliedSettingsRestartItWithTheirValues) {
  Recorded r;
  ZR_ReceiverHost host(std::move(r.owned), ConfigDir(true, 4000));
  ASSERT_TRUE(host.Running());
  EXPECT_EQ(r.receiver->calls.back(), R"(Start("VIEWER","127.0.0.1",4000,"ECHOSCU"))");

  ZR_NetworkSettings changed = Settings(true, 4001);
  changed.aeTitle = "OTHER";
  changed.allowedCallers = {"A", "B"};
  std::string error;
  // Cleared so the next expectation sees only the calls made by Apply.
  r.receiver->calls.clear();
  EXPECT_TRUE(host.Apply(changed, error)) << error;
  EXPECT_EQ(r.receiver->calls, (std::vector<std::string>{"Stop()", R"(Start("OTHER","127.0.0.1",4001,"A B"))"}));
  EXPECT_EQ(host.Settings(), changed);

  // Off: stopped, not started again. A start that fails says why.
  r.receiver->calls.clear();
  EXPECT_TRUE(host.Apply(Settings(false, 4001), error));
  EXPECT_EQ(r.receiver->calls, std::vector<std::string>{"Stop()"});
  EXPECT_FALSE(host.Running());
  // `refuse` makes the recording receiver's start fail with this text, which Apply passes back
  // through `error`.
  r.receiver->refuse = "port 4001 is in use";
  EXPECT_FALSE(host.Apply(Settings(true, 4001), error));
  EXPECT_EQ(error, "port 4001 is in use");
}

TEST(ReceiverHost, RunsWithTheViewerAndStopsWithIt) {
  LMX_REQUIRE_TOOL("echoscu");
  const uint16_t port = FreePort();
  const std::string echo = "echoscu -aec VIEWER 127.0.0.1 " + std::to_string(port);
  {
    const ZR_ReceiverHost host(std::make_unique<ZR_NetStudyReceiver>(), ConfigDir(true, port));
    ASSERT_TRUE(host.Running());
    const ZR_ExternalTool::Run r = ZR_ExternalTool::Execute(echo);
    EXPECT_EQ(r.status, 0) << r.output;
    // Only the configured caller is let in.
    EXPECT_NE(ZR_ExternalTool::Execute(echo + " -aet STRANGER").status, 0);
  }
  EXPECT_NE(ZR_ExternalTool::Execute(echo).status, 0) << "the receiver outlived the viewer";
}
