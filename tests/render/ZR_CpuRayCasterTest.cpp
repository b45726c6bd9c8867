// The CPU ray caster against pictures the test computes itself: each pixel's ray is followed
// through the voxels in double precision, in small steps, with the table's opacity taken per
// length; MIP against the voxel maximum; and the same picture on any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <vector>

#include "core/ZR_Result.h"
#include "render/RenderShared.h"
#include "render/ZR_CpuRayCaster.h"
#include "tests/support/ZR_TestVolume.h"

namespace {

using VoxelFunction = ZR_TestVolume::VoxelFunction;

// A rotation (eye = R model) about a unit axis, as the test builds it for itself.
struct Rotation {
  // The identity by default, so `Rotation{}` is the straight view along z that two tests use.
  double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Builds the rotation by Rodrigues' formula after scaling the axis to unit length, so the axis
  // must not be zero. Example: `About(90, 0, 1, 0)` gives c = 0, s = 1, k = 1 and rows {0,0,1},
  // {0,1,0}, {-1,0,0}: eye x is model z and eye z is minus model x.
  static Rotation About(double degrees, double x, double y, double z) {
    const double n = std::sqrt(x * x + y * y + z * z);
    x /= n;
    y /= n;
    z /= n;
    // k = 1 - cos a is the factor on the axis' outer product; the sine terms form the
    // cross-product part.
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a), k = 1 - c;
    Rotation out;
    const double m[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                            {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                            {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    // `m` is written row by row, so a flat copy keeps `r[row][col]` as the formula gives it.
    std::copy(&m[0][0], &m[0][0] + 9, &out.r[0][0]);
    return out;
  }
  // Column-major, as the shared state keeps the model-view rotation.
  void ToGl(float out[16]) const {
    // Zeroing first leaves the translation column and the last row empty, so only the 3x3 block
    // and `out[15]` = 1 carry values.
    std::fill_n(out, 16, 0.0f);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) out[col * 4 + row] = static_cast<float>(r[row][col]);
    out[15] = 1;
  }
};

// A volume handed to a caster the way the loader hands one over: the slices of stored values
// (0..4095, so a stored value is its own table index).
struct CasterScene {
  // `caster` is given `shared` here, and `shared` is declared before `caster`, so it is
  // constructed first. Reordering the fields would hand the caster an unconstructed state.
  explicit CasterScene(int32_t threads = 2) : caster(shared, threads) {}
  // The scene keeps its own copy of the voxels and builds the slice stack from that copy. The
  // slices the caster reads therefore live as long as the scene, and the reference functions below
  // read the same values.
  int32_t Load(const int32_t d[3], const float s[3], std::vector<uint16_t> stored) {
    voxels = std::move(stored);
    std::copy_n(d, 3, dims);
    std::copy_n(s, 3, scale);
    // Scale and pixel spacing are set alike, and full and reduced dimensions are both `d`, so the
    // caster works on the volume at its own resolution.
    shared.SetVoxelScale(s[0], s[1], s[2]);
    shared.SetPixelSpacing(s[0], s[1], s[2]);
    shared.SetFullDimensions(d[0], d[1], d[2]);
    shared.SetReducedDimensions(d[0], d[1], d[2]);
    shared.SelectCopy(false);
    ZR_SliceStack stack = ZR_TestVolume::Stack(voxels, d);
    stack.nValueRange = 4095;
    shared.SetSliceStack(stack);
    shared.SelectLutTable(false);
    // The caster's status is returned unchanged; callers expect VR_OK.
    return caster.LoadVolume();
  }
  // An empty vector signals a failed cast. Otherwise the `w` x `h` RGBA bytes are copied out, so a
  // later cast cannot change a picture already taken.
  std::vector<uint8_t> Cast(int32_t w, int32_t h) {
    if (!caster.Cast(w, h)) return {};
    return {caster.Pixels(), caster.Pixels() + size_t(w) * h * 4};
  }
  // The table the caster classifies with: 4096 RGBA float entries, as `ClearTable` and `SetEntry`
  // index it.
  float* Table() { return shared.CurrentTable(); }

