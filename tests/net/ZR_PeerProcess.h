#pragma once
// A program the network tests talk to (Orthanc, storescp, our own lumetra-cli receive): started
// with its output in a file, tied to the test process (it gets SIGTERM should the test die) and
// always stopped by the destructor.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class ZR_PeerProcess {
 public:
  ZR_PeerProcess() = default;
  ~ZR_PeerProcess();
  ZR_PeerProcess(const ZR_PeerProcess&) = delete;
  ZR_PeerProcess& operator=(const ZR_PeerProcess&) = delete;

  // Runs `argv` (argv[0] looked up on PATH) with stdout and stderr into `logFile`. With
  // `fileSizeLimit` (bytes), the program may write no file larger than that.
  bool Start(const std::vector<std::string>& argv, const std::string& logFile, uint64_t fileSizeLimit = 0);
  // SIGTERM, then SIGKILL after `graceMs`; returns the exit status (-1: killed or never started).
  int Stop(int graceMs = 5000);
  bool Running();
  pid_t Pid() const { return m_nPid; }

  // A TCP port on 127.0.0.1 that was free a moment ago.
  static uint16_t FreePort();
  // Waits until something accepts connections on 127.0.0.1:port.
  static bool WaitForPort(uint16_t port, int timeoutMs);

 private:
  pid_t m_nPid = -1;
  int m_nStatus = -1;
};
