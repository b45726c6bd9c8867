// The rays: the view's geometry for one frame, and the per-pixel march through the bricks.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "render/ZR_CpuRayCaster.h"
#include "render/ZR_CpuRayCaster_Frame.h"
#include "render/ZR_Matrix4.h"
#include "render/ZR_RowWorkers.h"

namespace {
// A fixed per-pixel offset in [0, 1): the same picture every time, no pattern to see.
inline float Jitter(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// General 4 x 4 inverse (Gauss-Jordan with pivoting); false when singular.
bool Invert(const ZR_Matrix4& in, double out[16]) {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = in.At(r, c);
      a[r][c + 4] = r == c ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-300) return false;
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    const double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      if (f != 0)
        for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[c * 4 + r] = a[r][c + 4];
  return true;
}

// A plane given in object coordinates under `modelView`, as OpenGL keeps it: in eye
// coordinates, p * inverse(modelView).
bool EyePlane(const double plane[4], const ZR_Matrix4& modelView, double out[4]) {
  double inverse[16];
  if (!Invert(modelView, inverse)) return false;
  for (int c = 0; c < 4; ++c) {
    double sum = 0;
    for (int r = 0; r < 4; ++r) sum += plane[r] * inverse[c * 4 + r];
    out[c] = sum;
  }
  return true;
}

constexpr int32_t kBrickShift = 3;
static_assert(ZR_CpuRayCaster::kBrickSize == 1 << kBrickShift);
constexpr int32_t kGroupShift = kBrickShift + 2;  // groups of 4 x 4 x 4 bricks
static_assert(ZR_CpuRayCaster::kGroupBricks == 4);

inline int32_t CellOf(float u, int32_t maxCell) {
  // floor without a library call: positions never lie 64 voxels before the volume.
  const int32_t c = static_cast<int32_t>(u + 64.0f) - 64;
  return c < 0 ? 0 : (c > maxCell ? maxCell : c);
}
}  // namespace

// The trilinear sample at voxel coordinates u (clamped to the edge voxels, as the texture is),
// in table units.
static inline float SampleAt(const ZR_CpuRayCaster::Frame& f, float ux, float uy, float uz) {
  const int32_t x0 = CellOf(ux, f.aMaxCell[0]);
  const int32_t y0 = CellOf(uy, f.aMaxCell[1]);
  const int32_t z0 = CellOf(uz, f.aMaxCell[2]);
  const float fx = std::clamp(ux - static_cast<float>(x0), 0.0f, 1.0f);
  const float fy = std::clamp(uy - static_cast<float>(y0), 0.0f, 1.0f);
  const float fz = std::clamp(uz - static_cast<float>(z0), 0.0f, 1.0f);
  const int64_t ox = f.nNextX, oy = f.nNextY;
  const uint16_t* s0 = f.ppSlices[z0];
  const uint16_t* s1 = f.ppSlices[z0 + f.nNextZ];
  const int64_t o = int64_t{y0} * f.nStepY + int64_t{x0} * f.nStepX;
  const float a00 = s0[o] + fx * (static_cast<float>(s0[o + ox]) - s0[o]);
  const float a10 = s0[o + oy] + fx * (static_cast<float>(s0[o + oy + ox]) - s0[o + oy]);
  const float a01 = s1[o] + fx * (static_cast<float>(s1[o + ox]) - s1[o]);
  const float a11 = s1[o + oy] + fx * (static_cast<float>(s1[o + oy + ox]) - s1[o + oy]);
  const float b0 = a00 + fy * (a10 - a00);
  const float b1 = a01 + fy * (a11 - a01);
  return (b0 + fz * (b1 - b0)) * f.fScale;
}

// The bilinear sample on voxel plane `plane` across axis m (the projections sample on the
// planes, where the third weight is zero): half the voxels of a trilinear sample.
static inline float PlaneSampleAt(const ZR_CpuRayCaster::Frame& f, int32_t m, int32_t plane, const float u[3]) {
  if (m == 2) {
    const int32_t x0 = CellOf(u[0], f.aMaxCell[0]), y0 = CellOf(u[1], f.aMaxCell[1]);
    const float fx = std::clamp(u[0] - static_cast<float>(x0), 0.0f, 1.0f);
    const float fy = std::clamp(u[1] - static_cast<float>(y0), 0.0f, 1.0f);
    const uint16_t* s = f.ppSlices[plane] + int64_t{y0} * f.nStepY + int64_t{x0} * f.nStepX;
    const float a0 = s[0] + fx * (static_cast<float>(s[f.nNextX]) - s[0]);
    const float a1 = s[f.nNextY] + fx * (static_cast<float>(s[f.nNextY + f.nNextX]) - s[f.nNextY]);
    return (a0 + fy * (a1 - a0)) * f.fScale;
  }
  const int32_t z0 = CellOf(u[2], f.aMaxCell[2]);
  const float fz = std::clamp(u[2] - static_cast<float>(z0), 0.0f, 1.0f);
  const uint16_t* s0 = f.ppSlices[z0];
  const uint16_t* s1 = f.ppSlices[z0 + f.nNextZ];
  int64_t o, across;
  float w;
  if (m == 0) {
    const int32_t y0 = CellOf(u[1], f.aMaxCell[1]);
    w = std::clamp(u[1] - static_cast<float>(y0), 0.0f, 1.0f);
    o = int64_t{y0} * f.nStepY + int64_t{plane} * f.nStepX;
    across = f.nNextY;
  } else {
    const int32_t x0 = CellOf(u[0], f.aMaxCell[0]);
    w = std::clamp(u[0] - static_cast<float>(x0), 0.0f, 1.0f);
    o = int64_t{plane} * f.nStepY + int64_t{x0} * f.nStepX;
    across = f.nNextX;
  }
  const float a0 = s0[o] + w * (static_cast<float>(s0[o + across]) - s0[o]);
  const float a1 = s1[o] + w * (static_cast<float>(s1[o + across]) - s1[o]);
  return (a0 + fz * (a1 - a0)) * f.fScale;
}