  RenderShared shared;
  std::vector<uint16_t> voxels;
  int32_t dims[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  ZR_CpuRayCaster caster;
};

// --- The independent reference --------------------------------------------------------------

// The slicer's slice distance at rate 3 in the reset window, from the rule it follows:
// trunc(3 sqrt3 X) slices over the cube's diagonal, divided by the window over the largest
// extent.
double ReferenceLength(const int32_t d[3], const float s[3]) {
  // `largest` is the floored biggest extent in millimetres. Worked for 16^3 at 1 mm: largest = 16,
  // r = floor(13.86) = 13, base = trunc(83.14) = 83, divisor 26/16 = 1.625, slices = trunc(51.08)
  // = 51, so the length is 27.71 / 51 = 0.5434 mm.
  double largest = 0;
  for (int i = 0; i < 3; ++i) largest = std::max(largest, std::floor(double(float(d[i]) * s[i])));
  // Only the x extent enters the slice count, as the rule works from X.
  const double x = float(d[0]) * s[0];
  const double r = std::floor(largest * std::sqrt(3.0) / 2);
  const double base = std::trunc(3 * std::sqrt(3.0) * x);
  // The divisor is at least 0.5, so `slices` can be no more than twice `base`.
  const double slices = std::trunc(base / std::max(2 * r / largest, 0.5));
  return largest * std::sqrt(3.0) / slices;
}

// `u` is in voxel index units, with voxel centres at whole numbers.
double Trilinear(const CasterScene& scene, double u[3]) {
  const int32_t* d = scene.dims;
  int32_t c[3];
  double f[3];
  for (int a = 0; a < 3; ++a) {
    // The cell's lower corner is clamped to 0..d-2 and its fraction to 0..1. Samples in the outer
    // half voxel therefore take the boundary voxel's value. With d = 1 the corner is 0, and `at`
    // keeps every read on the single slice.
    c[a] = std::clamp(static_cast<int32_t>(std::floor(u[a])), 0, std::max(d[a] - 2, 0));
    f[a] = std::clamp(u[a] - c[a], 0.0, 1.0);
  }
  auto at = [&](int32_t x, int32_t y, int32_t z) {
    x = std::min(x, d[0] - 1);
    y = std::min(y, d[1] - 1);
    z = std::min(z, d[2] - 1);
    // Voxels are stored x fastest, then y, then z, as the loader's slices are laid out.
    return double(scene.voxels[(size_t(z) * d[1] + y) * d[0] + x]);
  };
  double v = 0;
  for (int k = 0; k < 8; ++k) {
    const int dx = k & 1, dy = (k >> 1) & 1, dz = k >> 2;
    const double w = (dx ? f[0] : 1 - f[0]) * (dy ? f[1] : 1 - f[1]) * (dz ? f[2] : 1 - f[2]);
    // Corners with zero weight are not read at all.
    if (w > 0) v += w * at(c[0] + dx, c[1] + dy, c[2] + dz);
  }
  return v;
}

// The table entry the texture renderer's lookup gives a value: floor(16 v / 65535 * 4096).
int32_t Entry(double value) { return std::min(static_cast<int32_t>(std::floor(value * 16 * 4096 / 65535.0)), 4095); }

struct ReferencePicture {
  // `rgba` holds composited colour and opacity, or the MIP maximum of the table entries.
  std::vector<double> rgba;  // 0..1
  int32_t w = 0, h = 0;
  // Rows run from the bottom, like the caster's picture, so `Compare` can use the same index for
  // both.
  const double* At(int32_t i, int32_t j) const { return &rgba[(size_t(j) * w + i) * 4]; }
};

// Follows each pixel's ray (bottom row first) in steps of `step` voxels' worth of eye length.
ReferencePicture Integrate(const CasterScene& scene, const Rotation& view, const float window[4], int32_t w,
                           int32_t h, double step, int32_t mode) {
  // `CurrentTable` is not const, hence the cast; the table is only read here.
  const float* table = const_cast<CasterScene&>(scene).shared.CurrentTable();
  const double dref = ReferenceLength(scene.dims, scene.scale);
  ReferencePicture out;
  out.w = w;
  out.h = h;
  out.rgba.assign(size_t(w) * h * 4, 0.0);
  // `reach` is the volume's full diagonal. Since the volume's centre sits at the eye origin,
  // marching z from +reach to -reach covers it under any rotation.
  double reach = 0;
  for (int a = 0; a < 3; ++a) reach += std::pow(scene.dims[a] * scene.scale[a], 2);
  reach = std::sqrt(reach);
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) {
      // Each sample sits at a pixel centre. Example: a window of -13..13 over 40 pixels puts pixel
      // 0 at -13 + 0.5 * 26 / 40 = -12.675.
      const double ex = window[0] + (i + 0.5) * (double(window[1]) - window[0]) / w;
      const double ey = window[2] + (j + 0.5) * (double(window[3]) - window[2]) / h;
      double colour[4] = {0, 0, 0, 0}, transparency = 1;
      double best[4] = {0, 0, 0, 0};
      bool any = false;
      // z falls from the front, so samples run front to back. Each sample is the midpoint of a
      // step of length `step`.
      for (double z = reach - step / 2; z > -reach; z -= step) {
        double u[3];
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
          // R is orthonormal, so its transpose takes eye coordinates back to model coordinates.
          const double model = view.r[0][a] * ex + view.r[1][a] * ey + view.r[2][a] * z;  // R^T eye
          // Model 0 maps to the volume's centre. For d = 16 at 1 mm it gives u = 7.5, between
          // voxels 7 and 8. The inside test stops at the outer voxel faces, at -0.5 and d - 0.5.
          u[a] = model / scene.scale[a] + scene.dims[a] / 2.0 - 0.5;
          inside = inside && u[a] >= -0.5 && u[a] <= scene.dims[a] - 0.5;
        }
        if (!inside) continue;
        // Stored value 1500 gives floor(1500.02) = 1500, so each value reaches its own entry.
        const float* e = table + 4 * Entry(Trilinear(scene, u));
        // Entries with opacity 0.05 or less, or with an opacity that is not a number, add nothing
        // in either mode.
        if (!(e[3] > 0.05f)) continue;
        // MIP takes the per-channel maximum of the classified entries that pass the threshold, not
        // the entry of the largest voxel value.
        if (mode == 2) {
          for (int c = 0; c < 4; ++c) best[c] = std::max(best[c], double(e[c]));
          any = true;
          continue;
        }
        // This inverts `OpacityFor`: the table's opacity is per reference length, turned into
        // absorption per millimetre. An opacity of 1 becomes a huge kappa, so the log of zero is
        // never taken. Example: 0.0783 at dref 0.5434 gives back kappa 0.15.
        const double kappa = e[3] >= 1 ? 1e9 : -std::log(1 - double(e[3])) / dref;
        const double kept = std::exp(-kappa * step);
        // Emission is weighted by the fraction absorbed in this step and by the light still
        // passing, which is front-to-back compositing in the limit of small steps.
        for (int c = 0; c < 3; ++c) colour[c] += transparency * (1 - kept) * e[c];
        transparency *= kept;
      }
      double* p = &out.rgba[(size_t(j) * w + i) * 4];
      // A MIP ray that met nothing opaque enough stays black and transparent. A composited pixel's
      // opacity is whatever light was absorbed.
      if (mode == 2) {
        if (any) std::copy_n(best, 4, p);
      } else {
        std::copy_n(colour, 3, p);
        p[3] = 1 - transparency;
      }
    }
  return out;
}

struct Deviation {
  double mean = 0, max = 0;
  int64_t counted = 0;  // colour values judged
  // `counted` and `shown` grow by three per pixel, one for each colour channel.
  int64_t shown = 0;    // of them, on pixels where the reference shows something
};

// Colour deviation in 1/255 steps over the pixels away from silhouettes: a pixel counts when
// no neighbour's opacity in the reference differs from its own by more than `edge`.
Deviation Compare(const std::vector<uint8_t>& picture, const ReferencePicture& ref, double edge = 0.1) {
  Deviation d;
  double sum = 0;
  // The outer ring of pixels is left out, so every judged pixel has all eight neighbours.
  for (int32_t j = 1; j + 1 < ref.h; ++j)
    for (int32_t i = 1; i + 1 < ref.w; ++i) {
      const double* r = ref.At(i, j);
      bool flat = true;
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di)
          if (std::fabs(ref.At(i + di, j + dj)[3] - r[3]) > edge) flat = false;
      if (!flat) continue;
      for (int c = 0; c < 3; ++c) {
        // Only red, green and blue are judged, in 0..255 units; opacity is only used to find
        // silhouettes.
        const double diff = std::fabs(picture[(size_t(j) * ref.w + i) * 4 + c] - r[c] * 255);
        sum += diff;
        d.max = std::max(d.max, diff);
        ++d.counted;
        if (r[3] > 0.05) ++d.shown;
      }
    }
  // With nothing judged the mean is 0; the tests' counts catch that case.
  d.mean = d.counted ? sum / d.counted : 0;
  return d;
}

