/*
 * Decides where the program's files go: beside the program when a temporary file can be made in
 * its folder, otherwise in the user's configuration and data locations from QStandardPaths. Every
 * folder is stored with '/' separators and a trailing '/', so each getter only appends a name.
 * Before the redirected folders are used, Prepare makes the configuration and data folders and a
 * Presets tree there. In that tree the user folders are real and the factory folders are symbolic
 * links into the program's Presets.
 */
#include "gui/ZR_AppPaths.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Turns backslashes into '/' and adds a trailing '/' if missing: "C:\App" becomes "C:/App/", and
// "" becomes "/".
std::string WithSlash(std::string dir) {
  for (char& c : dir)
    if (c == '\\') c = '/';
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string Location(QStandardPaths::StandardLocation location) {
  return WithSlash(QStandardPaths::writableLocation(location).toStdString());
}

// The modality folders of the presets and, in each, which folders are factory ones.
constexpr const char* kModalities[] = {"CT", "MR"};
constexpr const char* kFactoryFolders[] = {"Presets", "WlPresets"};
constexpr const char* kUserFolders[] = {"UserDefined", "WlUserDefined"};
}  // namespace

ZR_AppPaths ZR_AppPaths::Decide(const std::string& programDir) {
  // open() creates a uniquely named file, and its success stands for a writable folder; the probe
  // file is removed when the QTemporaryFile goes out of scope.
  QTemporaryFile probe(QString::fromStdString(WithSlash(programDir)) + "lmx_probe_XXXXXX");
  return Decide(programDir, probe.open());
}

ZR_AppPaths ZR_AppPaths::Decide(const std::string& programDir, bool programDirWritable) {
  if (!programDirWritable)
    return Redirected(programDir, Location(QStandardPaths::AppConfigLocation), Location(QStandardPaths::AppDataLocation));
  ZR_AppPaths paths;
  // One folder for all three, so the settings, log, captures and presets all sit beside the
  // program.
  paths.m_sProgramDir = paths.m_sConfigDir = paths.m_sDataDir = WithSlash(programDir);
  return paths;
}

ZR_AppPaths ZR_AppPaths::Redirected(const std::string& programDir, const std::string& configDir,
                                    const std::string& dataDir) {
  ZR_AppPaths paths;
  paths.m_sProgramDir = WithSlash(programDir);
  paths.m_sConfigDir = WithSlash(configDir);
  paths.m_sDataDir = WithSlash(dataDir);
  paths.m_bRedirected = true;
  return paths;
}

std::string ZR_AppPaths::SettingsFile() const { return m_sConfigDir + "lmx_settings.stg"; }
std::string ZR_AppPaths::CaptureDir() const { return m_sDataDir + "captured"; }
std::string ZR_AppPaths::HelpFile() const { return m_sProgramDir + "help/index.htm"; }

// Only the preset editor's context has an anchor; every other context, kHelpMainWindow included,
// gives "".
std::string ZR_AppPaths::HelpAnchor(int32_t context) { return context == kHelpPresetEditor ? "presets" : ""; }
std::string ZR_AppPaths::ResourcesDir() const { return m_sProgramDir + "Resources/"; }
std::string ZR_AppPaths::FactoryPresetDir() const { return m_sProgramDir + "Presets/"; }
std::string ZR_AppPaths::PresetBase() const {
  return m_bRedirected ? m_sDataDir + "Presets/" : FactoryPresetDir();
}

bool ZR_AppPaths::Prepare() const {
  if (!m_bRedirected) return true;
  std::error_code error;
  for (const std::string& dir : {m_sConfigDir, m_sDataDir}) {
    // Errors from create_directories are ignored; the is_directory check that follows decides, so
    // an existing folder passes.
    fs::create_directories(dir, error);
    if (!fs::is_directory(dir, error)) return false;
  }
  const fs::path base = PresetBase();
  for (const char* modality : kModalities) {
    for (const char* folder : kUserFolders) {
      fs::create_directories(base / modality / folder, error);
      if (!fs::is_directory(base / modality / folder, error)) return false;
    }
    for (const char* folder : kFactoryFolders) {
      const fs::path link = base / modality / folder;
      const fs::path target = fs::path(FactoryPresetDir()) / modality / folder;
      // A link left by an earlier installation elsewhere is pointed at this one.
      if (fs::is_symlink(link, error) && fs::read_symlink(link, error) != target) fs::remove(link, error);
      // symlink_status does not follow the link, so an existing link counts as present even if its
      // target is missing and is not replaced.
      if (!fs::exists(fs::symlink_status(link, error))) fs::create_directory_symlink(target, link, error);
      // Something other than a link in the link's place, such as a real folder, makes Prepare
      // fail.
      if (!fs::is_symlink(link, error)) return false;
    }
  }
  return true;
}

std::string ZR_AppPaths::LogNote() const {
  if (!m_bRedirected) return "";
  return "The program folder " + m_sProgramDir + " is not writable: settings and log in " + m_sConfigDir +
         ", captures and user presets in " + m_sDataDir + ", factory presets from " + FactoryPresetDir();
}
