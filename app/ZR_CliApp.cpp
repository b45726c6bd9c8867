/*
 * Dispatches the full tool's command line. Main reads only the first argument: it answers --help,
 * -h and --version itself, and otherwise looks for a command of that name in the table Commands
 * builds, then hands that command the remaining arguments. PrintHelp prints the same table, so
 * each command's usage text and its runner live in one entry. A command's exit status comes back
 * unchanged. The dispatcher itself returns only 0 or kUsageError.
 */
#include "app/ZR_CliApp.h"

#include <cstdio>
#include <cstring>

#include "app/ZR_CliCapture.h"
#include "app/ZR_CliHandover.h"
#include "app/ZR_CliInfo.h"
#include "app/ZR_CliLoad.h"
#include "app/ZR_CliMovie.h"
#include "app/ZR_CliCmpr.h"
#include "app/ZR_CliMpr.h"
#include "app/ZR_CliProbe.h"
#include "app/ZR_CliQuery.h"
#include "app/ZR_CliRadial.h"
#include "app/ZR_CliReceive.h"
#include "app/ZR_CliRender.h"
#include "app/ZR_CliRetrieve.h"
#include "app/ZR_CliSample.h"
#include "app/ZR_CliScan.h"
#include "core/ZR_Log.h"
#include "core/ZR_Version.h"

// The table is a function-local static, built on the first call and shared by PrintHelp and Main.
// Main searches it in order and returns on the first match, so a duplicate name would only ever
// reach its first entry. Continuation lines in the usage strings are indented to sit under the
// name column that PrintHelp prints.
const std::vector<ZR_CliApp::Command>& ZR_CliApp::Commands() {
  static const std::vector<Command> commands = {
      {"capture", "DIR --view 0|4..7 --mode bmp|jpeg|dicom-rgb|dicom-8|dicom-16 --out FILE [--size N]\n"
                  "          [--first I --last J]",
       "load a series as the viewer does and capture a view into a picture or DICOM file", &ZR_CliCapture::Run},
      {"cmpr", "DIR --points X,Y;X,Y;... --out PREFIX [--section-mm MM] [--intervals MM] [--flip h|v|hv] [--size N]\n"
               "          [--first I --last J] [--orientation L|R|A|P|I|S] [--rotate-x DEG] [--rotate-y DEG] [--offset MM]",
       "draw a curve on the axial MPR view and write its curved reformat and cross-sections as PNG pictures",
       &ZR_CliCmpr::Run},
      {"handover", "FILE",
       "send the study around FILE (its series in its folder) to the running viewer, which opens it\n"
       "      (exit status 69: no viewer runs, 75: it is busy loading)",
       &ZR_CliHandover::Run},
      {"info", "FILE", "study lines, transfer syntax and pixel layout of one DICOM file", &ZR_CliInfo::Run},
      {"load", "[--threads N] DIR_OR_FILES...", "read a series into a volume and print its record", &ZR_CliLoad::Run},
      {"movie", "DIR --turn DEG --frames N --out FILE.avi [--size N] [--first I --last J]",
       "record a turn of the 3D view as drags and make the movie from them, as the window does", &ZR_CliMovie::Run},
      {"mpr", "DIR --out PREFIX [--orientation L|R|A|P|I|S] [--rotate-x DEG] [--rotate-y DEG] [--offset MM]\n"
              "          [--size N] [--first I --last J] [--slab mpvr|mip|minip:MM] [--series N [--range MM]]",
       "load a series as the viewer does and write its four MPR views as PNG pictures, the active one\n"
       "      as a slab (--slab) or N slices of it as a DICOM series in the study's values (--series)",
       &ZR_CliMpr::Run},
      {"probe", "[LOGDIR]", "start the rendering back end headless and print the start-up log", &ZR_CliProbe::Run},
      {"query", "--peer AET@HOST:PORT [--aet OWN] [--level study|series] [--study UID] [KEY=VALUE ...] [--json]",
       "ask a PACS node for studies or series (C-FIND; KEY a DICOM keyword, * and ? wildcards), a row\n"
       "      or JSON object per match (exit status 69: the peer cannot be reached or refused)",
       &ZR_CliQuery::Run},
      {"radial", "DIR --frames N --out PREFIX|FILE.avi [--step DEG] [--start DEG] [--axis x|y|z] [--size N]\n"
                 "          [--first I --last J]",
       "turn the MIP about an axis in steps and write the frames as a DICOM series or a movie",
       &ZR_CliRadial::Run},
      {"receive", "--port N --aet NAME [--store DIR] [--listen ADDRESS] [--allow AET,...] [--max-associations N]\n"
                  "          [--idle SECONDS]",
       "run the DICOM receiver until interrupted: CT, MR and secondary-capture instances sent to NAME\n"
       "      are filed as STUDY/SERIES/INSTANCE.dcm under DIR (default ~/.local/share/Lumetra/store)",
       &ZR_CliReceive::Run},
      {"render", "DIR --out FILE.png [--mode colour|grey|mip [--mip-threshold VALUE]] [--shading] [--size N]\n"
                 "          [--first I --last J] [--timings [--frames N]] [--preset NAME] [--voi [CX,CY,CZ,SX,SY,SZ]]\n"
                 "          [--renderer auto|gl|cpu]\n"
                 "          [--cut-view [--orientation L|R|A|P|I|S] [--rotate-x DEG] [--rotate-y DEG] [--offset MM]]",
       "load a series as the viewer does and write its 3D view as a PNG picture (lumetra-cli render\n"
       "      with a wrong argument says what each option does)",
       &ZR_CliRender::Run},
      {"retrieve", "--peer AET@HOST:PORT [--aet OWN] --study UID [--series UID] --store DIR [--move PORT]",
       "fetch a study or series from a PACS node into DIR by C-GET, or by C-MOVE to a receiver run on\n"
       "      PORT for the transfer (the node must know OWN at this host and PORT)",
       &ZR_CliRetrieve::Run},
      {"sample", "PROJECT_DIR OUT_DIR", "write an unpacked head-CT example project as a DICOM series",
       &ZR_CliSample::Run},
      {"scan", "PATH [--json]",
       "list the series of a folder tree or a DICOMDIR as the reader would take them, with the reason\n"
       "      for any it cannot load (--json: one object per series)",
       &ZR_CliScan::Run},
  };
  return commands;
}