void SetEntry(float* table, int32_t e, float r, float g, float b, float a) {
  table[4 * e] = r;
  table[4 * e + 1] = g;
  table[4 * e + 2] = b;
  table[4 * e + 3] = a;
}

// Every one of the 4096 entries becomes fully transparent black.
void ClearTable(float* table) { std::fill_n(table, 4096 * 4, 0.0f); }

// --- Compositing against the reference --------------------------------------------------------

struct VolumeCase {
  const char* name;
  int32_t dims[3];
  float scale[3];
  VoxelFunction voxel;
  // The table filler receives the reference length, so a case can set opacity from absorption per
  // millimetre.
  std::function<void(float* table, double dref)> table;
};

// Opacity per unit length kappa, as the table's opacity for the reference length.
float OpacityFor(double kappa, double dref) { return static_cast<float>(1 - std::exp(-kappa * dref)); }

// Each case pairs a volume with a table, so every view tests a known classification.
std::vector<VolumeCase> Cases() {
  std::vector<VolumeCase> cases;
  // Uniform: one value everywhere, a known opacity per millimetre (voxels of 1 mm).
  cases.push_back({"uniform slab", {24, 20, 16}, {1, 1, 1}, [](int32_t, int32_t, int32_t) { return uint16_t(1500); },
                   [](float* t, double dref) { SetEntry(t, 1500, 1.0f, 0.5f, 0.25f, OpacityFor(0.15, dref)); }});
  // A smooth sphere in non-square voxels, a smooth ramp table.
  cases.push_back({"sphere", {28, 24, 20}, {1, 1.25f, 1.5f},
                   [](int32_t x, int32_t y, int32_t z) {
                     // The sphere's centre is the volume's centre, (d - 1) / 2 on each axis, and
                     // distances are in millimetres through the non-square voxels.
                     const double dx = (x - 13.5) * 1, dy = (y - 11.5) * 1.25, dz = (z - 9.5) * 1.5;
                     const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
                     // Value 3000 - 250 r: 3000 at the centre, and 600, where the table's ramp
                     // starts, at r = 9.6 mm, so the sphere's visible edge is smooth.
                     return static_cast<uint16_t>(std::clamp(3000 - r * 250, 0.0, 4095.0));
                   },
                   [](float* t, double) {
                     for (int e = 0; e < 4096; ++e) {
                       // The ramp maps entries 600..3000 to 0..1. Entries below 600 have zero
                       // opacity and drop out at the sampling threshold.
                       const float v = std::clamp((e - 600) / 2400.0f, 0.0f, 1.0f);
                       SetEntry(t, e, v, 0.6f * v + 0.2f, 1 - v, 0.4f * v);
                     }
                   }});
  // A plate with a cube standing on it.
  cases.push_back({"plate and cube", {24, 24, 24}, {1, 1, 1},
                   [](int32_t x, int32_t y, int32_t z) {
                     // Rows z 4..7 form a full plate of 1200. The cube fills x, y 8..15 and z
                     // 8..15 with 3000, and everything else is 0.
                     if (z >= 4 && z < 8) return uint16_t(1200);
                     if (z >= 8 && z < 16 && x >= 8 && x < 16 && y >= 8 && y < 16) return uint16_t(3000);
                     return uint16_t(0);
                   },
                   [](float* t, double) {
                     for (int e = 0; e < 4096; ++e) {
                       // The plate's weight peaks at 1200 and reaches zero at 300 and 2100. The
                       // cube's weight ramps over 2000..3000. Value 0 gives both zero, so empty
                       // space is transparent, while blended values across the boundaries take
                       // in-between entries.
                       const float plate = std::clamp(1.0f - std::fabs(e - 1200.0f) / 900.0f, 0.0f, 1.0f);
                       const float cube = std::clamp((e - 2000) / 1000.0f, 0.0f, 1.0f);
                       SetEntry(t, e, cube, plate, 0.3f, std::max(0.2f * plate, 0.5f * cube));
                     }
                   }});
  return cases;
}

