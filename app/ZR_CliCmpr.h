#pragma once
// lumetra-cli cmpr DIR --points X,Y;X,Y;... --out PREFIX [--size N] [--first I --last J]
// [--orientation L|R|A|P|I|S] [--rotate-x DEG] [--rotate-y DEG] [--offset MM]
// [--section-mm MM] [--intervals MM] [--flip h|v|hv]: the study loaded as the viewer loads it,
// the active MPR view (the axial one, placed as the plane options say) given a curve through
// the points (fractions of the view's square, x to the right, y downwards), clicked in as the
// window does; then the curved-MPR window's pictures are written: the unrolled reformat as
// PREFIX-panorama.png and every cross-section (at the points, or every --intervals MM) as
// PREFIX-section<N>.png.

#include <string>
#include <vector>

class ZR_CliCmpr {
 public:
  static constexpr int kDefaultSize = 256;
  static constexpr int kMinimumSize = 16;
  static constexpr int kMaximumSize = 4096;

  static int Run(const std::vector<std::string>& args);
};