void ZR_CliApp::PrintVersion() {
  // Prints one line: the program name, the designation, then the log line in parentheses.
  std::printf("lumetra-cli %s (%s)\n", ZR_Version::kDesignation, ZR_Version::kLogLine);
}

void ZR_CliApp::PrintHelp() {
  std::printf(
      "Lumetra command-line tool: runs the viewer's engine without a window.\n\n"
      "usage: lumetra-cli --help | --version | COMMAND [ARGS...]\n\n");
  // The check keeps an empty table from printing a bare "commands:" heading.
  if (!Commands().empty()) {
    std::printf("commands:\n");
    // Each command takes at least two lines: the name and usage indented two spaces, and the
    // summary indented six. Summaries containing a newline already carry the six-space indent on
    // their continuation lines.
    for (const Command& c : Commands()) std::printf("  %s %s\n      %s\n", c.name, c.usage, c.summary);
    std::printf("\n");
  }
  std::printf(
      "exit status: 0 on success, 1 on a usage error, otherwise the engine's result code\n"
      "(for example 4: the files do not form a valid volume).\n");
}

// With no command at all, the help is printed but the result is still kUsageError, unlike an
// explicit --help, which returns 0.
int ZR_CliApp::Main(int argc, char** argv) {
  if (argc < 2) {
    PrintHelp();
    return kUsageError;
  }
  // Only argv[1] can name the command or a global option, so an option written before the command
  // name is reported as unknown.
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    PrintHelp();
    return 0;
  }
  if (first == "--version") {
    PrintVersion();
    return 0;
  }
  for (const Command& c : Commands()) {
    // The runner gets argv[2..argc) as strings, without the program or command name. For argc 2
    // the vector is empty.
    if (first == c.name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  // Every unmatched first word ends here, whether a misspelt command or an option this level does
  // not know.
  std::fprintf(stderr, "lumetra-cli: unknown command or option '%s' (try --help)\n", first.c_str());
  return kUsageError;
}