struct ViewCase {
  const char* name;
  Rotation rotation;
};

TEST(CpuRayCaster, CompositingMatchesTheRayIntegralOfTheVoxels) {
  // A straight view, an oblique one, and a quarter turn that looks along model x.
  const ViewCase views[] = {{"along z", Rotation{}},
                            {"oblique", Rotation::About(35, 1, 0.6, 0.2)},
                            {"from the side", Rotation::About(90, 0, 1, 0)}};
  for (const VolumeCase& volume : Cases()) {
    CasterScene scene;
    // Scenes use the default two threads.
    ASSERT_EQ(scene.Load(volume.dims, volume.scale, ZR_TestVolume::Make(volume.dims, volume.voxel)), VR_OK);
    const double dref = ReferenceLength(volume.dims, volume.scale);
    // The caster's own slice length must agree with the formula, since the tables' opacities
    // depend on it.
    EXPECT_NEAR(scene.caster.ReferenceLength(), dref, 1e-9) << volume.name;
    // Clearing first leaves every entry the case does not set fully transparent.
    ClearTable(scene.Table());
    volume.table(scene.Table(), dref);
    for (const ViewCase& view : views) {
      float gl[16];
      view.rotation.ToGl(gl);
      scene.shared.SetRotation(gl);
      const int32_t size = 40;
      scene.shared.SetWindow(-13, 13, -13, 13);  // the volume fills the picture
      const std::vector<uint8_t> picture = scene.Cast(size, size);
      // Steps of 0.02 mm are much finer than the caster's, so the reference stands for the
      // continuous integral.
      const ReferencePicture ref = Integrate(scene, view.rotation, scene.shared.Window(), size, size, 0.02, 0);
      const Deviation d = Compare(picture, ref);
      SCOPED_TRACE(std::string(volume.name) + ", " + view.name);
      // Values are counted per channel, so this needs more than 533 of the 1444 interior pixels
      // away from silhouettes.
      EXPECT_GT(d.counted, size * size);  // most of the picture is judged
      // 600 values are 200 pixels where the reference shows the volume.
      EXPECT_GE(d.shown, 3 * 200);  // a good part of it on the volume
      // Limits in 1/255 steps: a mean of one step and at most three anywhere.
      EXPECT_LE(d.mean, 1.0);
      EXPECT_LE(d.max, 3.0);
      std::printf("%s, %s: mean %.2f, max %.2f of 255 over %lld values (%lld on the volume)\n", volume.name, view.name, d.mean, d.max,
                  static_cast<long long>(d.counted), static_cast<long long>(d.shown));
    }
  }
}