// 0..1 to the nearest of 0..255 (no library call).
static inline uint8_t ToByte(float value) {
  return static_cast<uint8_t>(static_cast<int32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f));
}

static inline int32_t EntryOf(const ZR_CpuRayCaster::Frame& f, float value) {
  const int32_t e = static_cast<int32_t>(value);
  return e < 0 ? 0 : (e >= f.nEntries ? f.nEntries - 1 : e);
}

// The head-light terms of the shaded fragment program, on the table colour c.
static inline void Shade(const ZR_CpuRayCaster::Frame& f, float ux, float uy, float uz, float c[3]) {
  float g[3] = {(SampleAt(f, ux + 1, uy, uz) - SampleAt(f, ux - 1, uy, uz)) * 0.5f * f.fNormalise,
                (SampleAt(f, ux, uy + 1, uz) - SampleAt(f, ux, uy - 1, uz)) * 0.5f * f.fNormalise,
                (SampleAt(f, ux, uy, uz + 1) - SampleAt(f, ux, uy, uz - 1)) * 0.5f * f.fNormalise};
  const float length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
  const float inverse = 1.0f / std::max(length, 1e-6f);
  const float d = (f.afView[0] * g[0] + f.afView[1] * g[1] + f.afView[2] * g[2]) * inverse;
  float lum = std::clamp(-d, 0.0f, 1.0f);
  const float spec = std::clamp(std::pow(std::clamp(d, 0.0f, 1.0f), f.fGloss), 0.0f, 0.4f);
  lum = std::clamp(lum + spec, 0.0f, 1.0f);
  if (length < 1e-6f) lum = 1;
  for (int k = 0; k < 3; ++k) c[k] = std::clamp(f.fContrast * (lum * c[k] - 0.5f) + 0.5f * f.fBrightness, 0.0f, 1.0f);
}

// Into how many parts (2^level) a step must be cut whose values span entries [low, high]: one per 1/50 of change
// in the step's opacity or opacity-weighted colour over that span, at most kMaxParts.
static inline int32_t Parts(const ZR_CpuRayCaster::Frame& f, int32_t low, int32_t high) {
  const int32_t span = 31 - __builtin_clz(static_cast<uint32_t>(high - low + 1));
  const size_t stride = size_t(f.nEntries) * 4;
  const float* maxA = f.pRangeMax + stride * span + 4 * size_t(low);
  const float* maxB = f.pRangeMax + stride * span + 4 * size_t(high + 1 - (1 << span));
  const float* minA = f.pRangeMin + stride * span + 4 * size_t(low);
  const float* minB = f.pRangeMin + stride * span + 4 * size_t(high + 1 - (1 << span));
  float change = 0;
  for (int c = 0; c < 4; ++c) change = std::max(change, std::max(maxA[c], maxB[c]) - std::min(minA[c], minB[c]));
  // Powers of two, so that the opacity of a part is a table's entry.
  const int32_t wanted = 1 + static_cast<int32_t>(change * 50.0f);
  int32_t level = 0;
  while ((1 << level) < wanted && (1 << level) < ZR_CpuRayCaster::kMaxParts) ++level;
  return level;
}

// Where (in t) a ray at voxel position u, direction dir, leaves the block of 2^shift cells a
// side it is in (a brick, or a group of bricks); `blocks` such blocks span each axis.
static inline double BlockExit(const ZR_CpuRayCaster::Frame& f, double t, const float u[3], const float dir[3],
                               int32_t shift, const int32_t blocks[3]) {
  double exit = std::numeric_limits<double>::infinity();
  for (int a = 0; a < 3; ++a) {
    if (dir[a] == 0) continue;
    const int32_t b = CellOf(u[a], f.aMaxCell[a]) >> shift;
    double boundary;
    if (dir[a] > 0) {
      if (b + 1 >= blocks[a]) continue;
      boundary = double(b + 1) * (1 << shift);
    } else {
      if (b == 0) continue;
      boundary = double(b) * (1 << shift);
    }
    exit = std::min(exit, t + (boundary - u[a]) * f.adInvDir[a]);
  }
  return exit;
}

