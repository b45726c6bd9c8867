// The caster's eight-wide fetch: eight trilinear samples along a line of the volume, with
// AVX-512 gathers where the processor has them. The arithmetic is the scalar sample's (the
// same clamps, the same order of blends), so a picture does not depend on which path drew it
// beyond the last bit of a sample.
#include <algorithm>
#include <cstring>

#include "render/ZR_CpuRayCaster.h"
#include "render/ZR_CpuRayCaster_Frame.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZR_CASTER_VECTORS 1
#endif

#ifdef ZR_CASTER_VECTORS

bool ZR_CpuRayCaster::Frame::WideAvailable() {
  static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
  return available;
}

// GCC 12's own intrinsics start some results from a deliberately undefined register and then
// warn about it where they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define ZR_CASTER_WIDE __attribute__((target("avx512f,avx512vl,avx2,fma")))

namespace {
// low + w (high - low) of the pairs of neighbours along x that 32-bit reads hold.
ZR_CASTER_WIDE inline __m256 AlongX(__m256i pair, __m256 w) {
  const __m256 first = _mm256_cvtepi32_ps(_mm256_and_si256(pair, _mm256_set1_epi32(0xFFFF)));
  const __m256 second = _mm256_cvtepi32_ps(_mm256_srli_epi32(pair, 16));
  return _mm256_fmadd_ps(w, _mm256_sub_ps(second, first), first);
}
// The voxel at each lane's address and its neighbour along x, as one 32-bit value per lane
// (read lane by lane: gathers are no faster than that on processors with the gather fix).
ZR_CASTER_WIDE inline __m256i Pairs(const uint16_t* const at[8], int64_t add) {
  int32_t v[8];
  for (int i = 0; i < 8; ++i) std::memcpy(&v[i], at[i] + add, 4);
  return _mm256_setr_epi32(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}
// The same at element offsets from an address.
ZR_CASTER_WIDE inline __m256i Pairs(uintptr_t base, const int32_t offset[8], int64_t add) {
  int32_t v[8];
  for (int i = 0; i < 8; ++i)
    std::memcpy(&v[i], reinterpret_cast<const void*>(base + static_cast<uintptr_t>(offset[i] + add) * sizeof(uint16_t)), 4);
  return _mm256_setr_epi32(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}
}  // namespace

ZR_CASTER_WIDE void ZR_CpuRayCaster::Frame::Fetch8(
    const float base[3], const float delta[3], float index, float out[8], float* range) const {
  const __m256 lane = _mm256_add_ps(_mm256_set1_ps(index), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7));
  __m256i cell[3];
  __m256 weight[3];
  for (int a = 0; a < 3; ++a) {
    const __m256 u = _mm256_fmadd_ps(lane, _mm256_set1_ps(delta[a]), _mm256_set1_ps(base[a]));
    // CellOf: floor without a library call, then into [0, last cell].
    __m256i c = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_add_ps(u, _mm256_set1_ps(64.0f))), _mm256_set1_epi32(64));
    c = _mm256_min_epi32(_mm256_max_epi32(c, _mm256_setzero_si256()), _mm256_set1_epi32(aMaxCell[a]));
    cell[a] = c;
    const __m256 w = _mm256_sub_ps(u, _mm256_cvtepi32_ps(c));
    weight[a] = _mm256_min_ps(_mm256_max_ps(w, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
  }
  const int64_t r = nNextY;
  __m256i p00, p10, p01, p11;
  alignas(32) int32_t x[8], y[8], z[8];
  if (nSliceStep > 0) {
    // Slices evenly spaced: one offset per lane from the first slice.
    const __m256i rows = _mm256_mullo_epi32(cell[1], _mm256_set1_epi32(static_cast<int32_t>(nStepY)));
    const __m256i slices = _mm256_mullo_epi32(cell[2], _mm256_set1_epi32(static_cast<int32_t>(nSliceStep)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(x), _mm256_add_epi32(_mm256_add_epi32(rows, slices), cell[0]));
    // As addresses: the slices may be blocks of their own that happen to lie evenly.
    const auto base = reinterpret_cast<uintptr_t>(ppSlices[0]);
    const int64_t next = nNextZ ? nSliceStep : 0;
    p00 = Pairs(base, x, 0);
    p10 = Pairs(base, x, r);
    p01 = Pairs(base, x, next);
    p11 = Pairs(base, x, next + r);
  } else {
    _mm256_store_si256(reinterpret_cast<__m256i*>(x), cell[0]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(y), cell[1]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(z), cell[2]);
    const uint16_t* at0[8];
    const uint16_t* at1[8];
    for (int i = 0; i < 8; ++i) {
      const int64_t offset = int64_t{y[i]} * nStepY + x[i];
      at0[i] = ppSlices[z[i]] + offset;
      at1[i] = ppSlices[z[i] + nNextZ] + offset;
    }
    p00 = Pairs(at0, 0);
    p10 = Pairs(at0, r);
    p01 = Pairs(at1, 0);
    p11 = Pairs(at1, r);
  }
  const __m256 a00 = AlongX(p00, weight[0]), a10 = AlongX(p10, weight[0]);
  const __m256 a01 = AlongX(p01, weight[0]), a11 = AlongX(p11, weight[0]);
  const __m256 b0 = _mm256_fmadd_ps(weight[1], _mm256_sub_ps(a10, a00), a00);
  const __m256 b1 = _mm256_fmadd_ps(weight[1], _mm256_sub_ps(a11, a01), a01);
  const __m256 v = _mm256_fmadd_ps(weight[2], _mm256_sub_ps(b1, b0), b0);
  const __m256 scaled = _mm256_mul_ps(v, _mm256_set1_ps(fScale));
  _mm256_storeu_ps(out, scaled);
  if (range) {
    __m128 low = _mm_min_ps(_mm256_castps256_ps128(scaled), _mm256_extractf128_ps(scaled, 1));
    __m128 high = _mm_max_ps(_mm256_castps256_ps128(scaled), _mm256_extractf128_ps(scaled, 1));
    low = _mm_min_ps(low, _mm_movehl_ps(low, low));
    high = _mm_max_ps(high, _mm_movehl_ps(high, high));
    range[0] = _mm_cvtss_f32(_mm_min_ss(low, _mm_shuffle_ps(low, low, 1)));
    range[1] = _mm_cvtss_f32(_mm_max_ss(high, _mm_shuffle_ps(high, high, 1)));
  }
}

#pragma GCC diagnostic pop

#else

bool ZR_CpuRayCaster::Frame::WideAvailable() { return false; }

void ZR_CpuRayCaster::Frame::Fetch8(const float*, const float*, float, float*, float*) const {}

#endif