TEST(CpuRayCaster, AUniformSlabShowsItsAnalyticOpacity) {
  // Along z through a 16 mm deep uniform volume: colour (1 - exp(-kappa L)) exactly.
  const int32_t dims[3] = {16, 16, 16};
  const float scale[3] = {1, 1, 1};
  CasterScene scene;
  ASSERT_EQ(scene.Load(dims, scale, ZR_TestVolume::Make(dims, [](int32_t, int32_t, int32_t) { return uint16_t(2000); })),
            VR_OK);
  // At 1 mm voxels the slab is 16 mm deep, so the analytic opacity is 1 - exp(-2.4) = 0.909.
  const double kappa = 0.15, dref = ReferenceLength(dims, scale);
  ClearTable(scene.Table());
  // A white entry makes the red channel equal the opacity. Its opacity is per reference length, so
  // a change of rate must not alter the result.
  SetEntry(scene.Table(), 2000, 1, 1, 1, OpacityFor(kappa, dref));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  scene.shared.SetRotation(identity);
  scene.shared.SetWindow(-4, 4, -4, 4);  // inside the volume's face
  // 0.9093 * 255 = 231.9, rounded to 232.
  const uint8_t expected = static_cast<uint8_t>(std::lround((1 - std::exp(-kappa * 16)) * 255));
  for (float rate : {1.0f, 3.0f, 7.0f}) {  // the sampling rate does not change the brightness
    scene.caster.SetSamplingRate(rate);
    const std::vector<uint8_t> picture = scene.Cast(8, 8);
    // Only red is checked, and to within one step.
    for (size_t p = 0; p < picture.size(); p += 4) ASSERT_NEAR(picture[p], expected, 1) << "rate " << rate;
  }
}

// --- Projections -------------------------------------------------------------------------------

TEST(CpuRayCaster, MaximumAndMinimumAlongAnAxisAreTheVoxelExtremes) {
  const int32_t dims[3] = {12, 10, 9};
  const float scale[3] = {1, 1, 1};
  CasterScene scene;
  // Values vary from voxel to voxel within 100..3999, so each column has its own distinct
  // extremes.
  ASSERT_EQ(scene.Load(dims, scale, ZR_TestVolume::Make(dims, [](int32_t x, int32_t y, int32_t z) {
              const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (uint32_t(z) * 83492791u);
              return static_cast<uint16_t>(100 + h % 3900);
            })),
            VR_OK);
  float* table = scene.Table();
  // A fully opaque grey ramp makes red equal value / 4095, so the picture shows the extreme value
  // itself.
  for (int e = 0; e < 4096; ++e) {
    const float g = e / 4095.0f;
    SetEntry(table, e, g, g, g, 1);
  }
  struct Axis {
    const char* name;
    Rotation rotation;
    int32_t across, up, along;  // model axes of the picture's x, y and the ray
  } axes[] = {{"z", Rotation{}, 0, 1, 2}, {"y", Rotation::About(-90, 1, 0, 0), 0, 2, 1}};
  for (const Axis& axis : axes) {
    float gl[16];
    axis.rotation.ToGl(gl);
    scene.shared.SetRotation(gl);
    const int32_t w = dims[axis.across], h = dims[axis.up];
    // One window unit per pixel puts pixel centres on voxel centres. For w = 12, pixel 0's centre
    // is at -5.5, which maps to u = -5.5 + 6 - 0.5 = 0.
    scene.shared.SetWindow(-w / 2.0f, w / 2.0f, -h / 2.0f, h / 2.0f);  // a pixel per voxel column
    // Mode 2 is checked against the maximum and mode 1 against the minimum.
    for (int32_t mode : {2, 1}) {
      scene.shared.SetBlendMode(mode);
      const std::vector<uint8_t> picture = scene.Cast(w, h);
      for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
          // The search starts from the far end of the value range, so any voxel replaces it.
          int32_t extreme = mode == 2 ? 0 : 4095;
          for (int32_t k = 0; k < dims[axis.along]; ++k) {
            int32_t v[3];
            v[axis.across] = i;
            v[axis.up] = j;
            // Row j of the picture counts from the bottom, so it matches model index j on the `up`
            // axis.
            v[axis.along] = k;
            // Eye y up: the rotation about x takes model z to eye y, model y to eye -z.
            const uint16_t value = scene.voxels[(size_t(v[2]) * dims[1] + v[1]) * dims[0] + v[0]];
            extreme = mode == 2 ? std::max<int32_t>(extreme, value) : std::min<int32_t>(extreme, value);
          }
          const auto expected = static_cast<uint8_t>(std::lround(extreme / 4095.0 * 255));
          // The match must be exact: a ray along an axis through voxel centres meets only stored
          // values.
          ASSERT_EQ(picture[(size_t(j) * w + i) * 4], expected) << axis.name << " mode " << mode << " at " << i << ", " << j;
        }
    }
  }
}

