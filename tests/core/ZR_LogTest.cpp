#include "core/ZR_Log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ZR_TestData.h"

namespace {
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override { ZR_Log::Instance().Close(); }
};
}  // namespace

TEST_F(LogTest, DateHasTheFixed24CharacterFormWithASpacePaddedDay) {
  // 2010-06-28 14:03:55 UTC and 2021-03-07 09:05:01 UTC
  EXPECT_EQ(ZR_Log::FormatDate(1277733835), "Mon Jun 28 14:03:55 2010");
  EXPECT_EQ(ZR_Log::FormatDate(1615107901), "Sun Mar  7 09:05:01 2021");
  EXPECT_EQ(ZR_Log::FormatDate(1615107901).size(), 24u);
}

TEST_F(LogTest, EveryEntryIsOneFlushedLine) {
  const auto dir = ZR_TestData::ScratchDir("log_flush");
  ASSERT_TRUE(ZR_Log::Instance().Open((dir / "lmx_log.txt").string()));
  ZR_Log::Entry("LoadVolume(): Volume Dimensions = ", 512);
  ZR_Log::Entry("CreateOpenGlViewports(): Renderer = ", std::string_view("llvmpipe"));
  ZR_Log::Instance().Write("a").Write(-3).Write(" b").EndEntry();
  // Read while the file is still open: nothing may wait in a buffer.
  EXPECT_EQ(ReadFile(dir / "lmx_log.txt"),
            "LoadVolume(): Volume Dimensions = 512\n"
            "CreateOpenGlViewports(): Renderer = llvmpipe\n"
            "a-3 b\n");
}

TEST_F(LogTest, ALogThatCannotBeOpenedSwallowsWrites) {
  // A path below a regular file cannot be created, even by root.
  EXPECT_FALSE(ZR_Log::Instance().Open("/dev/null/lmx/lmx_log.txt"));
  EXPECT_FALSE(ZR_Log::Instance().IsOpen());
  ZR_Log::Entry("ignored");
  ZR_Log::Entry("ignored ", 1);
  ZR_Log::Instance().EndEntry();
}

TEST_F(LogTest, TaggedNamesKeepTheExtension) {
  EXPECT_EQ(ZR_Log::TaggedPath("/opt/lumetra/lmx_log.txt", 1), "/opt/lumetra/lmx_log.1.txt");
  EXPECT_EQ(ZR_Log::TaggedPath("/opt/lumetra/lmx_log.txt", 4242), "/opt/lumetra/lmx_log.4242.txt");
  EXPECT_EQ(ZR_Log::TaggedPath("/opt/v1.9/log", 1), "/opt/v1.9/log.1");
}

// A program that ended left its log: the next start keeps it as the older one and begins
// its own under the usual name.
TEST_F(LogTest, TheLogOfAnEndedProgramIsKeptAsTheOlderOne) {
  const auto dir = ZR_TestData::ScratchDir("log_rotate");
  const std::string path = (dir / "lmx_log.txt").string();
  for (const char* run : {"first run", "second run", "third run"}) {
    ASSERT_TRUE(ZR_Log::Instance().Open(path));
    EXPECT_EQ(ZR_Log::Instance().Path(), path);
    ZR_Log::Entry(run);
    ZR_Log::Instance().Close();
  }
  EXPECT_EQ(ReadFile(dir / "lmx_log.txt"), "third run\n");
  EXPECT_EQ(ReadFile(dir / "lmx_log.1.txt"), "second run\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "lmx_log.1.txt.part"));
}

// Two programs in one folder, as the viewer and the command-line tool: the second finds the
// log held, writes one of its own, and neither loses a line to the other.
TEST_F(LogTest, TwoRunningProgramsNeverTruncateEachOthersLog) {
  const auto dir = ZR_TestData::ScratchDir("log_two_programs");
  const std::string path = (dir / "lmx_log.txt").string();
  ASSERT_TRUE(ZR_Log::Instance().Open(path));
  ZR_Log::Entry("viewer started");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other program: its own open of the same folder's log. Only _exit from here.
    const bool opened = ZR_Log::Instance().Open(path);
    ZR_Log::Entry("tool started");
    const bool beside = ZR_Log::Instance().Path() == ZR_Log::TaggedPath(path, getpid());
    ZR_Log::Instance().Close();
    _exit(opened && beside ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second program did not write a log of its own";
  ZR_Log::Entry("viewer still writing");

  EXPECT_EQ(ReadFile(dir / "lmx_log.txt"), "viewer started\nviewer still writing\n");
  EXPECT_EQ(ReadFile(ZR_Log::TaggedPath(path, child)), "tool started\n");
  // The running viewer's log was not taken for an ended program's.
  EXPECT_FALSE(std::filesystem::exists(dir / "lmx_log.1.txt"));

  // Once the viewer has ended, the next start takes the name back.
  ZR_Log::Instance().Close();
  ASSERT_TRUE(ZR_Log::Instance().Open(path));
  EXPECT_EQ(ZR_Log::Instance().Path(), path);
  EXPECT_EQ(ReadFile(dir / "lmx_log.1.txt"), "viewer started\nviewer still writing\n");
}
