/*
 * Runs the radial command: it renders a series of 3D MIP frames, each turned by a fixed step about
 * one axis, into a movie or a DICOM RGB series. Parse fills the common options and a
 * ZR_RadialsSettings value. Run starts a viewer without MPR panels and refuses software rendering.
 * It loads the study with drawing held, switches to the 3D screen in MIP mode and completes the
 * settings. It then hands everything to RenderRadials, with series and movie writers that are
 * locals of Run.
 */
#include "app/ZR_CliRadial.h"

#include <cstdio>

#include "app/ZR_CliApp.h"
#include "app/ZR_CliViewer.h"
#include "core/ZR_Ids.h"
#include "core/ZR_Result.h"
#include "dicom/ZR_DicomVolume.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_RadialsSettings.h"
#include "output/ZR_SaveInfo.h"
#include "output/ZR_WinMovie.h"
#include "output/ZR_WinSeries.h"

namespace {
const char kUsage[] =
    "usage: lumetra-cli radial DIR --frames N --out PREFIX|FILE.avi [--step DEG] [--start DEG] [--axis x|y|z]\n"
    "                          [--size N] [--first I --last J]\n";

// framesGiven records whether --frames was seen, because the command needs it.
struct Options {
  ZR_CliViewer::Options common{"", "", ZR_CliRadial::kDefaultSize};
  ZR_RadialsSettings settings;
  bool framesGiven = false;
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every option that TakeCommon does not take must have a value, so a trailing flag is refused.
// Repeated options keep the last value.
bool Parse(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const int taken = ZR_CliViewer::TakeCommon(args, i, o.common, ZR_CliRadial::kMinimumSize, ZR_CliRadial::kMaximumSize);
    if (taken < 0) return false;
    if (taken > 0) continue;
    const std::string& a = args[i];
    if (i + 1 >= args.size()) return false;
    const std::string& value = args[++i];
    if (a == "--frames") {
      // Frames run from 1 to 360; the step must be above 0 with 359 passed as Decimal's limit; the
      // start is a whole number of degrees from 0 to 180.
      if (!ZR_CliViewer::Number(value, 1, 360, o.settings.nFrames)) return false;
      o.framesGiven = true;
    } else if (a == "--step") {
      if (!ZR_CliViewer::Decimal(value, 359, o.settings.fAngleStep) || !(o.settings.fAngleStep > 0)) return false;
    } else if (a == "--start") {
      if (!ZR_CliViewer::Number(value, 0, 180, o.settings.nStartAngle)) return false;
    } else if (a == "--axis") {
      // The axis becomes 0, 1 or 2 for x, y or z, the same index the summary line uses into "xyz".
      o.settings.nAxis = value == "x" ? 0 : value == "y" ? 1 : value == "z" ? 2 : -1;
      if (o.settings.nAxis < 0) return false;
    } else {
      return false;
    }
  }
  return o.framesGiven && ZR_CliViewer::Complete(o.common);
}
}  // namespace

int ZR_CliRadial::Run(const std::vector<std::string>& args) {
  Options o;
  if (!Parse(args, o)) {
    std::fprintf(stderr, "%s", kUsage);
    return ZR_CliApp::kUsageError;
  }
  ZR_CliViewer viewer("radial", o.common.size, 0, 0);
  int code = viewer.Start();
  if (code != 0) return code;
  ZR_Engine& manager = viewer.Manager();
  // The radial frames are 3D renders, so a software-rendering adapter is refused before anything
  // is loaded.
  if (manager.IsSoftwareRendering()) {
    std::fprintf(stderr, "lumetra-cli radial: this adapter renders no 3D view (software rendering)\n");
    return VR_OG_SW_RENDER;
  }
  ZR_WinSeries series;
  ZR_WinMovie movie;
  manager.SetSeriesWriter(&series);
  manager.SetMovie(&movie);
  // Drawing stays held through load, screen switch and mode change, and is released just before
  // the frames are rendered.
  manager.HoldDrawing(true);
  code = viewer.Load(o.common.folder, o.common.first, o.common.last);
  if (code != 0) return code;
  (void)manager.Show3DScreen();
  manager.SetRenderMode(ZR_RenderMode::Mip, false);
  manager.HoldDrawing(false);
  manager.SetSeriesPause(0);
  // A .avi suffix selects the movie output (nOutput 1); any other name is a series prefix (nOutput
  // 0).
  const bool avi = EndsWith(o.common.out, ".avi");
  o.settings.nOutput = avi ? 1 : 0;
  // The end angle is start plus frames times step, truncated: start 10, 36 frames of 5 degrees
  // give 190; start 0, 7 frames of 2.5 give 17.5 and so 17.
  o.settings.nEndAngle = static_cast<int32_t>(o.settings.nStartAngle + o.settings.nFrames * o.settings.fAngleStep);
  const ZR_SaveInfo request{o.common.out, ZR_ImageWriter::kDicomRgb};
  // As for an MPR series: the window asks before an earlier series is replaced, the command
  // line refuses.
  if (!avi && !manager.EarlierSeriesFiles(o.common.out, request.nWriteMode).empty()) {
    std::fprintf(stderr, "lumetra-cli radial: an earlier series %s<N>.dcm is there already; remove it or choose another PREFIX\n",
                 o.common.out.c_str());
    return VR_WRITE_FAILED;
  }
  code = manager.RenderRadials(ZR_Engine::kRadialSaveAll, o.settings, &request);
  if (code != VR_OK) {
    // For a movie the writer's own message comes before the generic line.
    if (avi && !movie.LastError().empty()) std::fprintf(stderr, "lumetra-cli radial: %s\n", movie.LastError().c_str());
    std::fprintf(stderr, "lumetra-cli radial: %s was not written (the log says why)\n", o.common.out.c_str());
    return code;
  }
  std::printf("%s: %d frames of %.2f degrees about %c from %d degrees, %s\n", o.common.out.c_str(),
              o.settings.nFrames, static_cast<double>(o.settings.fAngleStep), "xyz"[o.settings.nAxis],
              o.settings.nStartAngle, avi ? "movie" : "DICOM RGB series");
  return 0;
}