// --- Threads, limits and bad input -------------------------------------------------------------

TEST(CpuRayCaster, OneTwoAndEightThreadsDrawTheSamePictureBitForBit) {
  const int32_t dims[3] = {48, 40, 36};
  const float scale[3] = {1, 1, 1.3f};
  // One phantom serves all three thread counts, so only the threading differs.
  const std::vector<uint16_t> phantom = ZR_TestVolume::Phantom(dims);
  std::vector<std::vector<uint8_t>> pictures;
  for (int32_t threads : {1, 2, 8}) {
    CasterScene scene(threads);
    ASSERT_EQ(scene.Load(dims, scale, phantom), VR_OK);
    for (int e = 0; e < 4096; ++e) {
      const float v = std::clamp((e - 400) / 3000.0f, 0.0f, 1.0f);
      SetEntry(scene.Table(), e, v, 0.5f, 1 - v, 0.3f * v);
    }
    // Each scene takes the same reset view, with shading on, before it casts.
    scene.shared.ResetRotation(scene.caster, true);
    scene.caster.SetShading(true);
    scene.caster.SetShadingTerms(1, 1, 8);
    std::vector<uint8_t> both = scene.Cast(96, 80);
    scene.shared.SetBlendMode(2);
    const std::vector<uint8_t> mip = scene.Cast(96, 80);
    // The composited and MIP pictures are joined, so one comparison covers both modes.
    both.insert(both.end(), mip.begin(), mip.end());
    pictures.push_back(both);
  }
  EXPECT_TRUE(pictures[0] == pictures[1]);
  EXPECT_TRUE(pictures[0] == pictures[2]);
  // At least 1000 nonzero bytes, so identical black pictures cannot pass.
  EXPECT_GT(std::count_if(pictures[0].begin(), pictures[0].end(), [](uint8_t v) { return v > 0; }), 1000);
}

