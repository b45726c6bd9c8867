/*
 * Runs a test's work in a forked child and reports how it ended. The parent makes a fresh
 * temporary folder and a pipe, then forks. The child points TMPDIR at the folder, installs the
 * seccomp filter, runs the work and writes the work's message into the pipe. The parent polls the
 * pipe and the child until the child exits or the time limit kills it. It then lists and removes
 * whatever the child left in the folder.
 */
#include "tests/dicom/ZR_ContainedRun.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {
#if defined(__x86_64__)
// Only x86-64 gets the filter, since the syscall numbers checked below are that architecture's.
constexpr bool kFilterAvailable = true;

// Threads are allowed (clone with CLONE_THREAD); every other way of making a process or
// running a program ends the process with SIGSYS. clone3 hides its flags from the filter, so it
// answers "not implemented" and the C library falls back to clone.
bool InstallFilter() {
  // Jump offsets count from the next instruction. A foreign arch falls to kill. clone3 answers
  // ENOSYS. fork, vfork, execve and execveat jump to the kill at index 11. clone jumps to the
  // flags check at index 12. Every other call jumps to allow. A clone whose first argument, its
  // flags, carries CLONE_THREAD is allowed, and any other clone is killed.
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fork, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_vfork, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execve, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execveat, 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 1, 4),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  // Without no_new_privs an unprivileged process may not install a seccomp filter.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#else
constexpr bool kFilterAvailable = false;
bool InstallFilter() { return false; }
#endif
}  // namespace

bool ZR_ContainedRun::Available() { return kFilterAvailable; }

ZR_ContainedRun::Outcome ZR_ContainedRun::Run(const std::function<int(std::string& message)>& work,
                                              double limitSeconds) {
  // mkdtemp replaces the XXXXXX in place, so the string's buffer must be writable.
  std::string pattern = (fs::temp_directory_path() / "lmx-contained-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  const fs::path folder = pattern;
  int pipeFds[2];
  // Close-on-exec keeps the pipe from reaching any program the child runs.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");

  Outcome outcome;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    close(pipeFds[0]);
    setenv("TMPDIR", folder.c_str(), 1);
    // 125 tells a child whose filter failed apart from the work's own exit codes.
    if (!InstallFilter()) _exit(125);
    std::string message;
    // Stays 126 if the work throws, with the message replaced.
    int code = 126;
    try {
      code = work(message);
    } catch (...) {
      message = "an exception left the work";
    }
    // Loops because write may accept only part of the message, and stops on error.
    for (size_t done = 0; done < message.size();) {
      const ssize_t n = write(pipeFds[1], message.data() + done, message.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // No exit handlers: the leak checker's own helper is a process the filter would end.
    _exit(code);
  }
  // The parent drops its write end so reads see end of file once the child is gone.
  close(pipeFds[1]);
  // Non-blocking reads let the loop check the child and the clock between reads, so a silent child
  // cannot stall it.
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  const auto limit = std::chrono::duration<double>(limitSeconds);
  char buffer[4096];
  while (true) {
    // Drains the pipe each round so a long message cannot fill it and block the child's write.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) outcome.message.append(buffer, size_t(n));
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    // On timeout the child is killed and reaped, so status holds SIGKILL.
    if (std::chrono::steady_clock::now() - start > limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      outcome.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Picks up bytes written just before the child exited.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) outcome.message.append(buffer, size_t(n));
  close(pipeFds[0]);
  // Finished only for a normal exit within the limit. startedProcess is set only when SIGSYS, the
  // filter's kill, ended a child that had not timed out.
  if (!outcome.timedOut && WIFEXITED(status)) {
    outcome.finished = true;
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
    outcome.startedProcess = !outcome.timedOut && outcome.signal == SIGSYS;
  }
  std::error_code ec;
  // Errors are held in ec, so a missing folder gives an empty list, not an exception.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    outcome.tempFiles.push_back(e.path().filename().string());
  fs::remove_all(folder, ec);
  return outcome;
}
