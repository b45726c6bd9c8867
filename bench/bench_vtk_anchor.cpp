// VTK's fixed-point CPU ray caster on the caster benchmark's volume, table and view: run by
// bench_caster in a process of its own. Prints "frame median X ms, cpu Y ms" (wall time, and
// CPU time over all threads).
//
//   bench_vtk_anchor --volume head|large --table 0|1|2 --unit U --threads T --frames N
//                    --window L,R,B,T --rotation r0,...,r8 (the 3 x 3 rotation, column-major)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/ZR_CasterBenchTables.h"
#include "bench/ZR_VtkAnchor.h"
#include "tests/support/ZR_TestVolume.h"

namespace {
bool Numbers(const char* text, float* out, int count) {
  std::string s = text;
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    out[i] = std::strtof(s.c_str(), &end);
    if (end == s.c_str()) return false;
    s = *end == ',' ? std::string(end + 1) : std::string(end);
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  bool large = false;
  int table = 0, threads = 2, frames = 7;
  double unit = 1;
  float window[4] = {-1, 1, -1, 1}, r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--volume") large = std::string(argv[i + 1]) == "large";
    else if (a == "--table") table = std::atoi(argv[i + 1]);
    else if (a == "--unit") unit = std::atof(argv[i + 1]);
    else if (a == "--threads") threads = std::atoi(argv[i + 1]);
    else if (a == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--window" && Numbers(argv[i + 1], window, 4)) continue;
    else if (a == "--rotation" && Numbers(argv[i + 1], r, 9)) continue;
    else {
      std::fprintf(stderr, "bench_vtk_anchor: bad argument %s\n", a.c_str());
      return 2;
    }
  }
  int32_t dims[3];
  float scale[3];
  ZR_CasterBench::VolumeOf(large, dims, scale);
  const std::vector<uint16_t> voxels = ZR_TestVolume::Phantom(dims);
  std::vector<float> lut(4096 * 4);
  ZR_CasterBench::FillTable(lut.data(), static_cast<ZR_CasterBench::Table>(table));
  ZR_VtkAnchor vtk;
  if (!vtk.Load(dims, scale, voxels.data(), 512, threads)) return 1;
  vtk.SetTable(lut.data(), table == ZR_CasterBench::kMip, unit);
  const float rotation[16] = {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, 0, 0, 0, 1};
  vtk.SetView(rotation, window);
  vtk.Render();  // warm: the mapper builds its tables on the first frame
  std::vector<double> walls, cpus;
  auto cpuNow = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  };
  for (int i = 0; i < frames; ++i) {
    vtk.Modified();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpuNow();
    vtk.Render();
    cpus.push_back(cpuNow() - cpu);
    walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  std::printf("frame median %.2f ms, cpu %.2f ms\n", walls[walls.size() / 2], cpus[cpus.size() / 2]);
  return 0;
}
