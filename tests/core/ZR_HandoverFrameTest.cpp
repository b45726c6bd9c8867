/*
 * Checks the handover wire format and the client's socket handling. ZR_HandoverFrame::Encode
 * builds frames and Take cuts whole frames off the front of a receive buffer, reporting kFrame,
 * kIncomplete or kMalformed. The ZR_HandoverClient tests cover the socket's folder (made
 * user-only, refused when others may enter it or a file stands in its place), connecting with no
 * viewer listening, and where SocketPath puts the socket depending on XDG_RUNTIME_DIR.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/ZR_HandoverClient.h"
#include "core/ZR_HandoverFrame.h"

using F = ZR_HandoverFrame;

namespace {
// Builds a bare 8-byte header, kind then length, each copied in host byte order, so lengths can be
// given that Encode would never produce.
std::vector<uint8_t> Header(uint32_t kind, uint32_t length) {
  std::vector<uint8_t> bytes(8);
  std::memcpy(bytes.data(), &kind, 4);
  std::memcpy(bytes.data() + 4, &length, 4);
  return bytes;
}
// Takes `a` by value so the result is a fresh copy with `b` appended.
std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
}  // namespace

// What Take makes of the bytes received so far: the parse, the frame it takes and what is
// left in the buffer.
TEST(ZR_HandoverFrame, TakesWholeFramesAndRefusesWhatIsNone) {
  const std::vector<uint8_t> abc{'a', 'b', 'c'};
  const std::vector<uint8_t> record = F::Encode(F::kRecord, abc.data(), abc.size());
  const std::vector<uint8_t> load = F::Encode(F::kLoad, nullptr, 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    F::Parse parse;
    uint32_t kind;
    std::vector<uint8_t> payload;
    size_t left;
  };
  // Each case states what Take must leave in the buffer. A whole frame is consumed and only the
  // two trailing bytes remain. Incomplete input is kept whole, as with 4 of 4 header bytes or a
  // payload one byte short. Refused headers stay as their 8 bytes. A length of exactly kMaxPayload
  // is only waiting for more bytes, while kMaxPayload + 1 and 0xFFFFFFFF are refused. Kind 0 and
  // kind 4 are refused, and kBrowse is accepted.
  const std::vector<Case> cases = {
      {"a record", record, F::Parse::kFrame, F::kRecord, abc, 0},
      {"a load, no payload", load, F::Parse::kFrame, F::kLoad, {}, 0},
      {"a record and the start of the next frame", Join(record, {2, 0}), F::Parse::kFrame, F::kRecord, abc, 2},
      {"nothing yet", {}, F::Parse::kIncomplete, 0, {}, 0},
      {"half a header", {1, 0, 0, 0}, F::Parse::kIncomplete, 0, {}, 4},
      {"a payload cut short", {record.begin(), record.end() - 1}, F::Parse::kIncomplete, 0, {}, record.size() - 1},
      {"the longest payload, not all there", Header(F::kRecord, F::kMaxPayload), F::Parse::kIncomplete, 0, {}, 8},
      {"a payload over the bound", Header(F::kRecord, F::kMaxPayload + 1), F::Parse::kMalformed, 0, {}, 8},
      {"a length near 4 GiB", Header(F::kLoad, 0xFFFFFFFFu), F::Parse::kMalformed, 0, {}, 8},
      {"kind 0", Header(0, 0), F::Parse::kMalformed, 0, {}, 8},
      {"a folder to browse", Join(Header(F::kBrowse, 3), abc), F::Parse::kFrame, F::kBrowse, abc, 0},
      {"kind 4", Header(4, 3), F::Parse::kMalformed, 0, {}, 8},
      {"text sent by something else", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T'}, F::Parse::kMalformed, 0, {}, 8},
  };
  // Kind and payload start fresh for each case, so a non-frame expecting kind 0 and no payload
  // shows that nothing a previous case left can leak through.
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer = c.bytes;
    uint32_t kind = 0;
    std::vector<uint8_t> payload;
    EXPECT_EQ(F::Take(buffer, kind, payload), c.parse) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(payload, c.payload) << c.what;
    EXPECT_EQ(buffer.size(), c.left) << c.what;
  }
}

// Frames arriving a byte at a time come out whole and in order.
TEST(ZR_HandoverFrame, FramesSplitAnywhereArriveWhole) {
  std::vector<uint8_t> payload(300);
  // Fills the payload with i modulo 256, so a shifted or reordered byte shows up as a mismatch.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> stream =
      Join(F::Encode(F::kRecord, payload.data(), payload.size()), F::Encode(F::kLoad, nullptr, 0));
  std::vector<uint8_t> buffer;
  std::vector<std::pair<uint32_t, size_t>> frames;
  for (const uint8_t byte : stream) {
    buffer.push_back(byte);
    uint32_t kind = 0;
    std::vector<uint8_t> got;
    // Drains every whole frame after each byte. The 308-byte record completes only on its last
    // byte, and the empty load frame completes on the final byte of the stream.
    while (F::Take(buffer, kind, got) == F::Parse::kFrame) {
      frames.emplace_back(kind, got.size());
      if (kind == F::kRecord) {
        EXPECT_EQ(got, payload);
      }
    }
  }
  // Both frames arrive once each, in order, with the record's 300 bytes and the load's 0.
  EXPECT_EQ(frames, (std::vector<std::pair<uint32_t, size_t>>{{F::kRecord, 300}, {F::kLoad, 0}}));
  EXPECT_TRUE(buffer.empty());
}

// The socket's folder: made user-only; one that others may enter, or a file in its place, is
// not used.
TEST(ZR_HandoverClient, TheSocketFolderIsThisUsersAlone) {
  // The process id keeps folders of concurrent test runs apart.
  const std::string base = testing::TempDir() + "handover_folder_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
  std::string error;
  // PrepareSocketFolder creates the socket's parent folder, here base/made, and must leave it with
  // exactly mode 0700.
  EXPECT_TRUE(ZR_HandoverClient::PrepareSocketFolder(base + "/made/handover", error)) << error;
  struct stat info {};
  ASSERT_EQ(stat((base + "/made").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A second call on the folder it already made must succeed.
  EXPECT_TRUE(ZR_HandoverClient::PrepareSocketFolder(base + "/made/handover", error)) << "again: " << error;

  ASSERT_EQ(mkdir((base + "/open").c_str(), 0700), 0);
  // The mode is set after mkdir because the umask could strip bits from a mode passed to mkdir
  // itself.
  ASSERT_EQ(chmod((base + "/open").c_str(), 0755), 0);
  EXPECT_FALSE(ZR_HandoverClient::PrepareSocketFolder(base + "/open/handover", error));
  EXPECT_NE(error.find("closed to others"), std::string::npos) << error;

  FILE* file = std::fopen((base + "/plain").c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // A regular file where the folder should be is refused.
  EXPECT_FALSE(ZR_HandoverClient::PrepareSocketFolder(base + "/plain/handover", error));

  // Without a viewer there is nothing to connect to, and the reason is given.
  ZR_HandoverClient client;
  // Nothing listens at this path, so Connect fails and reports why.
  EXPECT_FALSE(client.Connect(base + "/made/handover", error));
  EXPECT_FALSE(error.empty());
  uint8_t status = 0;
  // Send on a client that never connected fails.
  EXPECT_FALSE(client.Send(F::kLoad, {}, status, error));
  // A Unix socket path must fit in sun_path, so a 200-character name is refused as too long.
  EXPECT_FALSE(client.Connect(base + "/" + std::string(200, 'x'), error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
  std::filesystem::remove_all(base);
}

TEST(ZR_HandoverClient, TheSocketLivesInTheRuntimeFolderOrAUserFolderInTmp) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // Copied now because setenv may invalidate the pointer getenv returned.
  const std::string keep = saved ? saved : "";
  // An absolute runtime folder gets a lumetra subfolder holding the socket.
  setenv("XDG_RUNTIME_DIR", "/run/user/4321", 1);
  EXPECT_EQ(ZR_HandoverClient::SocketPath(), "/run/user/4321/lumetra/handover");
  unsetenv("XDG_RUNTIME_DIR");
  // With no runtime folder the socket goes in a per-uid folder under /tmp.
  EXPECT_EQ(ZR_HandoverClient::SocketPath(), "/tmp/lumetra-" + std::to_string(getuid()) + "/handover");
  // A relative runtime folder would put the socket wherever the program was started.
  setenv("XDG_RUNTIME_DIR", "run", 1);
  EXPECT_EQ(ZR_HandoverClient::SocketPath(), "/tmp/lumetra-" + std::to_string(getuid()) + "/handover");
  // Restores the variable, or its absence, for later tests.
  if (saved)
    setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}
