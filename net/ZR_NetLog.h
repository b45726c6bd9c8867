#pragma once
// The network threads' way into the process log: the log is written from one thread at a
// time, and receivers and retrievals run on threads of their own.

#include <string>

class ZR_NetLog {
 public:
  static void Entry(const std::string& text);
  // Lets DCMTK's own messages through only from warnings up (its default prints every
  // association at information level on standard output); `verbose` lets them all through.
  static void QuietToolkit(bool verbose = false);
};
