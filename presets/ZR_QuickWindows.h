#pragma once
// The windows a reader picks in one step instead of dragging: the usual CT windows in
// Hounsfield units, the window the study's files suggest and the study's full value range.
// They are numbered as the MPR views' menu lists them; keys 1 to 6 pick the fixed windows of a
// CT study, and for any other study 1 the files' window and 2 the full range.

#include <cstdint>
#include <string_view>

class ZR_QuickWindows {
 public:
  static constexpr int32_t kBrain = 0;
  static constexpr int32_t kSubdural = 1;
  static constexpr int32_t kStroke = 2;
  static constexpr int32_t kLung = 3;
  static constexpr int32_t kSoftTissue = 4;
  static constexpr int32_t kBone = 5;
  static constexpr int32_t kFileWindow = 6;
  static constexpr int32_t kFullRange = 7;
  static constexpr int32_t kCount = 8;
  static constexpr int32_t kCtCount = 6;  // the fixed windows, for CT studies only

  struct Window {
    std::string_view name;
    int32_t width = 0;
    int32_t level = 0;
  };

  // The fixed window (kBrain..kBone) with its menu name; the other two carry only their name.
  static Window Get(int32_t which);
  static bool IsValid(int32_t which) { return which >= 0 && which < kCount; }
  // The window a digit key ('1'..'6') picks for a CT study or another one; -1 for none.
  static int32_t OfKey(int32_t key, bool ct);
};
