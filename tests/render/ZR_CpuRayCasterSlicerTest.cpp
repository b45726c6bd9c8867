// The CPU ray caster beside the texture slicer on the driver: the same view of the same volume
// and table looks the same, and the caster's picture stays closer to its own densely sampled
// picture than the slicer's does to its own (the slicer's rings).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/ZR_Result.h"
#include "render/ZR_CpuRayCaster.h"
#include "tests/support/ZR_GlTestContext.h"
#include "tests/support/ZR_RenderScene.h"
#include "tests/support/ZR_TestVolume.h"

namespace {

constexpr int32_t kSize = 128;

// The caster on the scene's shared state, reading the same stored values.
void LoadCaster(ZR_RenderScene& scene, ZR_CpuRayCaster& caster, const std::vector<uint16_t>& stored,
                const int32_t dims[3]) {
  ZR_SliceStack stack = ZR_TestVolume::Stack(stored, dims);
  stack.nValueRange = 4095;
  scene.shared.SetSliceStack(stack);
  ASSERT_EQ(caster.LoadVolume(), VR_OK);
}

ZR_TestImage CasterPicture(ZR_CpuRayCaster& caster) {
  if (!caster.Cast(kSize, kSize)) return {};
  return ZR_TestImage::FromBottomUp(kSize, kSize, 4, caster.Pixels());
}

// Root-mean-square colour difference in 1/255 steps.
double Rms(const ZR_TestImage& a, const ZR_TestImage& b) {
  double sum = 0;
  int64_t n = 0;
  for (int32_t y = 0; y < a.nHeight; ++y)
    for (int32_t x = 0; x < a.nWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        const double d = double(a.At(x, y)[c]) - b.At(x, y)[c];
        sum += d * d;
        ++n;
      }
  return n ? std::sqrt(sum / n) : 0;
}

double MeanAbs(const ZR_TestImage& a, const ZR_TestImage& b) {
  double sum = 0;
  int64_t n = 0;
  for (int32_t y = 0; y < a.nHeight; ++y)
    for (int32_t x = 0; x < a.nWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        sum += std::fabs(double(a.At(x, y)[c]) - b.At(x, y)[c]);
        ++n;
      }
  return n ? sum / n : 0;
}

void FillTable(float* table, const std::function<void(int32_t, float*)>& entry) {
  for (int32_t k = 0; k < 4096; ++k) entry(k, table + 4 * k);
}

TEST(CpuRayCasterSlicer, TheCasterHasFewerRingsThanTheSlicerOnASmoothSphere) {
  LMX_REQUIRE_GL(gl);
  const int32_t dims[3] = {64, 64, 64};
  const float scale[3] = {1, 1, 1};
  const std::vector<uint16_t> sphere = ZR_TestVolume::Make(dims, [](int32_t x, int32_t y, int32_t z) {
    const double r = std::sqrt((x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) + (z - 31.5) * (z - 31.5));
    return static_cast<uint16_t>(std::clamp(3600 - r * 110, 0.0, 4095.0));
  });
  ZR_RenderScene scene(*gl, kSize, kSize);
  ASSERT_EQ(scene.Load(dims, scale, sphere), "");
  ZR_CpuRayCaster caster(scene.shared, 2);
  LoadCaster(scene, caster, sphere, dims);
  scene.renderer.SelectLutTable(true);
  // Layers over a wide range of values, each opaque enough that the slicer still draws it at
  // an eighth of its depth (it drops slices of opacity 0.05 or less).
  auto table = [](double steps) {
    return [steps](int32_t k, float* e) {
      const float v = std::clamp((k - 400) / 2800.0f, 0.0f, 1.0f);
      const double a = v > 0 ? 0.35 + 0.5 * v : 0.0;
      e[0] = 0.9f;
      e[1] = 0.3f + 0.6f * v;
      e[2] = 1 - v;
      e[3] = static_cast<float>(1 - std::pow(1 - a, 1 / steps));  // the opacity of a slice 1/steps as deep
    };
  };
  scene.shared.ResetRotation(scene.renderer, true);

  FillTable(scene.shared.CurrentTable(), table(1));
  scene.renderer.UploadLut();
  scene.renderer.SetSamplingRate(3);
  scene.Render();
  const ZR_TestImage slicer = scene.Read().Rgb();
  const ZR_TestImage caster1 = CasterPicture(caster).Rgb();
  caster.SetOversampling(8);
  const ZR_TestImage caster8 = CasterPicture(caster).Rgb();
  // The slicer's own dense picture: eight times the slices, each an eighth as opaque.
  FillTable(scene.shared.CurrentTable(), table(8));
  scene.renderer.UploadLut();
  scene.renderer.SetSamplingRate(24);
  scene.Render();
  const ZR_TestImage slicer8 = scene.Read().Rgb();

  const double slicerDeviation = Rms(slicer, slicer8), casterDeviation = Rms(caster1, caster8);
  std::printf("deviation from the 8x picture (RMS of 255): slicer %.2f, caster %.2f\n", slicerDeviation,
              casterDeviation);
  EXPECT_LE(casterDeviation, 0.5 * slicerDeviation);
}

TEST(CpuRayCasterSlicer, CasterAndSlicerShowTheSameHeadPhantom) {
  LMX_REQUIRE_GL(gl);
  const int32_t dims[3] = {128, 128, 54};
  const float scale[3] = {1, 1, 1.5f / 0.957f};
  const std::vector<uint16_t> phantom = ZR_TestVolume::Phantom(dims);
  ZR_RenderScene scene(*gl, kSize, kSize);
  ASSERT_EQ(scene.Load(dims, scale, phantom), "");
  ZR_CpuRayCaster caster(scene.shared, 2);
  LoadCaster(scene, caster, phantom, dims);
  scene.renderer.SelectLutTable(true);
  scene.shared.ResetRotation(scene.renderer, true);
  scene.renderer.SetSamplingRate(3);
  struct Case {
    const char* name;
    int32_t mode;
    std::function<void(int32_t, float*)> entry;
    double tolerance;  // mean colour difference, of 255
  } cases[] = {
      // Skin and bone opaque enough that neither picture depends on the last faint layers.
      {"soft tissue and bone", 0,
       [](int32_t k, float* e) {
         const bool bone = k >= 1800, soft = k >= 1000 && !bone;
         e[0] = bone ? 0.95f : 0.8f;
         e[1] = bone ? 0.9f : 0.45f;
         e[2] = bone ? 0.8f : 0.35f;
         e[3] = bone ? 0.6f : (soft ? 0.15f : 0.0f);
       },
       3.0},
      {"MIP", 2,
       [](int32_t k, float* e) {
         const float g = std::clamp((k - 900) / 1500.0f, 0.0f, 1.0f);
         e[0] = e[1] = e[2] = g;
         e[3] = k > 900 ? 1.0f : 0.0f;
       },
       2.0},
  };
  for (const Case& c : cases) {
    FillTable(scene.shared.CurrentTable(), c.entry);
    scene.renderer.UploadLut();
    scene.renderer.SetBlendMode(c.mode);
    scene.Render();
    const ZR_TestImage slicer = scene.Read().Rgb();
    const ZR_TestImage cast = CasterPicture(caster).Rgb();
    const double mean = MeanAbs(slicer, cast);
    std::printf("%s: caster and slicer differ by %.2f of 255 on average\n", c.name, mean);
    EXPECT_LE(mean, c.tolerance) << c.name;
  }
}

}  // namespace
