#pragma once
// The name a user gives a preset becomes a file name in a preset folder: it must stay a plain
// name inside that folder. A name with a separator or a leading dot could reach another folder
// ("../Presets/Bone" would replace a factory preset) or hide the file from the lists.

#include <string>

class ZR_PresetName {
 public:
  static constexpr const char* kEmptyMessage = "ERROR! You must type a preset name.";
  static constexpr const char* kInvalidMessage =
      "ERROR! A preset name cannot contain '/' or '\\', start with '.' or be longer than 200 characters.";
  // Leaves room for the extension within a file name of 255 bytes.
  static constexpr size_t kMaxLength = 200;

  // The message that refuses `name`, or "" when it can be used.
  static std::string Problem(const std::string& name);
  // The file of a preset `name` in `folder` (with or without a trailing '/').
  static std::string FileIn(const std::string& folder, const std::string& name);
};
