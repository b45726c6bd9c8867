// The desktop viewer: `lumetra [DIR | FILES...]` opens the main window and imports the study
// given, if any.
#include <QApplication>
#include <QStringList>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "app/ZR_CliFiles.h"
#include "app/ZR_CliHandover.h"
#include "core/ZR_Version.h"
#include "core/ZR_HandoverClient.h"
#include "gui/ZR_Application.h"
#include "gui/ZR_BcAppGui.h"
#include "manager/ZR_VisManager.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version") {
      std::printf("lumetra %s\n", ZR_Version::kDesignation);
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::printf("usage: lumetra [DIR | FILES...]\n"
                  "Opens the viewer; a folder tree or a DICOMDIR is scanned and its one series imported,\n"
                  "or its series listed in the Studies browser when it holds several; a list of files is\n"
                  "imported at start.\n"
                  "When a viewer of this user runs already, the study is handed to it instead.\n");
      return 0;
    }
  }
  // A viewer of this user that runs already takes the study; this one then ends.
  std::vector<std::string> given;
  for (int i = 1; i < argc; ++i)
    if (!ZR_CliFiles::Collect(argv[i], given)) return 1;
  // One folder or DICOMDIR: its series are found by a scan (a CD holds many).
  std::string browse;
  if (argc == 2) {
    std::error_code code;
    const std::filesystem::path arg(argv[1]);
    std::string name = arg.filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool dicomdir = std::filesystem::is_regular_file(arg, code) && name == "DICOMDIR";
    // Absolute: a running viewer works in a folder of its own.
    if (dicomdir || std::filesystem::is_directory(arg, code))
      browse = std::filesystem::absolute(arg, code).lexically_normal().string();
  }
  if (!given.empty() || !browse.empty()) {
    std::string error;
    const int sent = browse.empty() ? ZR_CliHandover::Send(given, ZR_HandoverClient::SocketPath(), error)
                                    : ZR_CliHandover::SendStudies(browse, ZR_HandoverClient::SocketPath(), error);
    if (sent == 0) {
      std::printf("lumetra: the study was handed to the viewer already running\n");
      return 0;
    }
    if (sent != ZR_CliHandover::kNoViewer)
      std::fprintf(stderr, "lumetra: the running viewer did not take the study (%s); opening it here\n",
                   error.c_str());
  }
  // Without a display Qt would abort; say what to do instead.
  if (!ZR_Application::HasDisplay()) {
    std::fprintf(stderr,
                 "lumetra: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                 "         lumetra-cli render DIR --out FILE.png draws a study's 3D view without one.\n");
    return 1;
  }
  QApplication app(argc, argv);
  ZR_Application::Prepare();
  std::vector<std::string> files;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i)
    if (!ZR_CliFiles::Collect(args[i].toStdString(), files)) return 1;
  return ZR_Application::Run(
      app, files, [](ZR_BcAppGui* gui) { return std::make_unique<ZR_VisManager>(gui); }, browse);
}
