#pragma once
// The video compressors a movie can be written with: FFmpeg's encoders that the AVI muxer
// accepts (those with a RIFF tag) and that open on the movie's 512 x 512 B, G, R frames at the
// frame rates a movie may have. Each is named by its encoder and stored in the settings by its
// RIFF tag.

#include <cstdint>
#include <string>
#include <vector>

class ZR_AviCompressors {
 public:
  struct Entry {
    uint32_t nCode = 0;  // the RIFF tag, as ZR_Avi::SetOptions takes it
    std::string sName;
  };
  static constexpr int32_t kProbeSize = 512;

  // In FFmpeg's order of encoders, one entry per encoder. Probing opens every encoder once,
  // so the list is made on the first call and kept.
  static const std::vector<Entry>& List();
  // Whether the encoder of `code` opens on a frame of the probe size at 5 and 29 frames per
  // second.
  static bool Opens(uint32_t code);
};
