#pragma once
// The presets lumetra-cli renders with: a factory or user preset of the loaded study's class
// and of the current rendering mode's kind (colour presets in colour mode, window presets in
// grey and MIP), found by name where the viewer keeps them: the "Presets" folder beside the
// program, and the user's data folder when the program's folder is read-only.

#include <string>
#include <vector>

class ZR_PresetEditor;

class ZR_CliPresets {
 public:
  // Points the engine at the program's presets; call before choosing the rendering mode.
  static void Prepare(ZR_PresetEditor& engine, const std::string& programDir);
  // The files a preset `name` may be in for the engine's mode and class, in search order.
  static std::vector<std::string> Candidates(const ZR_PresetEditor& engine, const std::string& programDir,
                                             const std::string& dataDir, const std::string& name);
  // Loads preset `name`; false with `error` set when the name is refused or no file of that
  // name and class is found.
  static bool Apply(ZR_PresetEditor& engine, const std::string& programDir, const std::string& name,
                    std::string& error);
  // The user's data folder of the viewer ($XDG_DATA_HOME or ~/.local/share, then
  // Lumetra/Lumetra/), "" when neither is known.
  static std::string UserDataDir();
};
