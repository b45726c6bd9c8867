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
  // The reads are lane by lane: gathers are no faster than that on processors with the gather
  // fix.
  alignas(32) int32_t x[8], y[8], z[8];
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
  auto read = [](const uint16_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  };
  const int64_t r = nNextY;
  const __m256i p00 = _mm256_setr_epi32(read(at0[0]), read(at0[1]), read(at0[2]), read(at0[3]), read(at0[4]), read(at0[5]), read(at0[6]), read(at0[7]));
  const __m256i p10 = _mm256_setr_epi32(read(at0[0] + r), read(at0[1] + r), read(at0[2] + r), read(at0[3] + r), read(at0[4] + r), read(at0[5] + r), read(at0[6] + r), read(at0[7] + r));
  const __m256i p01 = _mm256_setr_epi32(read(at1[0]), read(at1[1]), read(at1[2]), read(at1[3]), read(at1[4]), read(at1[5]), read(at1[6]), read(at1[7]));
  const __m256i p11 = _mm256_setr_epi32(read(at1[0] + r), read(at1[1] + r), read(at1[2] + r), read(at1[3] + r), read(at1[4] + r), read(at1[5] + r), read(at1[6] + r), read(at1[7] + r));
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
