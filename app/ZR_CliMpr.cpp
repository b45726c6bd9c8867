/*
 * Runs the mpr command: it parses the options, starts a headless viewer on the four MPR panels,
 * loads the study and applies the plane options to the active view. It then does one of two
 * things. It either writes a DICOM series of the active view, or it sets an optional slab and
 * writes every panel as a PNG, printing each panel's centre and normal. Parse fills one Options
 * value that WriteSeries and Run both read. The slab and series settings reach the engine only as
 * the same Command calls the panel's controls make.
 */
#include "mpr/MprViewInfo.h"
#include "render/ZR_ViewRecords.h"
#include "app/ZR_CliMpr.h"

#include <cstdio>
#include <string>

#include "app/ZR_CliApp.h"
#include "app/ZR_CliViewer.h"
#include "core/ZR_Ids.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_SaveInfo.h"
#include "output/ZR_WinSeries.h"

namespace {
// Printed to stderr whenever Parse refuses the arguments, with the usage exit code.
const char kUsage[] =
    "usage: lumetra-cli mpr DIR --out PREFIX [--orientation L|R|A|P|I|S] [--rotate-x DEG] [--rotate-y DEG]\n"
    "                       [--offset MM] [--size N] [--first I --last J]\n"
    "                       [--slab mpvr|mip|minip:MM] [--series N [--range MM]]\n"
    "  --slab shows the active view as a slab of that projection and thickness; --series N\n"
    "  writes N slices of the active view (each a slab of that thickness, 1 mm and MIP by\n"
    "  default, spread evenly over --range MM, N x the thickness by default) as the DICOM\n"
    "  series PREFIX0.dcm.. in the study's values.\n";

// Larger than the panel's boxes accept is a typing error.
constexpr float kMostThicknessMm = 1024;
// Upper limit handed to Decimal when --range is read.
constexpr float kMostRangeMm = 10000;
// Upper limit for --series; Number is also given 1 as its lower limit, so N runs from 1 to 1024.
constexpr int32_t kMostSlices = 1024;

// Parsed mpr options. slabRadio -1 means no --slab was given, series 0 means no series is written,
// and range 0 means the range is derived from the thickness.
struct Options {
  ZR_CliViewer::Options common{"", "", ZR_CliMpr::kDefaultSize};
  ZR_CliViewer::PlaneOptions plane;
  int32_t slabRadio = -1;  // the projection as the panel's radio group numbers it
  float thickness = 0;
  int32_t series = 0;
  float range = 0;
};

// "mip:5" and the like: the radio index (MPVR 0, MIP 1, MinIP 2) and the thickness.
bool TakeSlab(const std::string& text, Options& o) {
  // Only the first colon splits, so "mip:2:3" hands "2:3" to Decimal as the thickness.
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string mode = text.substr(0, colon);
  // An unknown mode leaves slabRadio at -1, which fails the check below and also keeps Run from
  // treating the slab as set. For example, "minip:2.5" gives radio 2 and thickness 2.5.
  o.slabRadio = mode == "mpvr" ? 0 : mode == "mip" ? 1 : mode == "minip" ? 2 : -1;
  return o.slabRadio >= 0 && ZR_CliViewer::Decimal(text.substr(colon + 1), kMostThicknessMm, o.thickness) &&
         o.thickness > 0;
}

// Each argument is offered first to TakeCommon: a negative result refuses, and a positive one
// means it was consumed. After that come the three value options, then TakePlane. An argument that
// none of these takes ends the parse with false.
bool Parse(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const int taken = ZR_CliViewer::TakeCommon(args, i, o.common, ZR_CliMpr::kMinimumSize, ZR_CliMpr::kMaximumSize);
    if (taken < 0) return false;
    if (taken > 0) continue;
    const std::string& a = args[i];
    if (a == "--slab" || a == "--series" || a == "--range") {
      // A value option given as the last argument has no value and is refused.
      if (i + 1 >= args.size()) return false;
      const std::string& value = args[++i];
      if (a == "--slab" && !TakeSlab(value, o)) return false;
      if (a == "--series" && !ZR_CliViewer::Number(value, 1, kMostSlices, o.series)) return false;
      if (a == "--range" && !(ZR_CliViewer::Decimal(value, kMostRangeMm, o.range) && o.range > 0)) return false;
      continue;
    }
    if (ZR_CliViewer::TakePlane(args, i, o.plane) <= 0) return false;
  }
  // --range only spreads the slices of a series, so it is refused without --series.
  if (o.range > 0 && o.series == 0) return false;
  return ZR_CliViewer::Complete(o.common);
}
}  // namespace

