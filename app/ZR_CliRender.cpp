/*
 * Runs the render command: it draws one 3D picture of a study and writes it as a PNG, with
 * optional mode, shading, volume of interest, cut by the active MPR plane, MIP threshold, preset
 * and renderer choice. Parse fills Options and refuses options that cannot act without another
 * one. Run chooses the renderer before loading and holds drawing while all settings are applied.
 * It draws once at full quality and reads the panel back. With --timings it prints read, upload
 * and frame times, and with --frames the median of repeated redraws.
 */
#include "mpr/MprViewInfo.h"
#include "render/ZR_ViewRecords.h"
#include "render/ZR_Box.h"
#include "app/ZR_CliRender.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/ZR_CliApp.h"
#include "app/ZR_CliPresets.h"
#include "app/ZR_CliViewer.h"
#include "core/ZR_SystemInfo.h"
#include "core/ZR_Result.h"
#include "dicom/ZR_DicomVolume.h"
#include "presets/ZR_PresetEditor.h"

namespace {
const char kUsage[] =
    "usage: lumetra-cli render DIR --out FILE.png [--mode colour|grey|mip [--mip-threshold VALUE]] [--shading]\n"
    "                          [--size N] [--first I --last J] [--timings [--frames N]] [--preset NAME]\n"
    "                          [--renderer auto|gl|cpu]\n"
    "                          [--voi [CX,CY,CZ,SX,SY,SZ]]\n"
    "                          [--cut-view [--orientation L|R|A|P|I|S] [--rotate-x DEG] [--rotate-y DEG] [--offset MM]]\n"
    "  --voi: the volume of interest, centre and size in voxels (the centre from the first voxel\n"
    "         corner); without values the central half of the volume\n"
    "  --cut-view: the 3D view cut by the plane of the active MPR view, set up as lumetra-cli mpr does\n"
    "  --mip-threshold: with --mode mip, voxels at or above VALUE (the study's units, held to its\n"
    "         range) take no part in the projection\n"
    "  --renderer: the 3D renderer: auto (default: the CPU ray caster on a software rasteriser or\n"
    "         without a usable adapter, OpenGL otherwise), gl (OpenGL), cpu (the CPU ray caster)\n"
    "  --frames: with --timings, draw the picture N more times (the view unchanged, the renderer\n"
    "         invalidated each time, read back included) and print \"frame median X ms\"\n"
    "  --preset: a factory or user preset of the study's class: a colour preset in colour mode,\n"
    "            a window preset in grey and MIP mode\n";

// Parsed render options; voi says whether the VOI is enabled, and voiGiven whether explicit values
// replace the default central half.
struct Options {
  ZR_CliViewer::Options common{"", "", ZR_CliRender::kDefaultSize};
  int32_t mode = 1;  // the render modes: 0 grey, 1 colour, 2 MIP
  bool shading = false;
  bool timings = false;
  bool voi = false;
  bool voiGiven = false;  // with values
  // Stored centre first, then size, in the order the user types them.
  float voiValues[6] = {0, 0, 0, 0, 0, 0};
  bool cutView = false;
  ZR_CliViewer::PlaneOptions plane;
  bool mipThreshold = false;
  int32_t mipThresholdValue = 0;
  std::string preset;
  int32_t renderer = 0;  // the "3D Renderer:" setting's values: 0 auto, 1 OpenGL, 2 CPU
  int32_t frames = 0;
};

// A whole number that fits 32 bits, and nothing after it.
bool WholeNumber(const std::string& text, int32_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

// Six comma-separated numbers: centre, then size (each size positive).
bool VoiValues(const std::string& text, float values[6]) {
  size_t begin = 0;
  for (int32_t k = 0; k < 6; ++k) {
    const size_t end = k < 5 ? text.find(',', begin) : text.size();
    if (end == std::string::npos) return false;
    if (!ZR_CliViewer::Decimal(text.substr(begin, end - begin), 1e6f, values[k])) return false;
    begin = end + 1;
  }
  return values[3] > 0 && values[4] > 0 && values[5] > 0;
}

// Unknown arguments reach TakePlane, and anything it does not take refuses the parse.
bool Parse(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const int taken =
        ZR_CliViewer::TakeCommon(args, i, o.common, ZR_CliRender::kMinimumSize, ZR_CliRender::kMaximumSize);
    if (taken < 0) return false;
    if (taken > 0) continue;
    const std::string& a = args[i];
    if (a == "--mode" && i + 1 < args.size()) {
      const std::string& m = args[++i];
      if (m == "grey") o.mode = 0;
      else if (m == "colour") o.mode = 1;
      else if (m == "mip") o.mode = 2;
      else return false;
    } else if (a == "--shading") {
      o.shading = true;
    } else if (a == "--timings") {
      o.timings = true;
    } else if (a == "--frames" && i + 1 < args.size()) {
      // --frames accepts 1 to 10000.
      if (!WholeNumber(args[++i], o.frames) || o.frames < 1 || o.frames > 10000) return false;
    } else if (a == "--renderer" && i + 1 < args.size()) {
      const std::string& r = args[++i];
      if (r == "auto") o.renderer = 0;
      else if (r == "gl") o.renderer = 1;
      else if (r == "cpu") o.renderer = 2;
      else return false;
    } else if (a == "--voi") {
      o.voi = true;
      // The values are optional: a following option or the folder is not one.
      if (i + 1 < args.size() && args[i + 1].find(',') != std::string::npos) {
        if (!VoiValues(args[++i], o.voiValues)) return false;
        o.voiGiven = true;
      }
    } else if (a == "--cut-view") {
      o.cutView = true;
    } else if (a == "--mip-threshold" && i + 1 < args.size()) {
      if (!WholeNumber(args[++i], o.mipThresholdValue)) return false;
      o.mipThreshold = true;
    } else if (a == "--preset" && i + 1 < args.size()) {
      o.preset = args[++i];
      // An empty preset name is refused here, since an empty name elsewhere means no preset.
      if (o.preset.empty()) return false;
    } else if (ZR_CliViewer::TakePlane(args, i, o.plane) <= 0) {
      return false;
    }
  }
  // The plane options say where the cut goes: alone they would do nothing.
  if (o.plane.given && !o.cutView) return false;
  // Repeated frames are only timed.
  if (o.frames > 0 && !o.timings) return false;
  // The threshold acts on the MIP only.
  if (o.mipThreshold && o.mode != 2) return false;
  return ZR_CliViewer::Complete(o.common);
}

// Any mode other than 0 or 1 is named MIP.
const char* ModeName(int32_t mode) { return mode == 0 ? "grey" : mode == 1 ? "colour" : "MIP"; }
}  // namespace

