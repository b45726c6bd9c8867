// The curved reformat against the voxels: a straight curve unrolls into the plane through it
// along the pane's normal, a circle about a cylinder's axis into the cylinder's wall, the
// sections stand across the curve; the GPU drawing shows what the CPU pictures hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/ZR_Result.h"
#include "core/ZR_TableIndex.h"
#include "mpr/ZR_Curve.h"
#include "mpr/ZR_CurveReformat.h"
#include "render/ZR_SoftwareRenderer.h"
#include "tests/support/ZR_GlTestContext.h"
#include "tests/support/ZR_RenderScene.h"
#include "tests/support/ZR_TestVolume.h"

namespace {

constexpr int32_t kSide = 64;

class CurveReformat : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = ZR_GlTestContext::Get();
    ASSERT_NE(gl, nullptr) << ZR_GlTestContext::Error();
    scene = std::make_unique<ZR_RenderScene>(*gl, kSide, kSide);
    software = std::make_unique<ZR_SoftwareRenderer>(scene->shared);
  }
  void TearDown() override {
    if (software) software->DeleteGlObjects();
  }

  void Load(const int32_t (&size)[3], const ZR_TestVolume::VoxelFunction& value) {
    std::copy_n(size, 3, dims);
    stored = ZR_TestVolume::Make(dims, value);
    std::vector<uint16_t> indices(stored.size());
    std::transform(stored.begin(), stored.end(), indices.begin(),
                   [&](uint16_t v) { return ZR_TableIndex::OfStoredValue(v, ZR_TableIndex::kScale); });
    const float scale[3] = {1, 1, 1};
    ASSERT_EQ(scene->Load(dims, scale, indices), "");
    scene->shared.SetSliceStack(ZR_TestVolume::Stack(stored, dims));
    ASSERT_EQ(software->LoadVolume(), VR_OK);
    scene->renderer.SelectLutTable(false);
    ZR_Lut& lut = scene->shared.GetLut();
    lut.SetValueMapping(1, 0);
    lut.SetRawRange(0, ZR_TableIndex::kScale);
    lut.BuildGreyRamp(ZR_TableIndex::kScale + 1, (ZR_TableIndex::kScale + 1) / 2);
    software->BuildWindowTable();
  }

  ZR_CurveReformat::Sampler Sampler() const {
    return [this, frame = software->CurveFrameOf(view)](double fx, double fy, double w) {
      return software->CurveSample(frame, fx, fy, w);
    };
  }

  // The value the volume has at a point given in voxel-centre coordinates: trilinear,
  // clamped to the edge voxels, 0 beyond the box's faces (half a voxel past the edge centres).
  double Expected(double x, double y, double z) const {
    const double p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k)
      if (p[k] < -0.5 - 1e-9 || p[k] > dims[k] - 0.5 + 1e-9) return 0;
    int32_t i0[3];
    double f[3];
    for (int k = 0; k < 3; ++k) {
      const double c = std::clamp(p[k], 0.0, dims[k] - 1.0);
      i0[k] = std::min(static_cast<int32_t>(c), dims[k] - 2);
      f[k] = c - i0[k];
    }
    double v = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const int32_t dx = corner & 1, dy = (corner >> 1) & 1, dz = corner >> 2;
      const double weight = (dx ? f[0] : 1 - f[0]) * (dy ? f[1] : 1 - f[1]) * (dz ? f[2] : 1 - f[2]);
      v += weight * stored[(static_cast<size_t>(i0[2] + dz) * dims[1] + (i0[1] + dy)) * dims[0] + (i0[0] + dx)];
    }
    return v;
  }

  ZR_TestImage DrawPanorama(const ZR_Curve& curve) {
    (void)scene->MakeCurrent();
    scene->renderer.UploadLut();
    (void)scene->renderer.DrawCurvePanorama(view, ZR_CurveReformat::PanoramaRecord(curve));
    return scene->Read();
  }

  ZR_GlTestContext* gl = nullptr;
  std::unique_ptr<ZR_RenderScene> scene;
  std::unique_ptr<ZR_SoftwareRenderer> software;
  std::vector<uint16_t> stored;
  int32_t dims[3] = {0, 0, 0};
  ZR_ObliqueView view;  // axial: right +x, up +y (down the pane), normal +z
};

