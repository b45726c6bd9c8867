/*
 * Connects to a running viewer's local socket and delivers a hand-over as two frames, each
 * answered by one status byte. SocketPath picks the address, and PrepareSocketFolder makes its
 * folder and checks that it belongs to this user and is closed to others. Connect opens the
 * stream. HandOver calls Send first with the record and then with an empty load frame, and stops
 * at the first refusal. The socket descriptor is the only state; Close resets it to -1, which Send
 * reports as not connected.
 */
#include "core/ZR_HandoverClient.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/ZR_HandoverFrame.h"

namespace {
// Must run straight after the failing call, before anything else can overwrite errno.
std::string Why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string Folder(const std::string& path) {
  // "/tmp/lumetra-5/handover" gives "/tmp/lumetra-5"; a name without a slash gives the current
  // folder.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}
}  // namespace

ZR_HandoverClient::~ZR_HandoverClient() { Close(); }

std::string ZR_HandoverClient::SocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute runtime folder is used; an unset, empty or relative value falls back to a
  // /tmp path with the uid, so users get different paths.
  if (runtime && *runtime == '/') return std::string(runtime) + "/lumetra/handover";
  return "/tmp/lumetra-" + std::to_string(getuid()) + "/handover";
}

bool ZR_HandoverClient::PrepareSocketFolder(const std::string& socketPath, std::string& error) {
  const std::string folder = Folder(socketPath);
  // An existing folder is accepted here so that it still goes through the ownership check below;
  // mkdir creates only the last level.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = Why(folder.c_str());
    return false;
  }
  // A folder someone else made (in /tmp anybody can) must not hold our socket.
  struct stat info {};
  // lstat does not follow a symbolic link, so a link in place of the folder fails the S_ISDIR
  // test.
  if (lstat(folder.c_str(), &info) != 0) {
    error = Why(folder.c_str());
    return false;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
    error = folder + ": not a folder of this user closed to others";
    return false;
  }
  return true;
}

bool ZR_HandoverClient::Connect(const std::string& path, std::string& error) {
  Close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating zero, which the copy below includes, so a path of
  // exactly its size is refused.
  if (path.size() >= sizeof(address.sun_path)) {
    error = path + ": the socket path is too long";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  m_nSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_nSocket < 0) {
    error = Why("socket");
    return false;
  }
  if (connect(m_nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    error = Why(path.c_str());
    // Releases the descriptor so a failed connect leaves the client unconnected.
    Close();
    return false;
  }
  return true;
}

bool ZR_HandoverClient::Send(uint32_t kind, const std::vector<uint8_t>& payload, uint8_t& status,
                             std::string& error) {
  if (m_nSocket < 0) {
    error = "not connected";
    return false;
  }
  const std::vector<uint8_t> frame = ZR_HandoverFrame::Encode(kind, payload.data(), payload.size());
  size_t sent = 0;
  while (sent < frame.size()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE; short writes loop
    // until the whole frame is out.
    const ssize_t n = send(m_nSocket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Why("send");
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  pollfd ready{m_nSocket, POLLIN, 0};
  int polled;
  // After a signal the wait restarts with the full timeout.
  do polled = poll(&ready, 1, kAnswerTimeoutMs);
  while (polled < 0 && errno == EINTR);
  if (polled <= 0) {
    error = polled == 0 ? std::string("the viewer did not answer") : Why("poll");
    return false;
  }
  ssize_t n;
  do n = recv(m_nSocket, &status, 1, 0);
  while (n < 0 && errno == EINTR);
  if (n != 1) {
    error = n == 0 ? std::string("the viewer closed the connection") : Why("recv");
    return false;
  }
  return true;
}

int ZR_HandoverClient::HandOver(const std::vector<uint8_t>& record, std::string& error) {
  for (const uint32_t kind : {uint32_t{ZR_HandoverFrame::kRecord}, uint32_t{ZR_HandoverFrame::kLoad}}) {
    uint8_t status = 0;
    if (!Send(kind, kind == ZR_HandoverFrame::kRecord ? record : std::vector<uint8_t>{}, status, error))
      return -1;
    // kAccepted is 0, so a refusal returns a positive status, apart from the -1 of a connection
    // failure.
    if (status != ZR_HandoverFrame::kAccepted) {
      error = ZR_HandoverFrame::StatusText(status);
      return status;
    }
  }
  return 0;
}

void ZR_HandoverClient::Close() {
  if (m_nSocket >= 0) close(m_nSocket);
  m_nSocket = -1;
}
