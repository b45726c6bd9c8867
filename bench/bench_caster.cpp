// The CPU ray caster beside its anchors in one run: our texture slicer on the same headless
// context (on llvmpipe, the floor a user without a graphics card has today) and, where the
// benchmark set-up installed VTK (scripts/setup-bench-vtk), VTK's fixed-point CPU ray caster
// with the same view, sample distance, table and threads.
//
//   build/release/bench/bench_caster [--frames N] [--threads T] [--only head|large]
//                                    [--table soft|bone|mip] [--caster-only]
//
// Prints per volume and table the median frame time of each renderer at full quality and
// while interacting, the caster's time from a table change to the next frame, its ratio to
// the anchors, and the memory it adds per voxel.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/ZR_CasterBenchTables.h"
#include "render/ZR_CpuRayCaster.h"
#include "tests/support/ZR_GlTestContext.h"
#include "tests/support/ZR_RenderScene.h"
#include "tests/support/ZR_TestVolume.h"

namespace {

constexpr int32_t kPanel = 512;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Median wall and process CPU time (all threads) of a frame. The machine is shared: the CPU
// time over the threads used is what the frame takes on idle cores.
struct Times {
  double wall = 0, cpu = 0;
};

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs the anchor and reads its "frame median X ms, cpu Y ms"; 0 when it gave none.
Times RunAnchor(const char* command) {
  Times ms;
  FILE* pipe = popen(command, "r");
  if (!pipe) return ms;
  char line[512];
  while (std::fgets(line, sizeof line, pipe))
    if (std::sscanf(line, "frame median %lf ms, cpu %lf ms", &ms.wall, &ms.cpu) == 2) break;
  while (std::fgets(line, sizeof line, pipe)) {
  }
  pclose(pipe);
  return ms;
}

Times TimeMs(int32_t frames, const std::function<void()>& frame) {
  frame();  // warm
  std::vector<double> walls, cpus;
  for (int32_t i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuNow();
    frame();
    cpus.push_back(CpuNow() - cpu);
    walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return {Median(walls), Median(cpus)};
}

struct Options {
  int32_t frames = 7;
  int32_t threads = 2;
  std::string only;
  std::string table;  // one table only (soft, bone, mip)
  std::string anchor;  // the VTK anchor program, when built
  bool casterOnly = false;
};

void RunVolume(ZR_GlTestContext& gl, const char* name, bool large, const Options& o) {
  int32_t dims[3];
  float scale[3];
  ZR_CasterBench::VolumeOf(large, dims, scale);
  ZR_RenderScene scene(gl, kPanel, kPanel);
  const std::vector<uint16_t> stored = ZR_TestVolume::Phantom(dims);
  const std::string error = scene.Load(dims, scale, stored, 2);
  if (!error.empty()) {
    std::fprintf(stderr, "volume not loaded: %s\n", error.c_str());
    std::exit(1);
  }
  ZR_SliceStack stack = ZR_TestVolume::Stack(stored, dims);
  stack.nValueRange = 4095;
  scene.shared.SetSliceStack(stack);
  ZR_CpuRayCaster caster(scene.shared, o.threads);
  const auto loadStart = std::chrono::steady_clock::now();
  if (caster.LoadVolume() != 0) {
    std::fprintf(stderr, "caster did not load\n");
    std::exit(1);
  }
  const double brickMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
  (void)scene.renderer.LoadVolume();  // the shared geometry as the slicer keeps it
  (void)scene.MakeCurrent();
  scene.renderer.SetSamplingRate(3);  // final quality 2 of the settings
  scene.shared.ResetRotation(scene.renderer, true);
  scene.renderer.SelectLutTable(true);
  caster.SetSamplingRate(3);

  const bool withVtk = !o.anchor.empty() && !o.casterOnly;
  const double voxels = double(dims[0]) * dims[1] * dims[2];
  std::printf("\n%s: %d x %d x %d phantom, %d x %d picture, %d threads; bricks built in %.0f ms\n", name, dims[0],
              dims[1], dims[2], kPanel, kPanel, caster.Threads(), brickMs);
  std::printf("milliseconds per frame (median): wall time, and CPU time over all threads\n");
  std::printf("%-12s %-5s %8s %10s %8s %8s %10s %8s %8s %9s\n", "table", "", "slicer", "slicer-int", "vtk", "caster",
              "caster-int", "tbl-chg", "vs vtk", "vs slicer");
  for (ZR_CasterBench::Table table : {ZR_CasterBench::kSoft, ZR_CasterBench::kBone, ZR_CasterBench::kMip}) {
    static const char* const kKeys[] = {"soft", "bone", "mip"};
    if (!o.table.empty() && o.table != kKeys[table]) continue;
    ZR_CasterBench::FillTable(scene.shared.CurrentTable(), table);
    scene.renderer.UploadLut();
    scene.renderer.SetBlendMode(table == ZR_CasterBench::kMip ? 2 : 0);
    const ZR_GlFunctions& g = *scene.shared.Gl();
    const Times slicer = o.casterOnly ? Times{} : TimeMs(o.frames, [&] {
      scene.Render();
      g.Finish();
    });
    const Times slicerInteractive = o.casterOnly ? Times{} : TimeMs(o.frames, [&] {
      scene.SelectCopy(true);
      scene.renderer.SetSamplingRate(1);  // interaction quality 0
      scene.Render();
      g.Finish();
      scene.renderer.SetSamplingRate(3);
      scene.SelectCopy(false);
    });
    const Times caster3 = TimeMs(o.frames, [&] { (void)caster.Cast(kPanel, kPanel); });
    caster.SetReducedResolution(true, 2);
    const Times casterInteractive = TimeMs(o.frames, [&] { (void)caster.Cast(kPanel / 2, kPanel / 2); });
    // A table change: another table, classified again, then the next (interactive) frame.
    float shift = 0;
    const Times change = TimeMs(o.frames, [&] {
      shift = shift == 0 ? 40.0f : 0.0f;
      ZR_CasterBench::FillTable(scene.shared.CurrentTable(), table, shift);
      (void)caster.Cast(kPanel / 2, kPanel / 2);
    });
    caster.SetReducedResolution(false, 1);
    ZR_CasterBench::FillTable(scene.shared.CurrentTable(), table);
    Times vtkMs;
    if (withVtk) {
      // The anchor in its own process, same view, table, sample distance and threads.
      const float* r = scene.shared.Rotation();
      const float* w = scene.shared.Window();
      char command[1024];
      std::snprintf(command, sizeof command,
                    "%s --volume %s --table %d --unit %.9g --threads %d --frames %d --window %g,%g,%g,%g "
                    "--rotation %g,%g,%g,%g,%g,%g,%g,%g,%g",
                    o.anchor.c_str(), large ? "large" : "head", static_cast<int>(table), caster.ReferenceLength(),
                    o.threads, o.frames, w[0], w[1], w[2], w[3], r[0], r[1], r[2], r[4], r[5], r[6], r[8], r[9], r[10]);
      vtkMs = RunAnchor(command);
    }
    auto row = [&](const char* what, double Times::*m) {
      const double vtkValue = vtkMs.*m, casterValue = caster3.*m, slicerValue = slicer.*m;
      std::printf("%-12s %-5s %8.1f %10.1f %8.1f %8.1f %10.1f %8.1f %8s %9s\n", ZR_CasterBench::TableName(table), what,
                  slicerValue, slicerInteractive.*m, vtkValue, casterValue, casterInteractive.*m, change.*m,
                  vtkValue > 0 ? std::to_string(casterValue / vtkValue).substr(0, 4).c_str() : "-",
                  slicerValue > 0 ? std::to_string(casterValue / slicerValue).substr(0, 4).c_str() : "-");
    };
    row("wall", &Times::wall);
    row("cpu", &Times::cpu);
  }
  std::printf("memory added: %.4f bytes per voxel (%.1f MB; bricks %lld of %d voxels each side)\n",
              double(caster.AddedBytes()) / voxels, double(caster.AddedBytes()) / 1e6,
              static_cast<long long>(caster.BrickCount()), ZR_CpuRayCaster::kBrickSize);
  if (!withVtk) std::printf("VTK: not built (scripts/setup-bench-vtk, then configure again)\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) o.frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--threads" && i + 1 < argc) o.threads = std::max(1, std::atoi(argv[++i]));
    else if (a == "--only" && i + 1 < argc) o.only = argv[++i];
    else if (a == "--table" && i + 1 < argc) o.table = argv[++i];
    else if (a == "--caster-only") o.casterOnly = true;
    else {
      std::fprintf(stderr,
                   "usage: bench_caster [--frames N] [--threads T] [--only head|large] [--table soft|bone|mip] "
                   "[--caster-only]\n");
      return 2;
    }
  }
  ZR_GlTestContext* gl = ZR_GlTestContext::Get();
  if (!gl) {
    std::fprintf(stderr, "no OpenGL context: %s\n", ZR_GlTestContext::Error().c_str());
    return 1;
  }
#ifdef LMX_VTK_ANCHOR
  // Beside this program in the build.
  const std::string self = argv[0];
  o.anchor = self.substr(0, self.find_last_of('/') + 1) + LMX_VTK_ANCHOR;
#endif
  if (o.only.empty() || o.only == "head") RunVolume(*gl, "head", false, o);
  if (o.only.empty() || o.only == "large") RunVolume(*gl, "large", true, o);
  return 0;
}
