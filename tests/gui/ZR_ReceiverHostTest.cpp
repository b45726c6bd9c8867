// The viewer's receiver follows the network settings: off without them or when they say off,
// answering DCMTK's echoscu while on, and gone (its port free) once the viewer ends.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "gui/ZR_ReceiverHost.h"
#include "settings/ZR_NetworkSettings.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_TestData.h"

namespace {
uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where);
  socklen_t length = sizeof where;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
  ::close(fd);
  return ntohs(where.sin_port);
}

std::string ConfigDir(bool enabled, uint16_t port) {
  const std::string dir = ZR_TestData::ScratchDir("config").string() + "/";
  ZR_NetworkSettings settings;
  settings.receiverEnabled = enabled;
  settings.aeTitle = "VIEWER";
  settings.port = port;
  settings.allowedCallers = {"ECHOSCU"};
  EXPECT_TRUE(settings.Write(dir + ZR_NetworkSettings::kFileName));
  return dir;
}
}  // namespace

TEST(ReceiverHost, StaysOffUnlessTheSettingsTurnItOn) {
  EXPECT_FALSE(ZR_ReceiverHost(ZR_TestData::ScratchDir("none").string() + "/").Running());
  EXPECT_FALSE(ZR_ReceiverHost(ConfigDir(false, FreePort())).Running());
}

TEST(ReceiverHost, RunsWithTheViewerAndStopsWithIt) {
  LMX_REQUIRE_TOOL("echoscu");
  const uint16_t port = FreePort();
  const std::string echo = "echoscu -aec VIEWER 127.0.0.1 " + std::to_string(port);
  {
    const ZR_ReceiverHost host(ConfigDir(true, port));
    ASSERT_TRUE(host.Running());
    const ZR_ExternalTool::Run r = ZR_ExternalTool::Execute(echo);
    EXPECT_EQ(r.status, 0) << r.output;
    // Only the configured caller is let in.
    EXPECT_NE(ZR_ExternalTool::Execute(echo + " -aet STRANGER").status, 0);
  }
  EXPECT_NE(ZR_ExternalTool::Execute(echo).status, 0) << "the receiver outlived the viewer";
}
