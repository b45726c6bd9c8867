#pragma once
// What `lumetra-cli` runs first. The folder scan is run here, in a program that loads only
// the DICOM component: a scan of a CD is over in a fraction of a second, and loading the
// rendering, movie and network libraries every other command needs would cost more than the
// scan itself. Every other command (and --help, --version) replaces this process with the
// full tool beside it, with the same arguments, so its output and exit status are its own.

class ZR_CliLauncher {
 public:
  // The full tool, in the folder of this program.
  static constexpr const char* kFullTool = "lumetra-cli-engine";

  static int Main(int argc, char** argv);
};