TEST_F(CurveReformat, AStraightCurveUnrollsIntoThePlaneThroughItAlongTheNormal) {
  // A linear ramp in every axis: trilinear sampling gives it back exactly, so every pixel's
  // position in the volume shows in its value. Half as deep as wide: the depth beyond it is
  // outside the volume.
  Load({64, 64, 32}, [](int32_t x, int32_t y, int32_t z) { return static_cast<uint16_t>(100 + 7 * x + 3 * y + 50 * z); });
  // A horizontal line through y = 0.3 of the pane, from x 0.2 to 0.7 (half the window: it is
  // centred), drawn at a plane moved off the centre along its normal (which the curve ignores).
  view.oPlane.afPosition[2] = 5;
  ZR_Curve curve;
  curve.Start(64, 256);
  ASSERT_TRUE(curve.AddPoint(0.2f, 0.3f));
  ASSERT_TRUE(curve.AddPoint(0.45f, 0.3f));
  ASSERT_TRUE(curve.AddPoint(0.7f, 0.3f));
  const std::vector<uint16_t> picture = ZR_CurveReformat::Panorama(curve, kSide, Sampler());
  ASSERT_EQ(picture.size(), size_t{kSide * kSide});
  int32_t inside = 0;
  for (int32_t r = 0; r < kSide; ++r) {
    for (int32_t c = 0; c < kSide; ++c) {
      // Rows run along the curve (the strip's 0.25..0.75), columns along the normal from
      // its near end (left) to its far end.
      const double along = (r + 0.5) / kSide;
      const double depth = (c + 0.5) / kSide - 0.5;
      double expected = 0;
      if (along >= 0.25 && along <= 0.75) {
        const double fx = 0.2 + (along - 0.25);
        expected = Expected(fx * 64 - 0.5, 0.3 * 64 - 0.5, 16 + depth * 64 - 0.5);
      }
      if (expected > 0) ++inside;
      ASSERT_NEAR(picture[size_t(r) * kSide + c], expected, 1.0) << "row " << r << " column " << c;
    }
  }
  EXPECT_GT(inside, kSide * kSide / 5);

  EXPECT_EQ(picture, ZR_CurveReformat::Panorama(curve, kSide, Sampler()));
}

