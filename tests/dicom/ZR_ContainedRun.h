#pragma once
// Runs a piece of work in a child process that is watched the way a user's machine would be:
// starting any other process ends it at once (a seccomp filter on fork, vfork, non-thread
// clone and exec), TMPDIR points to a fresh empty folder whose leftovers are reported, and a
// time limit ends it when it runs too long. Linux on x86-64 only (Available() says so).

#include <functional>
#include <string>
#include <vector>

class ZR_ContainedRun {
 public:
  struct Outcome {
    bool finished = false;        // ended on its own within the limit
    int exitCode = -1;            // what the work returned, when finished
    int signal = 0;               // the signal that ended it otherwise
    bool startedProcess = false;  // tried to start a process (and was ended for it)
    bool timedOut = false;
    double seconds = 0;
    std::vector<std::string> tempFiles;  // names left in its temporary folder
    std::string message;                 // what the work wrote to `message`
  };

  static bool Available();
  // `work` returns the child's exit code; what it puts in `message` comes back in the outcome.
  static Outcome Run(const std::function<int(std::string& message)>& work, double limitSeconds);
};