// Where the processor has the eight-wide fetch, the portable one (every other machine's)
// draws the same picture but for the last bit of a sample.
TEST(CpuRayCaster, ThePortableFetchDrawsWhatTheWideOneDraws) {
  const int32_t dims[3] = {48, 40, 36};
  const float scale[3] = {1, 1, 1.3f};
  CasterScene scene;
  ASSERT_EQ(scene.Load(dims, scale, ZR_TestVolume::Phantom(dims)), VR_OK);
  for (int e = 0; e < 4096; ++e) {
    const float v = std::clamp((e - 400) / 3000.0f, 0.0f, 1.0f);
    // An opacity jump above 2000 gives hard edges, where fetch differences would show most.
    SetEntry(scene.Table(), e, v, 0.5f, 1 - v, e > 2000 ? 0.6f : 0.1f * v);
  }
  scene.shared.ResetRotation(scene.caster, true);
  const Rotation turn = Rotation::About(35, 1, 2, 0.5);
  float r[16];
  turn.ToGl(r);
  scene.shared.SetRotation(r);
  const std::vector<uint8_t> wide = scene.Cast(96, 80);
  // The same view is drawn again with the portable fetch.
  scene.caster.SetWideFetches(false);
  const std::vector<uint8_t> portable = scene.Cast(96, 80);
  // The slices in blocks of their own (as a study's are), not evenly in one buffer.
  std::vector<std::vector<uint16_t>> blocks;
  // The stack's slice pointers are replaced one per slice, so the same values come from separate
  // allocations.
  ZR_SliceStack stack = ZR_TestVolume::Stack(scene.voxels, dims);
  const size_t slice = size_t(dims[0]) * dims[1];
  for (int32_t z = 0; z < dims[2]; ++z)
    blocks.emplace_back(scene.voxels.begin() + slice * z, scene.voxels.begin() + slice * (z + 1));
  for (int32_t z = 0; z < dims[2]; ++z) stack.apSlices[size_t(z)] = blocks[size_t(z)].data();
  stack.nValueRange = 4095;
  scene.shared.SetSliceStack(stack);
  // The caster must reload to pick up the new slice layout.
  ASSERT_EQ(scene.caster.LoadVolume(), VR_OK);
  scene.shared.SetRotation(r);
  // With the wide fetch back on, `apart` differs from `wide` only in how the slices are laid out.
  scene.caster.SetWideFetches(true);
  const std::vector<uint8_t> apart = scene.Cast(96, 80);
  for (const std::vector<uint8_t>* other : {&portable, &apart}) {
    ASSERT_EQ(wide.size(), other->size());
    int32_t most = 0;
    int64_t sum = 0;
    for (size_t k = 0; k < wide.size(); ++k) {
      const int32_t d = std::abs(int(wide[k]) - int((*other)[k]));
      most = std::max(most, d);
      sum += d;
    }
    // At most two steps in any byte, and a mean under 0.05 per byte.
    EXPECT_LE(most, 2);
    EXPECT_LT(double(sum) / double(wide.size()), 0.05);
  }
  EXPECT_GT(std::count_if(wide.begin(), wide.end(), [](uint8_t v) { return v > 0; }), 1000);
}