// The ray's helpers go into each build of the ray below (a lambda is not cloned with it).
#define ZR_INLINE __attribute__((always_inline))

// One build for the cores that have AVX2 and FMA, one for any x86-64; the loader picks.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("arch=x86-64-v4", "avx2,fma", "default")))
#endif
static void CastPixel(const ZR_CpuRayCaster::Frame& f, int32_t i, int32_t j, uint8_t* out) {
  std::memset(out, 0, 4);
  const double ex = f.dEyeX + i * f.dPixelX, ey = f.dEyeY + j * f.dPixelY;
  double t0 = 0, t1 = f.dEnd;
  for (int32_t p = 0; p < f.nPlanes; ++p) {
    const double* q = f.aadPlanes[p];
    const double s = q[0] * ex + q[1] * ey + q[2] * f.dStart + q[3];
    const double k = -q[2];
    if (k == 0) {
      if (s < 0) return;
    } else if (k > 0) {
      t0 = std::max(t0, -s / k);
    } else {
      t1 = std::min(t1, -s / k);
    }
  }
  double u0[3];
  for (int a = 0; a < 3; ++a) {
    u0[a] = f.adOrigin[a] + i * f.adAcross[a] + j * f.adUp[a];
    const double lo = -0.5, hi = f.aDims[a] - 0.5;
    if (f.adDir[a] == 0) {
      if (u0[a] < lo || u0[a] > hi) return;
      continue;
    }
    double ta = (lo - u0[a]) * f.adInvDir[a], tb = (hi - u0[a]) * f.adInvDir[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (!(t1 > t0)) return;

  double ds = f.dStep;
  double first;
  int64_t n;
  bool single = false;
  const int32_t m = f.nMajor;
  double plane0 = 0, planeStep = 0;
  if (f.nMode != 0) {
    // The projections sample where the ray crosses the voxel planes across its main axis:
    // along an axis the samples are the voxels themselves.
    const double dm = f.adDir[m];
    const double step = f.nPlaneStep;
    const double a = u0[m] + t0 * dm, b = u0[m] + t1 * dm;
    double p0, p1;
    if (dm > 0) {
      p0 = std::ceil(a / step) * step;
      p1 = std::floor(b / step) * step;
    } else {
      p0 = std::floor(a / step) * step;
      p1 = std::ceil(b / step) * step;
    }
    ds = step / std::fabs(dm);
    n = static_cast<int64_t>(std::llround(std::fabs(p1 - p0) / step)) + 1;
    if ((dm > 0 && p1 < p0) || (dm < 0 && p1 > p0)) return;
    first = (p0 - u0[m]) / dm;
    plane0 = p0;
    planeStep = dm > 0 ? step : -step;
  } else {
    const double jitter = f.bJitter ? Jitter(static_cast<uint32_t>(i), static_cast<uint32_t>(j)) : 0.5;
    first = t0 + jitter * ds;
    if (first > t1) {
      first = (t0 + t1) / 2;
      n = 1;
      single = true;
    } else {
      n = static_cast<int64_t>(std::floor((t1 - first) / ds)) + 1;
    }
  }
  const float dir[3] = {static_cast<float>(f.adDir[0]), static_cast<float>(f.adDir[1]),
                        static_cast<float>(f.adDir[2])};
  const int32_t bx = f.aBricks[0], by = f.aBricks[1];
  const int32_t mx = f.aMacro[0], my = f.aMacro[1];
  const double inverseStep = 1.0 / ds;
  // Positions in float from the first sample on: a step adds what it always adds.
  const float start[3] = {static_cast<float>(u0[0] + first * f.adDir[0]), static_cast<float>(u0[1] + first * f.adDir[1]),
                          static_cast<float>(u0[2] + first * f.adDir[2])};
  const float step[3] = {static_cast<float>(ds * f.adDir[0]), static_cast<float>(ds * f.adDir[1]),
                         static_cast<float>(ds * f.adDir[2])};
  // The first sample at or after t (the loops' next sample after a block is left).
  auto sampleAfter = [&](double t) ZR_INLINE {
    const double steps = (t - first) * inverseStep;
    const auto whole = static_cast<int64_t>(steps);
    return whole + (static_cast<double>(whole) < steps ? 1 : 0);
  };

  if (f.nMode != 0) {
    // Projections: per sample, the brick it is in decides whether it can matter.
    int32_t best = -1;  // maximum: the highest visible entry so far (monotonic tables)
    float extreme[4];
    bool any = false;
    if (f.nMode == 1) std::fill_n(extreme, 4, std::numeric_limits<float>::infinity());
    else std::fill_n(extreme, 4, 0.0f);
    int64_t lastBrick = -1;
    for (int64_t k = 0; k < n; ++k) {
      const float kf = static_cast<float>(k);
      // On the plane exactly: the plane's index, not a sum that may miss it.
      const auto plane = static_cast<int32_t>(plane0 + static_cast<double>(k) * planeStep);
      float u[3] = {start[0] + kf * step[0], start[1] + kf * step[1], start[2] + kf * step[2]};
      u[m] = static_cast<float>(plane);
      const int32_t cx = CellOf(u[0], f.aMaxCell[0]), cy = CellOf(u[1], f.aMaxCell[1]), cz = CellOf(u[2], f.aMaxCell[2]);
      const int64_t brick = (int64_t{cz >> kBrickShift} * by + (cy >> kBrickShift)) * bx + (cx >> kBrickShift);
      if (brick != lastBrick) {
        lastBrick = brick;
        bool skip = !f.pVisible[brick];
        if (!skip && f.nMode == 2 && f.bMonotonic && best >= 0)
          skip = EntryOf(f, static_cast<float>(f.pBrickMax[brick]) * f.fScale) <= best;
        if (skip) {
          // A whole group of bricks at once where none of them shows.
          const int64_t group = (int64_t{cz >> kGroupShift} * my + (cy >> kGroupShift)) * mx + (cx >> kGroupShift);
          bool groupSkip = !f.pGroupVisible[group];
          if (!groupSkip && f.nMode == 2 && f.bMonotonic && best >= 0)
            groupSkip = EntryOf(f, static_cast<float>(f.pGroupMax[group]) * f.fScale) <= best;
          const double t = first + static_cast<double>(k) * ds;
          const double exit = groupSkip ? BlockExit(f, t, u, dir, kGroupShift, f.aMacro)
                                        : BlockExit(f, t, u, dir, kBrickShift, f.aBricks);
          if (!(exit < t1)) break;
          k = std::max(k, sampleAfter(exit) - 1);  // the loop's increment takes it one further at least
          continue;
        }
      }
      const int32_t e = EntryOf(f, PlaneSampleAt(f, m, plane, u));
      const float* raw = f.pTable + 4 * e;
      if (!(raw[3] > ZR_CpuRayCaster::kAlphaCut)) continue;
      if (f.nMode == 1) {
        for (int c = 0; c < 4; ++c) extreme[c] = std::min(extreme[c], raw[c]);
      } else if (f.bMonotonic) {
        best = std::max(best, e);
      } else {
        for (int c = 0; c < 4; ++c) extreme[c] = std::max(extreme[c], raw[c]);
      }
      any = true;
    }
    if (!any) return;
    if (f.nMode == 2 && f.bMonotonic) std::copy_n(f.pTable + 4 * best, 4, extreme);
    for (int c = 0; c < 4; ++c)
      out[c] = ToByte(extreme[c]);
    return;
  }

  // Compositing, front to back.
  float colour[3] = {0, 0, 0};
  float transparency = 1;
  auto valueAt = [&](int64_t kk) ZR_INLINE {
    const float q = static_cast<float>(kk);
    return SampleAt(f, start[0] + q * step[0], start[1] + q * step[1], start[2] + q * step[2]);
  };
  auto add = [&](float alpha, const float* c, const float at[3]) ZR_INLINE {
    float rgb[3] = {c[0], c[1], c[2]};
    if (f.bShade) Shade(f, at[0], at[1], at[2], rgb);
    const float w = transparency * alpha;
    colour[0] += w * rgb[0];
    colour[1] += w * rgb[1];
    colour[2] += w * rgb[2];
    transparency *= 1 - alpha;
  };
  // A step the table changes over (or a ray's end): the step is cut into parts that follow
  // the change (a thin layer or a sharp edge would fall between samples); at the ray's ends
  // the step is shorter.
  auto partial = [&](int64_t k, int32_t e, int32_t low, int32_t high, const float u[3]) ZR_INLINE {
    const double t = single ? first : first + static_cast<double>(k) * ds;
    const double from = single || k == 0 ? t0 : t - ds / 2;
    const double to = single || k == n - 1 ? t1 : t + ds / 2;
    const bool whole = !single && k != 0 && k != n - 1;
    const int32_t level = f.pRun[low] == f.pRun[high] ? 0 : Parts(f, low, high);
    const int32_t parts = 1 << level;
    const double part = (to - from) / parts;
    // The parts' middles: base + (p + 0.5) delta.
    const float base[3] = {static_cast<float>(u0[0] + from * f.adDir[0]), static_cast<float>(u0[1] + from * f.adDir[1]),
                           static_cast<float>(u0[2] + from * f.adDir[2])};
    const float delta[3] = {static_cast<float>(part * f.adDir[0]), static_cast<float>(part * f.adDir[1]),
                            static_cast<float>(part * f.adDir[2])};
    float values[8];
    if (parts > 1 && f.bWide) {
      f.Fetch8(base, delta, 0.5f, values, nullptr);
      if (whole && !f.bShade) {
        // A hidden part's opacity is 0 in the table: adding it changes nothing, and costs
        // less than a branch that guesses wrong.
        const float* alphas = f.pPartAlpha + size_t(level - 1) * f.nEntries;
        for (int32_t p = 0; p < parts; ++p) {
          const int32_t entry = EntryOf(f, values[p]);
          const float alpha = alphas[entry];
          const float* c = f.pColour + 4 * entry;
          const float w = transparency * alpha;
          colour[0] += w * c[0];
          colour[1] += w * c[1];
          colour[2] += w * c[2];
          transparency *= 1 - alpha;
        }
        return;
      }
    }
    for (int32_t p = 0; p < parts; ++p) {
      float at[3] = {u[0], u[1], u[2]};
      int32_t entry = e;
      if (parts > 1) {
        const float middle = static_cast<float>(p) + 0.5f;
        for (int a = 0; a < 3; ++a) at[a] = base[a] + middle * delta[a];
        entry = EntryOf(f, f.bWide ? values[p] : SampleAt(f, at[0], at[1], at[2]));
      }
      const float* raw = f.pTable + 4 * entry;
      if (!(raw[3] > ZR_CpuRayCaster::kAlphaCut)) continue;
      const float* c = f.pColour + 4 * entry;
      float alpha = level == 0 ? c[3] : f.pPartAlpha[size_t(level - 1) * f.nEntries + entry];
      if (!whole)
        alpha = raw[3] >= 1 ? 1.0f
                            : static_cast<float>(1.0 - std::pow(1.0 - std::clamp(static_cast<double>(raw[3]), 0.0, 1.0),
                                                                part / f.dReference));
      add(alpha, c, at);
    }
  };

  // Samples along the ray eight at a time where the wide fetch reads the volume.
  float batch[8];
  float batchRange[2] = {0, 0};  // the batch's smallest and largest value
  int64_t batchStart = std::numeric_limits<int64_t>::min() / 2;
  auto nextValue = [&](int64_t kk) ZR_INLINE {
    if (!f.bWide) return valueAt(kk);
    if (kk < batchStart || kk >= batchStart + 8) {
      f.Fetch8(start, step, static_cast<float>(kk), batch, batchRange);
      batchStart = kk;
    }
    return batch[kk - batchStart];
  };

  bool known = false;  // `previous` and `v` hold samples done - 1 and done
  int64_t done = 0;    // the first sample not yet taken
  float previous = 0, v = 0;
  // Samples [from, to) in order; false once the ray is opaque.
  auto march = [&](int64_t from, int64_t to) ZR_INLINE {
    int64_t k = std::max(from, done);
    if (k >= to) return true;
    if (k != done || !known) {
      // From one batch where there is one: it starts at the sample before.
      previous = k == 0 ? 0 : (f.bWide ? nextValue(k - 1) : valueAt(k - 1));
      v = nextValue(k);
      if (k == 0) previous = v;
      known = true;
      if (batchStart == k - 1 && k + 6 < n - 1 && !single) {
        // The batch holds samples k - 1 .. k + 6: where all are hidden, samples k .. k + 5
        // add nothing.
        const int32_t low = EntryOf(f, batchRange[0]), high = EntryOf(f, batchRange[1]);
        if (f.pHiddenEnd[low] >= high) {
          previous = batch[6];
          v = batch[7];
          k += 6;
        }
      }
    }
    for (; k < to; ++k) {
      const float following = k + 1 < n ? nextValue(k + 1) : v;
      if (batchStart == k + 1 && k >= 1 && k + 8 < n - 1 && !single) {
        // Samples k .. k + 7 with their neighbours k - 1 .. k + 8 all in one run of hidden
        // entries add nothing: past them at once.
        const int32_t low = EntryOf(f, std::min(std::min(previous, v), batchRange[0]));
        const int32_t high = EntryOf(f, std::max(std::max(previous, v), batchRange[1]));
        if (f.pHiddenEnd[low] >= high) {
          previous = batch[6];
          v = batch[7];
          k += 7;  // and the loop's increment
          continue;
        }
      }
      const int32_t low = EntryOf(f, std::min(v, std::min(previous, following)));
      const int32_t high = EntryOf(f, std::max(v, std::max(previous, following)));
      const int32_t e = EntryOf(f, v);
      if (f.pHiddenEnd[low] >= high) {
        // Hidden all through: nothing to add.
      } else if (f.pRun[low] == f.pRun[high] && !single && k != 0 && k != n - 1) {
        // The common step: the table does not change over it.
        const float* c = f.pColour + 4 * e;
        if (c[3] > 0) {
          const float q = static_cast<float>(k);
          const float at[3] = {start[0] + q * step[0], start[1] + q * step[1], start[2] + q * step[2]};
          add(c[3], c, at);
        }
      } else if (low != high || f.pTable[4 * e + 3] > ZR_CpuRayCaster::kAlphaCut) {
        const float q = static_cast<float>(k);
        const float at[3] = {start[0] + q * step[0], start[1] + q * step[1], start[2] + q * step[2]};
        partial(k, e, low, high, at);
      }
      previous = v;
      v = following;
      if (transparency < 1 - ZR_CpuRayCaster::kOpaque) return false;
    }
    done = k;
    return true;
  };

  // The bricks along the ray, one after the other (a 3D DDA from the first sample on): the
  // samples in a brick that shows are taken, with one more at each end, so that a sample on a
  // boundary is never lost to rounding; a brick that shows nothing is stepped over.
  // Only the box around the bricks that show can add to the picture: the walk starts at the
  // last sample before the ray enters it and ends where the ray leaves it.
  double inside0 = t0, inside1 = t1;
  for (int a = 0; a < 3; ++a) {
    if (f.adDir[a] == 0) {
      if (u0[a] < f.adShownLow[a] || u0[a] > f.adShownHigh[a]) return;
      continue;
    }
    double ta = (f.adShownLow[a] - u0[a]) * f.adInvDir[a], tb = (f.adShownHigh[a] - u0[a]) * f.adInvDir[a];
    if (ta > tb) std::swap(ta, tb);
    inside0 = std::max(inside0, ta);
    inside1 = std::min(inside1, tb);
  }
  if (!(inside1 >= inside0)) return;
  const int64_t kStart = single ? 0 : std::clamp<int64_t>(sampleAfter(inside0) - 1, 0, n - 1);
  const float kStartF = static_cast<float>(kStart);
  const float walkStart[3] = {start[0] + kStartF * step[0], start[1] + kStartF * step[1], start[2] + kStartF * step[2]};
  const double walkFirst = single ? first : first + static_cast<double>(kStart) * ds;
  const double walkEnd = std::min(t1, inside1);

  int32_t b[3], last[3], move[3];
  double next[3], across[3];
  for (int a = 0; a < 3; ++a) {
    b[a] = CellOf(walkStart[a], f.aMaxCell[a]) >> kBrickShift;
    last[a] = f.aBricks[a] - 1;
    const double inverse = f.adInvDir[a];
    if (dir[a] > 0) {
      move[a] = 1;
      next[a] = b[a] < last[a] ? walkFirst + (double((b[a] + 1) << kBrickShift) - walkStart[a]) * inverse
                               : std::numeric_limits<double>::infinity();
      across[a] = double(ZR_CpuRayCaster::kBrickSize) * inverse;
    } else if (dir[a] < 0) {
      move[a] = -1;
      next[a] = b[a] > 0 ? walkFirst + (double(b[a] << kBrickShift) - walkStart[a]) * inverse
                         : std::numeric_limits<double>::infinity();
      across[a] = -double(ZR_CpuRayCaster::kBrickSize) * inverse;
    } else {
      move[a] = 0;
      next[a] = std::numeric_limits<double>::infinity();
      across[a] = 0;
    }
  }
  const int64_t strides[3] = {1, bx, int64_t{bx} * by};
  int64_t brick = (int64_t{b[2]} * by + b[1]) * bx + b[0];
  double enter = walkFirst;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  while (true) {
    const int a = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
    const uint8_t reach = f.pReach[brick];
    if (reach > 1) {
      // No brick within reach - 1 of this one shows: on to where the ray leaves that cube.
      const int32_t r = reach - 1;
      double leave = kInfinity;
      int32_t axis = 0;
      for (int c = 0; c < 3; ++c) {
        const int32_t room = move[c] > 0 ? last[c] - b[c] : (move[c] < 0 ? b[c] : 0);
        const double out = room > r ? next[c] + r * across[c] : kInfinity;
        if (out < leave) {
          leave = out;
          axis = c;
        }
      }
      if (!(leave < walkEnd)) break;
      for (int c = 0; c < 3; ++c) {
        if (!(next[c] <= leave)) continue;
        const int32_t room = move[c] > 0 ? last[c] - b[c] : b[c];
        const int32_t crossed =
            std::min(c == axis ? r + 1 : static_cast<int32_t>((leave - next[c]) / across[c]) + 1, room);
        b[c] += move[c] * crossed;
        next[c] = b[c] == (move[c] > 0 ? last[c] : 0) ? kInfinity : next[c] + crossed * across[c];
      }
      brick = (int64_t{b[2]} * by + b[1]) * bx + b[0];
      enter = leave;
      continue;
    }
    const double leave = next[a];
    if (reach == 0) {
      const int64_t from = std::max<int64_t>(sampleAfter(enter) - 1, 0);
      const int64_t to = leave < t1 ? std::min(sampleAfter(leave) + 1, n) : n;
      if (!march(from, to)) break;
    }
    if (!(leave < walkEnd)) break;
    enter = leave;
    b[a] += move[a];
    brick += move[a] * strides[a];
    next[a] = b[a] == (move[a] > 0 ? last[a] : 0) ? kInfinity : next[a] + across[a];
  }

  const float rgba[4] = {colour[0], colour[1], colour[2], 1 - transparency};
  for (int c = 0; c < 4; ++c)
    out[c] = ToByte(rgba[c]);
}

bool ZR_CpuRayCaster::SetUpFrame(Frame& f, int32_t width, int32_t height) {
  f = Frame{};
  f.nWidth = width;
  f.nHeight = height;
  const int32_t* d = m_oSource.aDims;
  const float* s = m_aVoxelScale;
  const double ex = static_cast<double>(static_cast<float>(d[0]) * s[0]);
  const double ey = static_cast<double>(static_cast<float>(d[1]) * s[1]);
  const double ez = static_cast<double>(static_cast<float>(d[2]) * s[2]);
  if (ex <= 0 || ey <= 0 || ez <= 0) return false;

  // Eye to voxel, as the texture renderer's texture matrix takes a slice's point to the
  // texture (in units of the x extent, centred), then to voxel centres.
  const double a = m_oShared.ZAspect(), b = m_oShared.YAspect();
  ZR_Matrix4 texture = ZR_Matrix4::Scaling(1, 1 / b, 1 / a) * ZR_Matrix4::Translation(0.5, b / 2, a / 2);
  if (m_oShared.Corrected()) {
    const int32_t* signs = m_oShared.AxisSigns();
    texture = texture * ZR_Matrix4::FromDoubles(m_oShared.TextureOrientation()) *
              ZR_Matrix4::Scaling(signs[0], signs[1], signs[2]);
  }
  texture = texture * ZR_Matrix4::FromFloats(m_oShared.Rotation()).UpperLeft3x3().Transposed();
  const ZR_Matrix4 voxel = ZR_Matrix4::Translation(-0.5, -0.5, -0.5) * ZR_Matrix4::Scaling(d[0], d[1], d[2]) *
                           texture * ZR_Matrix4::Scaling(1 / ex, 1 / ex, 1 / ex);

  const float* w = m_oShared.Window();
  f.dPixelX = (static_cast<double>(w[1]) - w[0]) / width;
  f.dPixelY = (static_cast<double>(w[3]) - w[2]) / height;
  f.dEyeX = w[0] + 0.5 * f.dPixelX;
  f.dEyeY = w[2] + 0.5 * f.dPixelY;
  f.dStart = std::sqrt(ex * ex + ey * ey + ez * ez) + 1;
  f.dEnd = 2 * f.dStart;
  const auto o = voxel.TransformPoint(f.dEyeX, f.dEyeY, f.dStart);
  for (int k = 0; k < 3; ++k) {
    f.adOrigin[k] = o[k];
    f.adAcross[k] = voxel.At(k, 0) * f.dPixelX;
    f.adUp[k] = voxel.At(k, 1) * f.dPixelY;
    f.adDir[k] = -voxel.At(k, 2);
    f.adInvDir[k] = f.adDir[k] != 0 ? 1 / f.adDir[k] : 0;
  }

  // Clip planes: the VOI's six and the cut's one or two, in eye coordinates.
  const ZR_Matrix4 rotation = ZR_Matrix4::FromFloats(m_oShared.Rotation());
  auto add = [&f](const double plane[4], const ZR_Matrix4& modelView) {
    if (f.nPlanes < Frame::kMaxPlanes && EyePlane(plane, modelView, f.aadPlanes[f.nPlanes])) ++f.nPlanes;
  };
  if (m_oShared.VoiEnabled()) {
    const ZR_Box& box = m_oShared.GetVoi();
    for (int k = 0; k < 3; ++k) {
      const double c = static_cast<double>(box.GetPosition()[k]) * s[k];
      const double size = static_cast<double>(box.GetSize()[k]) * s[k];
      const double e = static_cast<double>(d[k]) * s[k];
      double lower[4] = {0, 0, 0, e / 2 - c + size / 2};
      double upper[4] = {0, 0, 0, -(e / 2 - c - size / 2)};
      lower[k] = 1;
      upper[k] = -1;
      add(lower, rotation);
      add(upper, rotation);
    }
  }
  const ZR_CutState& cut = m_oShared.Cut();
  if (cut.bOn) {
    const ZR_Matrix4 modelView = rotation * ZR_Matrix4::FromFloats(cut.afMatrix);
    const int32_t k = std::clamp(cut.nAxis, 0, 2);
    auto plane = [&](double constant, int32_t side) {
      double equation[4] = {0, 0, 0, constant};
      equation[k] = k == 0 ? -side : side;
      add(equation, modelView);
    };
    const double p = cut.dPosition, t = cut.fSlabThickness;
    if (cut.bMprSlab) {
      const double lowest = p - t / 2;
      plane(-lowest, 1);
      plane(t + lowest, -1);
    } else {
      plane(p, 1);
      if (cut.bSlabCut) plane(t - p, -1);
    }
  }

  const double rate = m_fSamplingRate > 0 ? m_fSamplingRate : kReferenceRate;
  f.dReference = m_dReferenceLength;
  f.dStep = m_dReferenceLength * kReferenceRate / rate / m_fOversampling * (m_bReduced ? 2 : 1);
  f.nMode = m_oShared.BlendMode() == 1 ? 1 : (m_oShared.BlendMode() == 2 ? 2 : 0);
  f.bJitter = m_bJitter;
  f.nMajor = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(f.adDir[k]) > std::fabs(f.adDir[f.nMajor])) f.nMajor = k;
  f.nPlaneStep = m_bReduced ? 2 : 1;
  Classify(f.dStep);

  // Shading on the full picture only, as the texture renderer shades only its full copy.
  f.bShade = m_bShading && !m_bReduced && f.nMode == 0;
  if (f.bShade) {
    // The program's view vector: the third row of the inverse texture matrix.
    double inverse[16];
    if (Invert(texture, inverse))
      for (int k = 0; k < 3; ++k) f.afView[k] = static_cast<float>(inverse[k * 4 + 2]);
    f.fBrightness = m_fBrightness;
    f.fContrast = m_fContrast;
    f.fGloss = m_fGloss;
  }
  const int32_t entries = static_cast<int32_t>(m_aVisibleSum.size()) - 1;
  f.nEntries = entries;
  f.fNormalise = 1.0f / static_cast<float>(entries);

  f.ppSlices = m_oSource.apSlices.data();
  f.nNextX = d[0] > 1 ? m_oSource.nStepX : 0;
  f.nNextY = d[1] > 1 ? m_oSource.nStepY : 0;
  f.nNextZ = d[2] > 1 ? 1 : 0;
  // The wide fetch reads a voxel and its neighbour along x in one.
  f.bWide = m_bWideFetches && Frame::WideAvailable() && f.nNextX == 1;
  const std::vector<const uint16_t*>& slices = m_oSource.apSlices;
  if (f.bWide && d[2] > 1) {
    // As addresses: the slices may be separate blocks that happen to lie evenly.
    auto at = [&slices](size_t z) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(slices[z])); };
    const int64_t bytes = at(1) - at(0);
    const int64_t stepZ = bytes / int64_t{sizeof(uint16_t)};
    bool even = bytes > 0 && bytes % int64_t{sizeof(uint16_t)} == 0 && stepZ * int64_t{d[2]} < (int64_t{1} << 31);
    for (size_t z = 2; even && z < slices.size(); ++z) even = at(z) - at(z - 1) == bytes;
    f.nSliceStep = even ? stepZ : 0;
  }
  f.nStepX = m_oSource.nStepX;
  f.nStepY = m_oSource.nStepY;
  f.fScale = m_oSource.fScale;
  for (int k = 0; k < 3; ++k) {
    f.aDims[k] = d[k];
    f.aMaxCell[k] = std::max(d[k] - 2, 0);
    f.aBricks[k] = m_aBricks[k];
  }
  f.pVisible = m_aBrickVisible.data();
  f.pReach = m_aBrickReach.data();
  for (int k = 0; k < 3; ++k) {
    f.adShownLow[k] = m_adShownBox[k];
    f.adShownHigh[k] = m_adShownBox[3 + k];
  }
  f.pGroupVisible = m_aGroupVisible.data();
  f.pGroupMax = m_aGroupMax.data();
  for (int k = 0; k < 3; ++k) f.aMacro[k] = m_aGroups[k];
  f.pBrickMax = m_aBrickMax.data();
  f.pColour = m_aColour.data();
  f.pTable = m_aRawTable.data();
  f.pRangeMax = m_aRangeMax.data();
  f.pRun = m_aRun.data();
  f.pHiddenEnd = m_aHiddenEnd.data();
  f.pPartAlpha = m_aPartAlpha.data();
  f.pRangeMin = m_aRangeMin.data();
  f.bMonotonic = m_bMipMonotonic;
  f.pPixels = m_aPixels.data();
  return entries > 0;
}

void ZR_CpuRayCaster::CastTiles(const Frame& f) {
  const int32_t across = (f.nWidth + Frame::kTile - 1) / Frame::kTile;
  const int32_t down = (f.nHeight + Frame::kTile - 1) / Frame::kTile;
  m_pWorkers->Run(across * down, 1, [&f, across](int32_t firstTile, int32_t endTile) {
    for (int32_t tile = firstTile; tile < endTile; ++tile) {
      const int32_t x0 = (tile % across) * Frame::kTile, y0 = (tile / across) * Frame::kTile;
      const int32_t x1 = std::min(x0 + Frame::kTile, f.nWidth), y1 = std::min(y0 + Frame::kTile, f.nHeight);
      for (int32_t j = y0; j < y1; ++j)
        for (int32_t i = x0; i < x1; ++i) CastPixel(f, i, j, f.pPixels + (size_t(j) * f.nWidth + i) * 4);
    }
  });
}
