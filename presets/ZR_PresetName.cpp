#include "presets/ZR_PresetName.h"

std::string ZR_PresetName::Problem(const std::string& name) {
  if (name.empty()) return kEmptyMessage;
  if (name.find_first_of("/\\") != std::string::npos || name.front() == '.' || name.size() > kMaxLength)
    return kInvalidMessage;
  // Control characters (a pasted line end) make names nobody can type or see.
  for (unsigned char c : name)
    if (c < 32 || c == 127) return kInvalidMessage;
  return {};
}

std::string ZR_PresetName::FileIn(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name + ".prs";
}
