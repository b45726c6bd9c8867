#include "tests/net/ZR_PeerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

ZR_PeerProcess::~ZR_PeerProcess() { Stop(); }

bool ZR_PeerProcess::Start(const std::vector<std::string>& argv, const std::string& logFile, uint64_t fileSizeLimit) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Starts and stops the peer programs of the network tests with fork and execvp, and finds
  // loopback ports for them. Start records the child's pid in m_nPid and resets m_nStatus. Running
  // reaps the child without blocking; once it has exited, Running stores its exit code and clears
  // the pid. Stop sends SIGTERM and polls Running until graceMs runs out, then sends SIGKILL and
  // reaps, so the destructor's Stop leaves no zombie behind. The parent's pid is taken before fork
  // so the child can compare it with getppid after prctl.
  const pid_t parent = ::getpid();
  m_nPid = ::fork();
  if (m_nPid < 0) return false;
  if (m_nPid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test died between fork and prctl, the death signal would never come, because the
    // child already has a new parent; the child leaves before running anything.
    if (::getppid() != parent) ::_exit(127);
    const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    if (fileSizeLimit) {
      // Soft and hard limits are both set, so the program cannot raise its own limit. A write past
      // the limit then fails with SIGXFSZ or EFBIG, as on a full disk.
      rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The test's own signal mask and dispositions are not the program's business.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  m_nStatus = -1;
  return true;
}

bool ZR_PeerProcess::Running() {
  if (m_nPid <= 0) return false;
  int status = 0;
  const pid_t r = ::waitpid(m_nPid, &status, WNOHANG);
  if (r == 0) return true;
  // Only a normal exit gives an exit code; a death by signal is recorded as -1.
  m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m_nPid = -1;
  return false;
}

int ZR_PeerProcess::Stop(int graceMs) {
  if (m_nPid <= 0) return m_nStatus;
  ::kill(m_nPid, SIGTERM);
  // The child is polled every 20 ms, so the default 5000 ms allows up to 250 checks before
  // SIGKILL.
  for (int waited = 0; waited < graceMs; waited += 20) {
    if (!Running()) return m_nStatus;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(m_nPid, SIGKILL);
  ::waitpid(m_nPid, nullptr, 0);
  m_nPid = -1;
  m_nStatus = -1;
  return m_nStatus;
}

// Binding port 0 lets the kernel pick a free port, which getsockname reads back. The socket is
// closed at once, so another process could take the port before the caller does.
uint16_t ZR_PeerProcess::FreePort() {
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

bool ZR_PeerProcess::WaitForPort(uint16_t port, int timeoutMs) {
  // Each try uses a new socket, because a socket whose connect failed is not reused. With 50 ms
  // steps, a timeout of 10000 allows 200 tries.
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(port);
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}
