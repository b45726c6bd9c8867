#pragma once
// lumetra-cli scan PATH [--json]: the series a folder tree or a DICOMDIR holds, headless.

#include <string>
#include <vector>

class ZR_CliScan {
 public:
  static int Run(const std::vector<std::string>& args);
};
