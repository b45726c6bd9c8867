#include "mpr/MprViewInfo.h"
#include "render/ZR_ViewRecords.h"
#include "app/ZR_CliMovie.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/ZR_CliApp.h"
#include "app/ZR_CliViewer.h"
#include "core/ZR_Ids.h"
#include "core/ZR_Result.h"
#include "output/ZR_WinMovie.h"
#include "render/RenderShared.h"

namespace {
const char kUsage[] =
    "usage: lumetra-cli movie DIR --turn DEG --frames N --out FILE.avi [--size N] [--first I --last J]\n";

// The smallest drag the recording takes (pixels, |dx| + |dy|).
constexpr int32_t kRecordedMove = 15;

struct Options {
  ZR_CliViewer::Options common{"", "", ZR_CliMovie::kDefaultSize};
  float turn = 0;
  int32_t frames = 0;
};

bool Parse(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const int taken = ZR_CliViewer::TakeCommon(args, i, o.common, ZR_CliMovie::kMinimumSize, ZR_CliMovie::kMaximumSize);
    if (taken < 0) return false;
    if (taken > 0) continue;
    const std::string& a = args[i];
    if (i + 1 >= args.size()) return false;
    const std::string& value = args[++i];
    if (a == "--turn") {
      if (!ZR_CliViewer::Decimal(value, 3600, o.turn) || o.turn == 0) return false;
    } else if (a == "--frames") {
      if (!ZR_CliViewer::Number(value, 1, 3600, o.frames)) return false;
    } else {
      return false;
    }
  }
  return o.frames > 0 && o.turn != 0 && ZR_CliViewer::Complete(o.common);
}

// One recorded drag along the view's middle row, and its turn in degrees.
struct Drag {
  int32_t from = 0, to = 0;
  double degrees = 0;
};

// The turn of a drag from x0 to x1 along the middle row of the trackball's view.
double TurnOf(const ZR_TrackballView& ball, int32_t x0, int32_t x1) {
  double axis[3], degrees = 0;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double y = ball.nHeight / 2;  // the whole pixel row the drags run along
  if (!RenderShared::TrackballRotation(ball, x0, y, x1, y, identity, axis, &degrees)) return 0;
  return degrees;
}

// The rightward drag that the recording takes (kRecordedMove pixels or more) whose turn is
// nearest `degrees`. Both ends stay on the trackball's sphere, so that every drag turns the
// volume about the view's vertical axis; along the middle row a point at u pixels from the
// centre lies at asin(u / radius) on it, which gives the candidates for each start.
Drag NearestDrag(const ZR_TrackballView& ball, double degrees) {
  const double centre = ball.nWidth / 2.0, radius = ball.dRadius;
  const int32_t first = std::max(1, static_cast<int32_t>(std::ceil(centre - radius)));
  const int32_t last = std::min(ball.nWidth - 2, static_cast<int32_t>(std::floor(centre + radius)));
  Drag best;
  best.degrees = -1;
  for (int32_t from = first; from + kRecordedMove <= last; ++from) {
    const double start = std::asin(std::clamp((from - centre) / radius, -1.0, 1.0));
    const double end = start + degrees * M_PI / 180;
    if (end > M_PI / 2 + 1e-9) break;  // later starts reach the rim sooner still
    const double ideal = centre + radius * std::sin(end);
    for (int32_t to : {static_cast<int32_t>(std::floor(ideal)), static_cast<int32_t>(std::ceil(ideal))}) {
      to = std::clamp(to, from + kRecordedMove, last);
      const double turn = TurnOf(ball, from, to);
      if (best.degrees < 0 || std::fabs(turn - degrees) < std::fabs(best.degrees - degrees)) best = {from, to, turn};
    }
  }
  return best;
}

// The drags that turn `turn` degrees in `frames` nearly equal steps: each takes what the
// steps so far left of the turn, so that their sum is the turn asked for. Empty when a step
// cannot be dragged within a tenth of its size at this view's size.
std::vector<Drag> PlanDrags(const ZR_TrackballView& ball, double turn, int32_t frames) {
  const double step = std::fabs(turn) / frames;
  std::vector<Drag> drags;
  double made = 0;
  for (int32_t i = 0; i < frames; ++i) {
    const double wanted = std::fabs(turn) * (i + 1) / frames - made;
    Drag d = NearestDrag(ball, wanted);
    if (d.degrees < 0 || std::fabs(d.degrees - step) > step / 10) return {};
    made += d.degrees;
    if (turn < 0) std::swap(d.from, d.to);
    drags.push_back(d);
  }
  return drags;
}

