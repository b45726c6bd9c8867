/*
 * Looks up a window's name, width and level by index, and turns a digit key into a window index
 * that depends on whether the study is CT.
 */
#include "presets/ZR_QuickWindows.h"

ZR_QuickWindows::Window ZR_QuickWindows::Get(int32_t which) {
  static constexpr Window kWindows[kCount] = {
      {"Brain", 80, 40},       {"Subdural", 200, 75}, {"Stroke", 40, 40},   {"Lung", 1500, -600},
      {"Soft tissue", 400, 40}, {"Bone", 2500, 480},  {"File window", 0, 0}, {"full range", 0, 0}};
  return IsValid(which) ? kWindows[which] : Window{};
}

int32_t ZR_QuickWindows::OfKey(int32_t key, bool ct) {
  // '1' becomes 0, so for a CT study '1'..'6' give 0..5 and any other key gives -1.
  const int32_t digit = key - '1';
  if (ct) return digit >= 0 && digit < kCtCount ? digit : -1;
  // Fixed Hounsfield windows mean nothing for other modalities.
  if (digit == 0) return kFileWindow;
  if (digit == 1) return kFullRange;
  return -1;
}
