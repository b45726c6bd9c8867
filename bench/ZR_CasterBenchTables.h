#pragma once
// The tables and volumes the caster benchmark and its VTK anchor (a process of its own: VTK's
// window system and our headless context do not share a process) both draw.

#include <algorithm>
#include <cstdint>

namespace ZR_CasterBench {

// The tables: soft tissue faint and bone dense; bone alone; a grey ramp for the MIP.
enum Table { kSoft = 0, kBone = 1, kMip = 2 };
inline const char* TableName(Table t) { return t == kSoft ? "soft tissue" : t == kBone ? "bone only" : "MIP"; }

inline void FillTable(float* table, Table which, float shift = 0) {
  for (int32_t k = 0; k < 4096; ++k) {
    float* e = table + 4 * k;
    if (which == kMip) {
      const float g = std::clamp((k - 900.0f - shift) / 1500.0f, 0.0f, 1.0f);
      e[0] = e[1] = e[2] = g;
      e[3] = k > 900 ? 1.0f : 0.0f;
      continue;
    }
    const bool bone = k >= 1800 + shift;
    const bool soft = which == kSoft && k >= 1000 + shift && !bone;
    e[0] = bone ? 0.95f : 0.8f;
    e[1] = bone ? 0.9f : 0.45f;
    e[2] = bone ? 0.8f : 0.35f;
    e[3] = bone ? 0.6f : (soft ? 0.08f : 0.0f);
  }
}


// The two volumes: the head-sized and the large phantom.
inline void VolumeOf(bool large, int32_t dims[3], float scale[3]) {
  dims[0] = large ? 512 : 256;
  dims[1] = large ? 512 : 256;
  dims[2] = large ? 400 : 108;
  scale[0] = scale[1] = 1;
  scale[2] = large ? 1.0f : 1.5f / 0.957f;  // 1.5 mm slices of 0.957 mm pixels
}

}  // namespace ZR_CasterBench