namespace {
// Writes the active MPR view as a 16-bit grey DICOM series named from the output prefix. It
// refuses when files of an earlier series with that prefix exist. Otherwise it sets projection,
// thickness, range and slice count through the panel's commands and then asks the engine to render
// and save the series. It returns 0, VR_WRITE_FAILED or the engine's code.
int WriteSeries(ZR_Engine& manager, const Options& o) {
  const std::string& base = o.common.out;
  constexpr int32_t kMode = ZR_ImageWriter::kDicomGrey16;
  // An earlier series of this program is replaced only when a user agrees: the window asks,
  // the command line says. Any other file stays as it is.
  if (!manager.EarlierSeriesFiles(base, kMode).empty()) {
    std::fprintf(stderr, "lumetra-cli mpr: an earlier series %s<N>.dcm is there already; remove it or choose another PREFIX\n",
                 base.c_str());
    return VR_WRITE_FAILED;
  }
  // Without --slab each slice is a 1 mm MIP (radio 1). The range defaults to N times the
  // thickness: --series 10 --slab minip:2 gives radio 2, 2 mm slices, over 20 mm.
  const float thickness = o.slabRadio >= 0 ? o.thickness : 1.0f;
  const int32_t radio = o.slabRadio >= 0 ? o.slabRadio : 1;
  const float range = o.range > 0 ? o.range : thickness * static_cast<float>(o.series);
  // The settings go in as commands in the panel's order: the multi button, the projection radio,
  // then the thickness, range and slice-count edits.
  manager.Command(ZR_Ctl::Sbtn_Multi);
  manager.Command(ZR_Ctl::Rg_SlabMode, &radio);
  manager.Command(ZR_Ctl::Ed_Thickness, &thickness);
  manager.Command(ZR_Ctl::Ed_SlabSize, &range);
  manager.Command(ZR_Ctl::Ed_Slices, &o.series);
  ZR_SaveInfo request{base, kMode};
  // The series is taken from whichever view is active after ApplyPlane.
  const int32_t code = manager.RenderMprSeries(manager.ActiveMprView(), ZR_Engine::kSeriesSave, &request);
  if (code != VR_OK) {
    std::fprintf(stderr, "lumetra-cli mpr: the series %s was not written (the log says why)\n", base.c_str());
    return code;
  }
  std::printf("%s: %d slices of view %d, %.2f mm thick, over %.2f mm\n", base.c_str(), o.series,
              manager.ActiveMprView(), static_cast<double>(thickness), static_cast<double>(range));
  return 0;
}
}  // namespace

// Returns the usage error when parsing fails, or the first non-zero code of start, load, series or
// panel writing, else 0.
int ZR_CliMpr::Run(const std::vector<std::string>& args) {
  Options o;
  if (!Parse(args, o)) {
    std::fprintf(stderr, "%s", kUsage);
    return ZR_CliApp::kUsageError;
  }
  // The viewer is given the panel range Mpr0..Mpr3, the same range the PNG loop walks below.
  ZR_CliViewer viewer("mpr", o.common.size, ZR_Panel::Mpr0, ZR_Panel::Mpr3);
  int code = viewer.Start();
  if (code != 0) return code;
  ZR_Engine& manager = viewer.Manager();
  ZR_WinSeries writer;
  // The writer is a local of Run, so it exists until every render below has returned.
  manager.SetSeriesWriter(&writer);
  code = viewer.Load(o.common.folder, o.common.first, o.common.last);
  if (code != 0) return code;
  (void)manager.ShowMprScreen();
  // Read only to mark the active panel in the printed lines.
  const int32_t active = manager.ActiveMprView();
  ZR_CliViewer::ApplyPlane(manager, o.plane);
  // With --series no PNGs are written; the command ends with the series result.
  if (o.series > 0) return WriteSeries(manager, o);
  if (o.slabRadio >= 0) {
    // As the panel sets it: the type, the projection, the thickness.
    manager.Command(ZR_Ctl::Sbtn_Slab);
    manager.Command(ZR_Ctl::Rg_SlabMode, &o.slabRadio);
    // For a single slab the thickness goes to Ed_SlabSize, whereas a series sends it to
    // Ed_Thickness and the range to Ed_SlabSize.
    manager.Command(ZR_Ctl::Ed_SlabSize, &o.thickness);
  }
  // All views are redrawn once, after any slab setting, before any panel is read back.
  manager.RedrawViews(false);
  for (int32_t panel = ZR_Panel::Mpr0; panel <= ZR_Panel::Mpr3; ++panel) {
    // The name is the prefix, a dash and the panel's number, e.g. PREFIX-N.png for panel N.
    const std::string path = o.common.out + "-" + std::to_string(panel) + ".png";
    int32_t width = 0, height = 0;
    code = viewer.WritePanel(panel, path, &width, &height);
    if (code != 0) return code;
    const float* p = manager.MprView(panel).Position();
    // The view's third axis is printed as the plane's normal.
    const float* n = manager.MprView(panel).Axis(2);
    std::printf("%s: view %d%s, %d x %d pixels, centre (%.2f, %.2f, %.2f), normal (%.3f, %.3f, %.3f)\n",
                path.c_str(), panel, panel == active ? " (active)" : "", width, height, p[0], p[1], p[2], n[0],
                n[1], n[2]);
  }
  return 0;
}
