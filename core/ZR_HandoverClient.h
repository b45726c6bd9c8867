#pragma once
// The sending side of the hand-over: where a running viewer listens (a user-only folder in
// the user's runtime folder) and a plain local-socket client that sends it frames and reads
// its answers.

#include <cstdint>
#include <string>
#include <vector>

class ZR_HandoverClient {
 public:
  // How long an answer may take: the viewer checks a record against the study's files
  // before it answers.
  static constexpr int kAnswerTimeoutMs = 120000;

  ZR_HandoverClient() = default;
  ~ZR_HandoverClient();
  ZR_HandoverClient(const ZR_HandoverClient&) = delete;
  ZR_HandoverClient& operator=(const ZR_HandoverClient&) = delete;

  // $XDG_RUNTIME_DIR/lumetra/handover, or /tmp/lumetra-<uid>/handover without a runtime
  // folder. Nothing is created.
  static std::string SocketPath();
  // Makes the socket's folder (mode 0700) when missing and checks that it is a folder of this
  // user that nobody else may enter; false with the reason otherwise.
  static bool PrepareSocketFolder(const std::string& socketPath, std::string& error);

  // Connects to a viewer listening at `path`; false (with the reason) when none does.
  bool Connect(const std::string& path, std::string& error);
  // Sends one frame and waits for its status byte; false (with the reason) when the
  // connection fails or no answer comes in time.
  bool Send(uint32_t kind, const std::vector<uint8_t>& payload, uint8_t& status, std::string& error);
  // Sends a hand-over record, then the request to load it. 0 when the viewer took both,
  // otherwise the status of the frame it refused, or -1 on a connection failure.
  int HandOver(const std::vector<uint8_t>& record, std::string& error);
  void Close();

 private:
  int m_nSocket = -1;
};