TEST_F(CurveReformat, AStraightCurvesPanoramaIsTheMprViewOfItsPlane) {
  // A gentle ramp, so that a fraction of a pixel between the two pictures stays small.
  Load({64, 64, 32}, [](int32_t x, int32_t y, int32_t z) { return static_cast<uint16_t>(400 + 20 * x + 30 * y + 60 * z); });
  ZR_Curve curve;
  curve.Start(64, 256);
  ASSERT_TRUE(curve.AddPoint(0.2f, 0.3f));
  ASSERT_TRUE(curve.AddPoint(0.7f, 0.3f));
  const ZR_TestImage panorama = DrawPanorama(curve);
  // The coronal MPR view through y = 0.3 of the pane: right +x, up -z (rows run down z).
  ZR_ObliqueView coronal;
  const float rotation[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  std::copy_n(rotation, 16, coronal.oPlane.afRotation);
  coronal.oPlane.afPosition[1] = (0.3f - 0.5f) * 64;
  (void)scene->MakeCurrent();
  scene->renderer.UploadLut();
  (void)scene->renderer.DrawObliqueSlice(coronal, false);
  const ZR_TestImage mpr = scene->Read();
  // Panorama row r is x = 0.2 + (r + 0.5) / 64 - 0.25 of the pane, about MPR column r - 3;
  // panorama column c is depth, the MPR's row 63 - c.
  int32_t compared = 0;
  for (int32_t r = 20; r < 44; ++r)
    for (int32_t c = 18; c < 46; ++c) {
      const int a = panorama.At(c, r)[0], b = mpr.At(r - 3, 63 - c)[0];
      ASSERT_NEAR(a, b, 3) << "row " << r << " column " << c;
      ++compared;
    }
  EXPECT_GT(compared, 0);
}

TEST_F(CurveReformat, ACircleAboutACylindersAxisUnrollsItsWall) {
  // A tube about the z axis through the volume's centre, its wall 3 voxels thick at radius
  // 20, coded by the angle about the axis (500 at 0 degrees up to 2500 near 360).
  const double centre = 31.5, radius = 20;
  Load({64, 64, 64}, [&](int32_t x, int32_t y, int32_t) {
    const double dx = x - centre, dy = y - centre;
    if (std::fabs(std::hypot(dx, dy) - radius) > 1.6) return uint16_t{0};
    double angle = std::atan2(dy, dx);
    if (angle < 0) angle += 2 * std::numbers::pi;
    return static_cast<uint16_t>(500 + std::lround(angle / (2 * std::numbers::pi) * 2000));
  });
  // 64 points around it, from angle 0 (pane y downwards is the volume's +y), closed.
  ZR_Curve curve;
  curve.Start(64, 256);
  constexpr int32_t kPoints = 64;
  for (int32_t i = 0; i <= kPoints; ++i) {
    const double a = 2 * std::numbers::pi * (i % kPoints) / kPoints;
    ASSERT_TRUE(curve.AddPoint(static_cast<float>((centre + 0.5 + radius * std::cos(a)) / 64),
                               static_cast<float>((centre + 0.5 + radius * std::sin(a)) / 64)));
  }
  ASSERT_GT(curve.TotalLength(), 1.0f);  // longer than the window: squeezed to fit
  const std::vector<uint16_t> picture = ZR_CurveReformat::Panorama(curve, kSide, Sampler());
  ASSERT_EQ(picture.size(), size_t{kSide * kSide});
  for (int32_t r = 2; r < kSide - 2; ++r) {
    // The whole window's height is the whole circumference.
    const double angle = (r + 0.5) / kSide * 360;
    const double expected = 500 + angle / 360 * 2000;
    for (int32_t c = 1; c < kSide - 1; ++c)
      ASSERT_NEAR(picture[size_t(r) * kSide + c], expected, 40) << "row " << r << " column " << c;
  }
  // A circle well inside the tube sees only its hollow.
  ZR_Curve inner;
  inner.Start(64, 256);
  for (int32_t i = 0; i <= 16; ++i) {
    const double a = 2 * std::numbers::pi * i / 16;
    ASSERT_TRUE(inner.AddPoint(static_cast<float>(0.5 + 0.1 * std::cos(a)), static_cast<float>(0.5 + 0.1 * std::sin(a))));
  }
  const std::vector<uint16_t> hollow = ZR_CurveReformat::Panorama(inner, kSide, Sampler());
  EXPECT_TRUE(std::all_of(hollow.begin(), hollow.end(), [](uint16_t v) { return v == 0; }));
}

TEST_F(CurveReformat, FlipsMirrorTheFinishedPicture) {
  Load({32, 32, 32}, [](int32_t x, int32_t y, int32_t z) { return static_cast<uint16_t>(100 + 20 * x + 5 * y + 60 * z); });
  ZR_Curve curve;
  curve.Start(32, 128);
  ASSERT_TRUE(curve.AddPoint(0.1f, 0.6f));
  ASSERT_TRUE(curve.AddPoint(0.9f, 0.4f));
  const auto plain = ZR_CurveReformat::Panorama(curve, 32, Sampler());
  struct Case {
    bool h, v;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    ZR_Curve flipped = curve;
    if (c.h) flipped.ToggleFlipHorizontal();
    if (c.v) flipped.ToggleFlipVertical();
    const auto mirrored = ZR_CurveReformat::Panorama(flipped, 32, Sampler());
    for (int32_t r = 0; r < 32; ++r)
      for (int32_t col = 0; col < 32; ++col) {
        const int32_t sr = c.v ? 31 - r : r, sc = c.h ? 31 - col : col;
        ASSERT_EQ(mirrored[size_t(r) * 32 + col], plain[size_t(sr) * 32 + sc]) << c.h << c.v;
      }
  }
}

TEST_F(CurveReformat, ASectionStandsAcrossTheCurve) {
  Load({64, 64, 64}, [](int32_t x, int32_t y, int32_t z) { return static_cast<uint16_t>(100 + 7 * x + 11 * y + 40 * z); });
  ZR_Curve curve;
  curve.Start(64, 256);
  ASSERT_TRUE(curve.AddPoint(0.5f, 0.2f));
  ASSERT_TRUE(curve.AddPoint(0.5f, 0.8f));  // straight down the pane: +y
  curve.SetSectionSize(0.5f);
  const auto sections = curve.Sections();
  ASSERT_EQ(sections.size(), 1u);
  const auto picture = ZR_CurveReformat::Section(curve, sections[0], 32, false, Sampler());
  for (int32_t r = 0; r < 32; ++r)
    for (int32_t c = 0; c < 32; ++c) {
      // Columns run to the curve's left: going down the pane, that is +x. Rows run along the
      // normal, its far end at the top. Half the pane each way.
      const double across = ((c + 0.5) / 32 - 0.5) * 0.5;
      const double depth = -((r + 0.5) / 32 - 0.5) * 0.5;
      const double expected = Expected((0.5 + across) * 64 - 0.5, 0.2 * 64 - 0.5, 32 + depth * 64 - 0.5);
      ASSERT_NEAR(picture[size_t(r) * 32 + c], expected, 1.0) << r << "," << c;
    }
}

TEST_F(CurveReformat, TheGpuDrawingShowsTheCpuPicture) {
  Load({64, 64, 48}, [](int32_t x, int32_t y, int32_t z) {
    return static_cast<uint16_t>((x / 8 + y / 8 + z / 8) % 2 ? 3000 : 800);
  });
  ZR_Curve curve;
  curve.Start(64, 256);
  ASSERT_TRUE(curve.AddPoint(0.15f, 0.2f));
  ASSERT_TRUE(curve.AddPoint(0.6f, 0.45f));
  ASSERT_TRUE(curve.AddPoint(0.8f, 0.9f));
  curve.ToggleFlipVertical();
  const auto cpu = ZR_CurveReformat::Panorama(curve, kSide, Sampler());
  const ZR_TestImage gpu = DrawPanorama(curve);
  const uint8_t* grey = software->WindowTable();
  int32_t far = 0, lit = 0;
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c) {
      const int expected = grey[cpu[size_t(r) * kSide + c]];
      const int shown = gpu.At(c, r)[0];
      if (expected > 0) ++lit;
      if (std::abs(shown - expected) > 8) ++far;
    }
  EXPECT_GT(lit, kSide * kSide / 2);
  // Only the pixels on a block's edge or the volume's may part (a texel's rounding there).
  EXPECT_LT(far, kSide * kSide / 20);

  // Without the texture renderer the CPU picture itself is shown, pixel for pixel.
  (void)scene->MakeCurrent();
  software->ShowPicture(cpu, kSide);
  const ZR_TestImage shown = scene->Read();
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c)
      ASSERT_EQ(shown.At(c, r)[0], grey[cpu[size_t(r) * kSide + c]]) << r << "," << c;

  // Sections in cine: the current one over the window.
  curve.SetCurveView(false);
  curve.SetCine(true);
  curve.SetSectionType(ZR_Curve::kAtVertices);
  curve.SetSectionSize(0.6f);
  curve.SetCurrent(1);
  ZR_Curve::Section section;
  ASSERT_TRUE(curve.SectionAt(1, &section));
  const auto one = ZR_CurveReformat::Section(curve, section, kSide, true, Sampler());
  (void)scene->MakeCurrent();
  (void)scene->renderer.DrawCurveSections(view, ZR_CurveReformat::SectionCells(curve));
  const ZR_TestImage cine = scene->Read();
  far = 0;
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c)
      if (std::abs(cine.At(c, r)[0] - grey[one[size_t(r) * kSide + c]]) > 8) ++far;
  EXPECT_LT(far, kSide * kSide / 20);
}

}  // namespace