TEST(CpuRayCaster, BadInputGivesCorrectOrEmptyPictures) {
  // Every entry above 100 has opacity 0.5 and a grey equal to its value, so the solid value 3000
  // shows about 187 in red.
  auto ramp = [](float* table) {
    for (int e = 0; e < 4096; ++e) {
      const float v = e / 4095.0f;
      SetEntry(table, e, v, v, v, e > 100 ? 0.5f : 0.0f);
    }
  };
  // `lit` counts pixels with any red, one per pixel.
  auto lit = [](const std::vector<uint8_t>& p) {
    int64_t n = 0;
    for (size_t i = 0; i < p.size(); i += 4) n += p[i] > 0 ? 1 : 0;
    return n;
  };
  const auto solid = [](int32_t, int32_t, int32_t) { return uint16_t(3000); };
  {
    SCOPED_TRACE("2048 slices");
    // 2048 slices of 6 x 5 voxels: a very tall, thin volume must still draw.
    const int32_t dims[3] = {6, 5, 2048};
    const float scale[3] = {1, 1, 1};
    CasterScene scene;
    ASSERT_EQ(scene.Load(dims, scale, ZR_TestVolume::Make(dims, solid)), VR_OK);
    ramp(scene.Table());
    scene.shared.ResetRotation(scene.caster, true);
    EXPECT_GT(lit(scene.Cast(64, 64)), 0);
  }
  {
    SCOPED_TRACE("one slice");
    // A volume one slice deep must still show something.
    const int32_t dims[3] = {16, 16, 1};
    const float scale[3] = {1, 1, 1};
    CasterScene scene;
    ASSERT_EQ(scene.Load(dims, scale, ZR_TestVolume::Make(dims, solid)), VR_OK);
    ramp(scene.Table());
    scene.shared.ResetRotation(scene.caster, true);
    EXPECT_GT(lit(scene.Cast(32, 32)), 0);
  }
  const int32_t dims[3] = {20, 20, 20};
  const float scale[3] = {1, 1, 1};
  CasterScene scene;
  ASSERT_EQ(scene.Load(dims, scale, ZR_TestVolume::Make(dims, solid)), VR_OK);
  ramp(scene.Table());
  scene.shared.ResetRotation(scene.caster, true);
  // `whole` is the reference for the VOI, cut and memory cases below.
  const std::vector<uint8_t> whole = scene.Cast(32, 32);
  ASSERT_GT(lit(whole), 100);
  {
    SCOPED_TRACE("a VOI one slice thick shows a thin layer: fainter than the whole, not empty");
    ZR_Box box;
    box.SetPosition({10, 10, 10});
    box.SetSize({20, 20, 1});
    // The VOI box spans the full 20 x 20 face but only one unit of depth.
    scene.shared.SetVoi(box);
    scene.shared.SetVoiEnabled(true);
    const std::vector<uint8_t> thin = scene.Cast(32, 32);
    EXPECT_GT(lit(thin), 0);
    int64_t brighter = 0;
    // No pixel of the thin layer may be brighter than the whole volume.
    for (size_t i = 0; i < thin.size(); i += 4) brighter += thin[i] > whole[i] ? 1 : 0;
    EXPECT_EQ(brighter, 0);
    scene.shared.SetVoiEnabled(false);
  }
  {
    SCOPED_TRACE("a cut that removes everything");
    // The two positions lie far outside the 20 mm volume, on opposite sides. One must clear the
    // picture, and the other must leave it bit-for-bit as it was.
    scene.shared.Cut().bOn = true;
    scene.shared.Cut().dPosition = -1000;
    EXPECT_EQ(lit(scene.Cast(32, 32)), 0);
    scene.shared.Cut().dPosition = 1000;
    EXPECT_TRUE(scene.Cast(32, 32) == whole);
    scene.shared.Cut().bOn = false;
  }
  {
    SCOPED_TRACE("the volume outside the picture");
    // The window is copied because `Window()` points into the shared state that `SetWindow`
    // overwrites.
    const std::vector<float> kept(scene.shared.Window(), scene.shared.Window() + 4);
    // A window 500 mm off to the side sees none of the volume.
    scene.shared.SetWindow(500, 540, 500, 540);
    EXPECT_EQ(lit(scene.Cast(32, 32)), 0);
    scene.shared.SetWindow(kept[0], kept[1], kept[2], kept[3]);
  }
  {
    SCOPED_TRACE("an all-transparent table");
    std::vector<float> saved(scene.Table(), scene.Table() + 4096 * 4);
    ClearTable(scene.Table());
    EXPECT_EQ(lit(scene.Cast(32, 32)), 0);
    // With no opaque entry, no brick is counted as visible.
    EXPECT_EQ(scene.caster.VisibleBricks(), 0);
    std::copy(saved.begin(), saved.end(), scene.Table());
  }
  {
    SCOPED_TRACE("no memory for the bricks of the next volume: the last one stays drawable");
    // With a one-byte limit, the load fails with VR_NO_MEMORY. The caster must then still report a
    // loaded volume and draw exactly the previous picture.
    scene.caster.SetMemoryLimit(1);
    const int32_t other[3] = {30, 30, 30};
    std::vector<uint16_t> next = ZR_TestVolume::Make(other, [](int32_t, int32_t, int32_t) { return uint16_t(500); });
    // The shared state is the caller's to restore; the renderer keeps its own volume.
    EXPECT_EQ(scene.caster.LoadVolume(), VR_NO_MEMORY);
    EXPECT_TRUE(scene.caster.IsLoaded());
    EXPECT_TRUE(scene.Cast(32, 32) == whole);
  }
}

TEST(CpuRayCaster, EmptyBricksAreSkippedAndATableChangeReclassifiesThem) {
  const int32_t dims[3] = {64, 64, 64};
  const float scale[3] = {1, 1, 1};
  CasterScene scene;
  // Only the 8^3 corner holds 3000; the rest of the volume is 200.
  ASSERT_EQ(scene.Load(dims, scale, ZR_TestVolume::Make(dims, [](int32_t x, int32_t y, int32_t z) {
              return uint16_t(x < 8 && y < 8 && z < 8 ? 3000 : 200);
            })),
            VR_OK);
  // 64 voxels give 63 cells per axis; in bricks of 8 that is ceil(63 / 8) = 8, so 512 bricks.
  EXPECT_EQ(scene.caster.BrickCount(), 8 * 8 * 8);  // cells 0..62 in bricks of 8
  ClearTable(scene.Table());
  // Only entry 3000 is opaque. Blends of 3000 and 200 take other entries, which are transparent,
  // so only the corner's brick counts.
  SetEntry(scene.Table(), 3000, 1, 1, 1, 1);
  scene.shared.ResetRotation(scene.caster, true);
  (void)scene.Cast(16, 16);
  // A cast classifies the bricks against the current table.
  EXPECT_EQ(scene.caster.VisibleBricks(), 1);
  // Making 200 half opaque touches every brick. The next cast must reclassify them without a
  // reload, which makes all 512 visible.
  SetEntry(scene.Table(), 200, 1, 1, 1, 0.5f);
  (void)scene.Cast(16, 16);
  EXPECT_EQ(scene.caster.VisibleBricks(), 8 * 8 * 8);
}

}  // namespace