// The shortest and longest of the drags (pixels).
std::pair<int32_t, int32_t> LengthRange(const std::vector<Drag>& drags) {
  std::pair<int32_t, int32_t> range{INT32_MAX, 0};
  for (const Drag& d : drags) {
    const int32_t length = std::abs(d.to - d.from);
    range = {std::min(range.first, length), std::max(range.second, length)};
  }
  return range;
}

// The angle (degrees) of the rotation that takes `before` to `after`.
double AngleBetween(const float before[16], const float after[16]) {
  double trace = 0;
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) trace += before[4 * column + row] * after[4 * column + row];
  return std::acos(std::clamp((trace - 1) / 2, -1.0, 1.0)) * 180 / M_PI;
}
}  // namespace

int ZR_CliMovie::Run(const std::vector<std::string>& args) {
  Options o;
  if (!Parse(args, o)) {
    std::fprintf(stderr, "%s", kUsage);
    return ZR_CliApp::kUsageError;
  }
  ZR_CliViewer viewer("movie", o.common.size, 0, 0);
  int code = viewer.Start();
  if (code != 0) return code;
  ZR_Engine& manager = viewer.Manager();
  if (manager.IsSoftwareRendering()) {
    std::fprintf(stderr, "lumetra-cli movie: this adapter renders no 3D view (software rendering)\n");
    return VR_OG_SW_RENDER;
  }
  ZR_WinMovie movie;
  manager.SetMovie(&movie);
  code = viewer.Load(o.common.folder, o.common.first, o.common.last);
  if (code != 0) return code;
  (void)manager.Show3DScreen();
  manager.RedrawPanel(ZR_Panel::View3D);
  // The drags the recording takes, planned with the trackball they turn the volume by.
  const ZR_TrackballView ball = manager.RotationTrackball(ZR_Panel::View3D);
  const std::vector<Drag> drags = PlanDrags(ball, o.turn, o.frames);
  if (drags.empty() && NearestDrag(ball, 0).degrees < 0) {
    std::fprintf(stderr, "lumetra-cli movie: no drag of %d pixels fits the trackball at this size (use a larger --size)\n",
                 kRecordedMove);
    return ZR_CliApp::kUsageError;
  }
  if (drags.empty()) {
    std::fprintf(stderr,
                 "lumetra-cli movie: %.2f degrees a frame cannot be dragged at this size (the drags turn %.2f to %.2f "
                 "degrees; a larger --size drags smaller steps)\n",
                 std::fabs(o.turn) / o.frames, NearestDrag(ball, 0).degrees, NearestDrag(ball, 180).degrees);
    return ZR_CliApp::kUsageError;
  }
  manager.ToggleMovie(true, "");
  const int32_t cy = ball.nHeight / 2;
  // The turn made, measured on the view's rotation after each drag: the movie replays them.
  double turned = 0;
  float before[16], after[16];
  for (const Drag& d : drags) {
    std::copy_n(RenderShared::Instance().Rotation(), 16, before);
    manager.LeftDown(ZR_Panel::View3D, d.from, cy);
    manager.PointerMove(ZR_Panel::View3D, d.to, cy);
    manager.LeftUp(ZR_Panel::View3D);
    std::copy_n(RenderShared::Instance().Rotation(), 16, after);
    turned += AngleBetween(before, after);
  }
  const int32_t recorded = manager.MovieEventCount();
  manager.ToggleMovie(false, o.common.out);
  std::error_code ignored;
  if (!movie.LastError().empty() || recorded != o.frames || !std::filesystem::exists(o.common.out, ignored)) {
    std::fprintf(stderr, "lumetra-cli movie: %s was not written: %s\n", o.common.out.c_str(),
                 !movie.LastError().empty() ? movie.LastError().c_str()
                 : recorded != o.frames     ? "the drags were not recorded"
                                            : "the log says why");
    return VR_WRITE_FAILED;
  }
  std::printf("%s: %d frame%s turning %.2f degrees in all (drags of %d to %d pixels)\n", o.common.out.c_str(), recorded,
              recorded == 1 ? "" : "s", o.turn < 0 ? -turned : turned, LengthRange(drags).first, LengthRange(drags).second);
  return 0;
}
