#pragma once
// lumetra-cli receive --port N --aet NAME [--store DIR] [--listen ADDRESS] [--allow AET,...]
// [--max-associations N] [--idle SECONDS]: the receiver, headless, until SIGINT or SIGTERM.

#include <string>
#include <vector>

class ZR_CliReceive {
 public:
  // The peer or the network failed (the same status as "no viewer runs" for handover).
  static constexpr int kNetworkFailed = 69;
  static int Run(const std::vector<std::string>& args);
};
