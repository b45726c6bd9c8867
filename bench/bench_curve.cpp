// The curved reformat made on the CPU (as the viewer does without the texture renderer): the
// panorama of a circle of 512 points about the centre of a 512 x 512 x 400 phantom, and a
// section, at the picture sizes of a curved-MPR window, beside the floor: one voxel read a pixel.
//
//   build/release/bench/bench_curve --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "core/ZR_Result.h"
#include "mpr/ZR_Curve.h"
#include "mpr/ZR_CurveReformat.h"
#include "render/ZR_SoftwareRenderer.h"
#include "tests/support/ZR_TestVolume.h"

namespace {

struct Scene {
  std::vector<uint16_t> stored;
  RenderShared shared;
  std::unique_ptr<ZR_SoftwareRenderer> renderer;
  ZR_Curve curve;
};

Scene& Get() {
  static std::unique_ptr<Scene> scene;
  if (scene) return *scene;
  scene = std::make_unique<Scene>();
  const int32_t dims[3] = {512, 512, 400};
  scene->stored = ZR_TestVolume::Phantom(dims);
  scene->shared.SetVoxelScale(1, 1, 1);
  scene->shared.SetSliceStack(ZR_TestVolume::Stack(scene->stored, dims));
  scene->shared.SetFullDimensions(dims[0], dims[1], dims[2]);
  scene->shared.SelectCopy(false);
  scene->renderer = std::make_unique<ZR_SoftwareRenderer>(scene->shared);
  if (scene->renderer->LoadVolume() != VR_OK) std::abort();
  scene->curve.Start(512, 512);
  for (int32_t i = 0; i < ZR_Curve::kCapacity; ++i) {
    const double a = 2 * std::numbers::pi * i / (ZR_Curve::kCapacity - 1);
    (void)scene->curve.AddPoint(static_cast<float>(0.5 + 0.3 * std::cos(a)), static_cast<float>(0.5 + 0.3 * std::sin(a)));
  }
  return *scene;
}

ZR_CurveReformat::Sampler Sampler(Scene& scene, const ZR_SoftwareRenderer::CurveFrame& frame) {
  return [&scene, &frame](double fx, double fy, double w) { return scene.renderer->CurveSample(frame, fx, fy, w); };
}

// Argument: the picture's side.
void BM_Panorama(benchmark::State& state) {
  Scene& scene = Get();
  const auto side = static_cast<int32_t>(state.range(0));
  const ZR_SoftwareRenderer::CurveFrame frame = scene.renderer->CurveFrameOf(ZR_ObliqueView{});
  for (auto _ : state) benchmark::DoNotOptimize(ZR_CurveReformat::Panorama(scene.curve, side, Sampler(scene, frame)));
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_Panorama)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

// The floor: the least the panorama needs, one read of the voxel nearest each picture pixel on
// the same cylinder wall (offsets worked out before the clock runs), nothing interpolated.
void BM_PanoramaFloor(benchmark::State& state) {
  Scene& scene = Get();
  const auto side = static_cast<int32_t>(state.range(0));
  const int64_t width = 512, height = 512, depth = 400;
  std::vector<size_t> offsets(static_cast<size_t>(side) * side);
  for (int32_t c = 0; c < side; ++c) {
    const double a = 2 * std::numbers::pi * c / side;
    const auto x = static_cast<int64_t>((0.5 + 0.3 * std::cos(a)) * (width - 1));
    const auto y = static_cast<int64_t>((0.5 + 0.3 * std::sin(a)) * (height - 1));
    for (int32_t r = 0; r < side; ++r) {
      const int64_t z = int64_t{r} * (depth - 1) / std::max(side - 1, 1);
      offsets[static_cast<size_t>(r) * side + c] = static_cast<size_t>((z * height + y) * width + x);
    }
  }
  for (auto _ : state) {
    uint64_t sum = 0;
    for (size_t offset : offsets) sum += scene.stored[offset];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_PanoramaFloor)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_Section(benchmark::State& state) {
  Scene& scene = Get();
  const auto side = static_cast<int32_t>(state.range(0));
  const ZR_SoftwareRenderer::CurveFrame frame = scene.renderer->CurveFrameOf(ZR_ObliqueView{});
  const ZR_Curve::Section section = scene.curve.Sections().front();
  for (auto _ : state)
    benchmark::DoNotOptimize(ZR_CurveReformat::Section(scene.curve, section, side, false, Sampler(scene, frame)));
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_Section)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
