/*
 * Finds and loads a named window or colour preset for the command line. Prepare points the editor
 * at the Presets folder beside the program. Candidates lists, in order, the editor's preset
 * folder, its user folder and, when a data folder is known, that user folder's relative path under
 * the data folder. Apply checks the name, then loads from the first candidate that exists and that
 * the editor accepts. UserDataDir derives the data folder from XDG_DATA_HOME or HOME.
 */
#include "app/ZR_CliPresets.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "presets/ZR_PresetEditor.h"
#include "presets/ZR_PresetName.h"

namespace fs = std::filesystem;

namespace {
// Adds a trailing slash; an empty string stays empty, so no root "/" is made from nothing.
std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// The folder below the presets base ("CT/UserDefined").
std::string Relative(const std::string& folder, const std::string& base) {
  // Strips base only when folder starts with it: base "/p/Presets/" and folder
  // "/p/Presets/CT/UserDefined" give "CT/UserDefined"; any other folder comes back whole.
  return folder.rfind(base, 0) == 0 ? folder.substr(base.size()) : folder;
}
}  // namespace

void ZR_CliPresets::Prepare(ZR_PresetEditor& engine, const std::string& programDir) {
  engine.SetBasePath(WithSlash(programDir) + "Presets/");
  engine.SetMode(engine.WindowMode());
}

std::string ZR_CliPresets::UserDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  // XDG_DATA_HOME counts only when it is an absolute path; otherwise HOME is tried.
  if (xdg && *xdg == '/') {
    base = WithSlash(xdg);
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = WithSlash(home) + ".local/share/";
  }
  // The empty result tells Candidates to add no data-folder file.
  return base.empty() ? base : base + "Lumetra/Lumetra/";
}

std::vector<std::string> ZR_CliPresets::Candidates(const ZR_PresetEditor& engine, const std::string& programDir,
                                                   const std::string& dataDir, const std::string& name) {
  const std::string base = WithSlash(programDir) + "Presets/";
  std::vector<std::string> files = {ZR_PresetName::FileIn(engine.PresetDirectory(), name),
                                    ZR_PresetName::FileIn(engine.UserDirectory(), name)};
  if (!dataDir.empty())
    files.push_back(
        ZR_PresetName::FileIn(WithSlash(dataDir) + "Presets/" + Relative(engine.UserDirectory(), base), name));
  return files;
}

bool ZR_CliPresets::Apply(ZR_PresetEditor& engine, const std::string& programDir, const std::string& name,
                          std::string& error) {
  const std::string problem = ZR_PresetName::Problem(name);
  if (!problem.empty()) {
    error = problem;
    return false;
  }
  const std::vector<std::string> files = Candidates(engine, programDir, UserDataDir(), name);
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code missing;
    // A missing or unreadable path, or one that is not a regular file, is skipped without an
    // error.
    if (!fs::is_regular_file(files[i], missing)) continue;
    // A file of the other class is not taken; a later folder may hold one of this class.
    if (engine.LoadPreset(files[i], i > 0)) return true;
  }
  // The kind in the message follows the editor's mode: colour in band mode, window otherwise.
  error = "no " + std::string(engine.WindowMode() == ZR_PresetEditor::kBandMode ? "colour" : "window") +
          " preset \"" + name + "\" for this study's class in " + engine.PresetDirectory() + " or " +
          engine.UserDirectory();
  return false;
}
