#include "app/ZR_CliLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ZR_CliScan.h"

namespace {
// The folder of the running program (its links resolved), "" when it cannot be told.
std::string OwnFolder() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "";
  const std::string self(buffer.data(), static_cast<size_t>(n));
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? "" : self.substr(0, slash);
}
}  // namespace

int ZR_CliLauncher::Main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "scan") == 0)
    return ZR_CliScan::Run(std::vector<std::string>(argv + 2, argv + argc));
  const std::string full = OwnFolder() + "/" + kFullTool;
  ::execv(full.c_str(), argv);
  // The shell's status for a command that cannot be run.
  std::fprintf(stderr, "lumetra-cli: cannot start %s (%s)\n", full.c_str(), std::strerror(errno));
  return 127;
}