int ZR_CliRender::Run(const std::vector<std::string>& args) {
  Options o;
  if (!Parse(args, o)) {
    std::fprintf(stderr, "%s", kUsage);
    return ZR_CliApp::kUsageError;
  }
  ZR_CliViewer viewer("render", o.common.size, 0, 0);
  int code = viewer.Start();
  if (code != 0) return code;
  ZR_Engine& manager = viewer.Manager();
  // The renderer choice is stored in the viewer's settings and applied to the engine before the
  // load.
  viewer.Settings().Renderer().renderer3d = o.renderer;
  manager.ChooseRenderer(o.renderer);
  // Software rendering can only draw the 3D view with the CPU ray caster; without it the command
  // stops with VR_OG_SW_RENDER.
  if (manager.IsSoftwareRendering() && !manager.UsesCpuRayCaster()) {
    std::fprintf(stderr,
                 "lumetra-cli render: this adapter renders no 3D view with OpenGL (software rendering; "
                 "--renderer cpu or auto draws it on the CPU)\n");
    return VR_OG_SW_RENDER;
  }
  // Only the requested picture is drawn: the load, the screen switch and the mode would
  // each draw the views of a window that nobody sees.
  manager.HoldDrawing(true);
  code = viewer.Load(o.common.folder, o.common.first, o.common.last);
  if (code != 0) return code;
  // Kept for the summary line printed after the picture is written.
  const ZR_DicomVolume* volume = manager.GetVolume();

  // The plane must be set on the MPR screen before the 3D screen is shown, because the cut plane
  // is then aligned to the active MPR view.
  if (o.cutView) {
    // The plane is set up in the MPR screen, as there; the 3D view is then cut by it.
    (void)manager.ShowMprScreen();
    ZR_CliViewer::ApplyPlane(manager, o.plane);
  }
  (void)manager.Show3DScreen();
  if (o.cutView) {
    manager.SetCutView(true);
    manager.AlignCutPlaneToMprView(manager.ActiveMprView());
  }
  if (o.voi) {
    manager.SetVoiEnabled(true);
    // SetVoi takes the size first and the centre second, so the stored values are passed in
    // reverse groups. A refused box ends the command with VR_LD_INVALID_VOLUME.
    if (o.voiGiven &&
        !manager.SetVoi({o.voiValues[3], o.voiValues[4], o.voiValues[5]}, {o.voiValues[0], o.voiValues[1], o.voiValues[2]}))
      return viewer.Failed(VR_LD_INVALID_VOLUME);
  }
  ZR_PresetEditor* presets = manager.PresetEditor();
  // Prepare runs before SetRenderMode, as ZR_CliPresets requires; without a preset name it is
  // skipped.
  if (!o.preset.empty() && presets) ZR_CliPresets::Prepare(*presets, ZR_SystemInfo::ApplicationDirectory());
  manager.SetRenderMode(static_cast<ZR_RenderMode>(o.mode), false);  // the option parser gives the number
  if (o.shading) {
    // Shading is accepted only in colour mode (1) and on an adapter that can shade.
    if (!manager.CanShade() || o.mode != 1) {
      std::fprintf(stderr, "lumetra-cli render: shading needs colour mode and an adapter that can shade\n");
      return viewer.Failed(VR_OG_SHADING);
    }
    manager.SetShading(true, false);
  } else {
    // Without --shading it is switched off explicitly, without drawing.
    manager.SetShading(false, false);
  }
  if (o.mipThreshold) {
    // Held to the study's values, as the threshold window holds what is typed.
    int32_t low = 0, high = 0;
    manager.ValueRange(&low, &high);
    // The typed threshold is held to the study's range: with a range of -1024..3071, a typed 5000
    // becomes 3071.
    o.mipThresholdValue = std::clamp(o.mipThresholdValue, low, high);
    manager.EnableMipThreshold(true);
    manager.SetMipThreshold(o.mipThresholdValue);
  }
  if (!o.preset.empty()) {
    std::string error;
    // The preset is applied after the render mode is set, because the mode decides whether window
    // or colour presets are searched. A missing editor or preset returns the usage code.
    if (!presets || !ZR_CliPresets::Apply(*presets, ZR_SystemInfo::ApplicationDirectory(), o.preset, error)) {
      std::fprintf(stderr, "lumetra-cli render: %s\n", error.c_str());
      return ZR_CliApp::kUsageError;
    }
  }
  manager.HoldDrawing(false);
  // The count of frames drawn before the full-quality render lets the timings line report how many
  // 3D frames the picture took.
  const int64_t framesBefore = manager.FramesDrawn();
  // The frame time spans the render and the PNG write, since WritePanel's read-back waits for the
  // frame.
  const auto since = std::chrono::steady_clock::now();
  manager.RenderFullQuality();
  int32_t width = 0, height = 0;
  code = viewer.WritePanel(0, o.common.out, &width, &height);  // reads back: waits for the frame
  if (code != 0) return code;
  const double frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  std::printf("%s: slices %d..%d of %d (%d x %d), %s%s%s%s, %d x %d pixels\n", o.common.out.c_str(),
              volume->m_nFirst, volume->m_nLast, volume->m_nSliceCount, volume->m_nWidth, volume->m_nHeight,
              ModeName(o.mode), manager.IsShading() ? ", shaded" : "", o.preset.empty() ? "" : ", preset ",
              o.preset.c_str(), width, height);
  if (o.voi) {
    const ZR_Box& box = manager.Voi();
    std::printf("VOI: centre (%.1f, %.1f, %.1f), size (%.1f, %.1f, %.1f) voxels\n", box.GetPosition()[0],
                box.GetPosition()[1], box.GetPosition()[2], box.GetSize()[0], box.GetSize()[1], box.GetSize()[2]);
  }
  if (o.cutView) {
    const int32_t active = manager.ActiveMprView();
    const float* n = manager.MprView(active).Axis(2);
    std::printf("cut: by the plane of view %d, normal (%.3f, %.3f, %.3f), kept on the normal's side\n", active, n[0],
                n[1], n[2]);
  }
  if (o.mipThreshold)
    std::printf("MIP threshold: %d (table entry %d and up removed)\n", o.mipThresholdValue,
                manager.MipThresholdIndex());
  if (o.timings && o.frames > 0) {
    // The same picture again and again: only the frame is timed, read back included.
    std::vector<double> times;
    // Each pass invalidates the view so the renderer draws again, then reads the panel back so
    // that the measured time includes finishing the frame.
    for (int32_t k = 0; k < o.frames; ++k) {
      const auto start = std::chrono::steady_clock::now();
      manager.InvalidateView();
      manager.RenderFullQuality();
      int32_t w = 0, h = 0;
      // A failed read-back ends the command with VR_OG_CONTEXT.
      if (!manager.ReadPanel(0, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false)) return viewer.Failed(VR_OG_CONTEXT);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("renderer: %s\n", manager.UsesCpuRayCaster() ? "CPU ray caster" : "OpenGL");
    // The median is the middle entry after sorting; with an even count it is the upper of the two
    // middle times, e.g. index 2 of 4.
    std::printf("frame median %.1f ms (%d frames)\n", times[times.size() / 2], o.frames);
  }
  // Read and volume times come from the viewer's load; the frame count is the engine's frames
  // drawn since framesBefore.
  if (o.timings)
    std::printf("timings: read %.3f s, volume and upload %.3f s, frame %.3f s (%lld 3D frame drawn, read back "
                "included)\n",
                viewer.ReadSeconds(), viewer.VolumeSeconds(), frameSeconds,
                static_cast<long long>(manager.FramesDrawn() - framesBefore));
  return 0;
}
