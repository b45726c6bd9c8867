// Set-up, volume hand-over, bricks, the classified table and the picture on screen.
#include "render/ZR_CpuRayCaster.h"
#include "render/ZR_CpuRayCaster_Frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/ZR_Log.h"
#include "core/ZR_Result.h"
#include "core/ZR_TableIndex.h"
#include "render/ZR_GlFunctions.h"
#include "render/ZR_GpuPrograms.h"
#include "render/ZR_Matrix4.h"
#include "render/ZR_RowWorkers.h"
#include "render/ZR_Texture3dRenderer.h"

// Workers and frame state exist from construction on: BuildBricks runs on the workers, and Cast
// sets up and fills the frame.
ZR_CpuRayCaster::ZR_CpuRayCaster(RenderShared& shared, int32_t threads)
    : ZR_VolumeRenderer(kCasterKind, shared),
      m_pWorkers(std::make_unique<ZR_RowWorkers>(threads)),
      m_pFrame(std::make_unique<Frame>()) {}

ZR_CpuRayCaster::~ZR_CpuRayCaster() {
  const ZR_GlFunctions* gl = m_oShared.Gl();
  // The picture texture exists only after the first Show, and deleting it needs the shared GL
  // functions.
  if (gl && m_nTexture) gl->DeleteTextures(1, &m_nTexture);
}

void ZR_CpuRayCaster::SetThreads(int32_t threads) { m_pWorkers = std::make_unique<ZR_RowWorkers>(threads); }

int32_t ZR_CpuRayCaster::Threads() const { return m_pWorkers->Threads(); }

void ZR_CpuRayCaster::Init() {
  m_bReduced = false;
  m_nReduction = 1;
}

void ZR_CpuRayCaster::Release() {
  m_bVolumeLoaded = false;
  m_oSource = Source{};
  m_aBrickMin.clear();
  m_aBrickMax.clear();
  m_aBrickVisible.clear();
  m_aBrickReach.clear();
  m_aGroupMax.clear();
  m_aGroupVisible.clear();
  // -1 matches no sample length, so the next Classify after a new volume rebuilds all tables.
  m_dClassifiedLength = -1;
}

void ZR_CpuRayCaster::SetReducedResolution(bool on, int32_t factor) {
  if (on == m_bReduced) return;
  m_bReduced = on;
  // A factor below 1 becomes 1, and turning reduction off always resets it to 1.
  m_nReduction = on ? std::max(factor, 1) : 1;
  m_bNeedsRender = true;  // another quality of the same view
}

void ZR_CpuRayCaster::SetShadingTerms(float brightness, float contrast, float gloss) {
  m_fBrightness = brightness;
  m_fContrast = contrast;
  m_fGloss = gloss;
}

void ZR_CpuRayCaster::SetCutPlaneTransform(const ZR_MprPlane& plane) {
  // Combines the plane's position with its rotation into the matrix kept in the shared cut state.
  const ZR_Matrix4 matrix =
      ZR_Matrix4::Translation(plane.afPosition[0], plane.afPosition[1], plane.afPosition[2]) *
      ZR_Matrix4::FromFloats(plane.afRotation);
  matrix.ToFloats(m_oShared.Cut().afMatrix);
}

bool ZR_CpuRayCaster::ReadSource(Source& out) const {
  int32_t dims[3];
  m_oShared.GetFullDimensions(dims);
  if (dims[0] <= 0 || dims[1] <= 0 || dims[2] <= 0) return false;
  // Table entry e of the texture renderer's lookup is floor(16 i / 65535 * entries) for the
  // voxel's index i; the scale folds that into the stored value.
  const double entries = std::min(m_oShared.GetLut().EntryCount(), ZR_Lut::kDefaultEntryCount);
  const double lookup = 16.0 * entries / 65535.0;
  const ZR_SliceStack& stack = m_oShared.SliceStack();
  Source source;
  // The slice stack is preferred when it has a value range and covers every slice; x then steps
  // nSubsample values and y nSubsample rows of nWidth values.
  if (stack.nValueRange > 0 && stack.Covers(dims)) {
    for (int32_t z = 0; z < dims[2]; ++z) source.apSlices.push_back(stack.LoadedSlice(z));
    source.nStepX = stack.nSubsample;
    source.nStepY = int64_t{stack.nSubsample} * stack.nWidth;
    // The stack's values are mapped through kScale / nValueRange to the texture renderer's index
    // and then on to a table entry.
    source.fScale = static_cast<float>(ZR_TableIndex::kScale / static_cast<double>(stack.nValueRange) * lookup);
  } else if (const uint16_t* full = m_oShared.FullVoxels()) {
    const int64_t slice = int64_t{dims[0]} * dims[1];
    for (int32_t z = 0; z < dims[2]; ++z) source.apSlices.push_back(full + slice * z);
    source.nStepX = 1;
    source.nStepY = dims[0];
    // Here an index v reaches entry v E / 65535 for E entries: with 4096 entries, 32768 gives
    // 2048.03, read as entry 2048.
    source.fScale = static_cast<float>(lookup / 16.0);
  } else {
    return false;
  }
  std::copy_n(dims, 3, source.aDims);
  out = std::move(source);
  return true;
}

void ZR_CpuRayCaster::BuildBricks(const Source& source, std::vector<uint16_t>& low,
                                  std::vector<uint16_t>& high, int32_t bricks[3]) {
  const int32_t* d = source.aDims;
  // A brick holds the cells whose first corner lies in it; a cell reaches one voxel further.
  for (int32_t i = 0; i < 3; ++i) bricks[i] = (std::max(d[i] - 1, 1) + kBrickSize - 1) / kBrickSize;
  const size_t count = size_t(bricks[0]) * size_t(bricks[1]) * size_t(bricks[2]);
  // Two 16-bit values per brick; beyond the memory limit this throws std::bad_alloc, which
  // LoadVolume turns into VR_NO_MEMORY. A limit of 0 means none.
  if (m_nMemoryLimit && count * 2 * sizeof(uint16_t) > m_nMemoryLimit) throw std::bad_alloc();
  // Min starts at the largest value and max at 0, so the first voxel a brick sees sets both.
  low.assign(count, 0xFFFF);
  high.assign(count, 0);
  const int32_t bx = bricks[0], by = bricks[1];
  // One brick layer per job: the layers write disjoint bricks.
  m_pWorkers->Run(bricks[2], 1, [&](int32_t first, int32_t end) {
    for (int32_t k = first; k < end; ++k) {
      // A layer reads its voxel planes inclusively, z0 to z0 + kBrickSize, because the cells of
      // its last row of corners reach the next plane.
      const int32_t z0 = k * kBrickSize, z1 = std::min(z0 + kBrickSize, d[2] - 1);
      uint16_t* lo = low.data() + size_t(k) * bx * by;
      uint16_t* hi = high.data() + size_t(k) * bx * by;
      for (int32_t z = z0; z <= z1; ++z) {
        const uint16_t* slice = source.apSlices[size_t(z)];
        for (int32_t y = 0; y < d[1]; ++y) {
          // Row y belongs to brick row y / 8 and, on a boundary, to the one before too.
          const int32_t j0 = std::min(y / kBrickSize, by - 1);
          // With a brick size of 8 and at least 2 brick rows, row 8 updates brick rows 1 and 0,
          // being the far corner row of brick row 0's cells.
          const int32_t j1 = (y % kBrickSize == 0 && y > 0) ? j0 - 1 : j0;
          const uint16_t* row = slice + source.nStepY * y;
          for (int32_t i = 0; i < bx; ++i) {
            // The same inclusive reach along x: brick i takes x0 to x0 + kBrickSize, clipped to
            // the last voxel.
            const int32_t x0 = i * kBrickSize, x1 = std::min(x0 + kBrickSize, d[0] - 1);
            uint16_t mn = 0xFFFF, mx = 0;
            for (int32_t x = x0; x <= x1; ++x) {
              const uint16_t v = row[source.nStepX * x];
              mn = std::min(mn, v);
              mx = std::max(mx, v);
            }
            for (int32_t j = j1; j <= j0; ++j) {
              const size_t b = size_t(j) * bx + size_t(i);
              lo[b] = std::min(lo[b], mn);
              hi[b] = std::max(hi[b], mx);
            }
          }
        }
      }
      // The layer's last voxel plane is also the next layer's first: that layer reads it itself.
    }
  });
}

int32_t ZR_CpuRayCaster::LoadVolume() {
  // The new bricks are built in locals and become members only after every allocation has
  // succeeded.
  Invalidate();
  Source source;
  if (!ReadSource(source)) {
    ZR_Log::Entry("ZR_CpuRayCaster::LoadVolume(): no voxels to read");
    return VR_LD_INVALID_VOLUME;
  }
  std::vector<uint16_t> low, high, groupMax;
  std::vector<uint8_t> visible, groupVisible;
  int32_t bricks[3], groups[3];
  try {
    BuildBricks(source, low, high, bricks);
    visible.assign(low.size(), 0);
    for (int k = 0; k < 3; ++k) groups[k] = (bricks[k] + kGroupBricks - 1) / kGroupBricks;
    groupMax.assign(size_t(groups[0]) * groups[1] * groups[2], 0);
    groupVisible.assign(groupMax.size(), 0);
  } catch (const std::bad_alloc&) {
    ZR_Log::Entry("ZR_CpuRayCaster::LoadVolume(): no memory for the bricks");
    return VR_NO_MEMORY;
  }
  m_oSource = std::move(source);
  m_aBrickMin = std::move(low);
  m_aBrickMax = std::move(high);
  m_aBrickVisible = std::move(visible);
  std::copy_n(bricks, 3, m_aBricks);
  std::copy_n(groups, 3, m_aGroups);
  for (int32_t z = 0; z < bricks[2]; ++z)
    for (int32_t y = 0; y < bricks[1]; ++y)
      for (int32_t x = 0; x < bricks[0]; ++x) {
        const size_t group = (size_t(z / kGroupBricks) * groups[1] + y / kGroupBricks) * groups[0] + x / kGroupBricks;
        const size_t brick = (size_t(z) * bricks[1] + y) * bricks[0] + x;
        groupMax[group] = std::max(groupMax[group], m_aBrickMax[brick]);
      }
  m_aGroupMax = std::move(groupMax);
  m_aGroupVisible = std::move(groupVisible);
  m_oShared.GetVoxelScale(m_aVoxelScale);

  // The aspects as the texture renderer sets them: the shared geometry reads them.
  const int32_t* dims = m_oSource.aDims;
  const float* s = m_aVoxelScale;
  // Aspects are physical extents over the x extent: 512 x 512 x 200 voxels of 0.5, 0.5, 1.0 give a
  // z aspect of 200 / 256 = 0.78125 and a y aspect of 1.
  m_oShared.SetZAspect((static_cast<float>(dims[2]) * s[2]) / (static_cast<float>(dims[0]) * s[0]));
  m_oShared.SetYAspect((static_cast<float>(dims[1]) * s[1]) / (static_cast<float>(dims[0]) * s[0]));
  m_oShared.ResetWindow(*this);

  // The texture renderer's slice distance at the reference rate in the reset window.
  const bool reduced = m_oShared.ReducedCopyCurrent();
  // The slice count is measured on the full-size copy, and the copy that was selected before is
  // put back afterwards.
  m_oShared.SelectCopy(false);
  const float largest = m_oShared.LargestExtent();
  const int32_t r = static_cast<int32_t>(std::floor(largest * std::sqrt(3.0) * 0.5));
  const int32_t slices =
      ZR_Texture3dRenderer::SliceCount(kReferenceRate, 1, m_oShared.Extents()[0], 2.0f * static_cast<float>(r), largest);
  // The reference length is the cube's diagonal over that slice count; Classify's opacity
  // correction compares every sample length with it. No slices give 1.
  m_dReferenceLength = slices > 0 ? largest * std::sqrt(3.0) / slices : 1.0;
  m_oShared.SelectCopy(reduced);

  // Forces the next Classify to rebuild its tables for this volume.
  m_dClassifiedLength = -1;
  m_bVolumeLoaded = true;
  return VR_OK;
}

size_t ZR_CpuRayCaster::AddedBytes() const {
  // Bytes held by the caster's own arrays, by capacity: 2 per 16-bit value, 1 per flag, sizeof per
  // float or int32_t entry and one pointer per source slice.
  return m_aBrickMin.capacity() * 2 + m_aBrickMax.capacity() * 2 + m_aBrickVisible.capacity() +
         m_aBrickReach.capacity() + m_aReachScratch[0].capacity() + m_aReachScratch[1].capacity() +
         m_aGroupMax.capacity() * 2 + m_aGroupVisible.capacity() +
         (m_aTableCopy.capacity() + m_aColour.capacity() + m_aRawTable.capacity() + m_aRangeMax.capacity() +
          m_aRangeMin.capacity() + m_aPartAlpha.capacity()) * sizeof(float) +
         (m_aVisibleSum.capacity() + m_aRun.capacity() + m_aHiddenEnd.capacity()) * sizeof(int32_t) + m_oSource.apSlices.capacity() * sizeof(void*);
}

int64_t ZR_CpuRayCaster::VisibleBricks() const {
  return std::count(m_aBrickVisible.begin(), m_aBrickVisible.end(), uint8_t{1});
}

// Rebuilds every per-entry table from the current transfer table; nothing is redone when its
// contents, the sample length and the blend mode all match the last call.
void ZR_CpuRayCaster::Classify(double sampleLength) {
  const int32_t entries = std::min(m_oShared.GetLut().EntryCount(), ZR_Lut::kDefaultEntryCount);
  const float* table = m_oShared.CurrentTable();
  const int32_t mode = m_oShared.BlendMode();
  const size_t n = size_t(entries) * 4;
  // Compares contents, not the pointer, so a table edited in place is noticed.
  const bool same = m_aTableCopy.size() == n && std::equal(table, table + n, m_aTableCopy.begin());
  if (same && sampleLength == m_dClassifiedLength && mode == m_nClassifiedMode) return;
  m_aTableCopy.assign(table, table + n);
  m_aRawTable.assign(table, table + n);
  m_aColour.resize(n);
  m_aVisibleSum.resize(size_t(entries) + 1);
  // Opacity correction: a step of length L keeps 1 - (1 - a)^(L / reference); with a = 0.5, twice
  // the reference gives 0.75 and half of it about 0.293.
  const double exponent = sampleLength / m_dReferenceLength;
  m_aVisibleSum[0] = 0;
  bool monotonic = true;
  int32_t previous = -1;
  for (int32_t i = 0; i < entries; ++i) {
    const float* e = table + 4 * i;
    float* c = m_aColour.data() + 4 * i;
    // Entries at or below kAlphaCut are hidden: opacity 0, not counted and skipped by the
    // monotonic check.
    const bool visible = e[3] > kAlphaCut;
    c[0] = std::clamp(e[0], 0.0f, 1.0f);
    c[1] = std::clamp(e[1], 0.0f, 1.0f);
    c[2] = std::clamp(e[2], 0.0f, 1.0f);
    const double a = std::clamp(static_cast<double>(e[3]), 0.0, 1.0);
    c[3] = visible ? static_cast<float>(1.0 - std::pow(1.0 - a, exponent)) : 0.0f;
    // A fully opaque entry stays exactly 1, even for an exponent of 0, where pow(0, 0) = 1 would
    // give 0.
    if (a >= 1.0 && visible) c[3] = 1.0f;
    // A prefix count of visible entries: entries lo..hi hold sum[hi + 1] - sum[lo] of them.
    m_aVisibleSum[size_t(i) + 1] = m_aVisibleSum[size_t(i)] + (visible ? 1 : 0);
    if (visible) {
      // Monotonic when every component of each visible entry is at least that of the previous
      // visible entry.
      if (previous >= 0)
        for (int32_t k = 0; k < 4; ++k)
          if (e[k] < table[4 * previous + k]) monotonic = false;
      previous = i;
    }
  }
  m_bMipMonotonic = monotonic;
  // partLevels is the smallest l with 2^l >= kMaxParts; level l holds opacities corrected for a
  // step 2^l times shorter.
  int32_t partLevels = 0;
  while ((1 << partLevels) < kMaxParts) ++partLevels;
  m_aPartAlpha.resize(size_t(partLevels) * size_t(entries));
  for (int32_t l = 1; l <= partLevels; ++l)
    for (int32_t i = 0; i < entries; ++i) {
      const double a = std::clamp(static_cast<double>(table[4 * i + 3]), 0.0, 1.0);
      const bool visible = table[4 * i + 3] > kAlphaCut;
      m_aPartAlpha[size_t(l - 1) * entries + i] =
          !visible ? 0.0f : (a >= 1 ? 1.0f : static_cast<float>(1.0 - std::pow(1.0 - a, exponent / (1 << l))));
    }
  // Runs of equal step terms: a step whose values stay in one needs no parts.
  m_aRun.resize(size_t(entries));
  // m_aRun[i] is the first entry of the run of equal corrected colours that holds i: if entries 5,
  // 6 and 7 match, all three get 5.
  for (int32_t i = 0; i < entries; ++i)
    m_aRun[size_t(i)] = i > 0 && std::equal(m_aColour.begin() + 4 * i, m_aColour.begin() + 4 * i + 4,
                                            m_aColour.begin() + 4 * (i - 1))
                            ? m_aRun[size_t(i) - 1]
                            : i;
  m_aHiddenEnd.resize(size_t(entries));
  // Filled backwards: an entry of opacity 0 gets the last entry of the zero stretch it starts, a
  // shown one -1. With 3 and 4 hidden and 5 shown, 3 and 4 get 4.
  for (int32_t i = entries - 1; i >= 0; --i)
    m_aHiddenEnd[size_t(i)] = m_aColour[4 * size_t(i) + 3] != 0 ? -1
                              : (i + 1 < entries && m_aHiddenEnd[size_t(i) + 1] >= 0 ? m_aHiddenEnd[size_t(i) + 1] : i);
  // Range tables of (opacity, opacity x r, g, b) per step, for the parts of a changing step.
  int32_t levels = 1;
  while ((1 << levels) <= entries) ++levels;
  // levels is floor(log2(entries)) + 1, 13 for 4096 entries; level l of each table holds the max
  // or min over the 2^l entries starting at i.
  const size_t stride = size_t(entries) * 4;
  m_aRangeMax.resize(stride * size_t(levels));
  m_aRangeMin.resize(stride * size_t(levels));
  for (int32_t i = 0; i < entries; ++i) {
    const float* c = m_aColour.data() + 4 * i;
    const float terms[4] = {c[3], c[3] * c[0], c[3] * c[1], c[3] * c[2]};
    std::copy_n(terms, 4, m_aRangeMax.data() + 4 * i);
    std::copy_n(terms, 4, m_aRangeMin.data() + 4 * i);
  }
  for (int32_t l = 1; l < levels; ++l) {
    const int32_t half = 1 << (l - 1);
    // Level l is built from two level l - 1 windows half apart, and only for starts where the
    // window fits, i + 2^l <= entries.
    for (int32_t i = 0; i + (1 << l) <= entries; ++i)
      for (int32_t k = 0; k < 4; ++k) {
        const size_t here = stride * l + 4 * size_t(i) + k;
        const size_t a = stride * (l - 1) + 4 * size_t(i) + k, b = a + 4 * size_t(half);
        m_aRangeMax[here] = std::max(m_aRangeMax[a], m_aRangeMax[b]);
        m_aRangeMin[here] = std::min(m_aRangeMin[a], m_aRangeMin[b]);
      }
  }
  // Bricks: visible when any entry their values reach is visible.
  const double scale = m_oSource.fScale;
  for (size_t b = 0; b < m_aBrickMin.size(); ++b) {
    // Brick values map to entries by the source scale, truncated and clamped to the last entry.
    const int32_t lo = std::min(static_cast<int32_t>(m_aBrickMin[b] * scale), entries - 1);
    const int32_t hi = std::min(static_cast<int32_t>(m_aBrickMax[b] * scale), entries - 1);
    // Visible when any visible entry lies in lo..hi, read from the prefix counts in constant time.
    m_aBrickVisible[b] = m_aVisibleSum[size_t(hi) + 1] - m_aVisibleSum[size_t(lo)] > 0 ? 1 : 0;
  }
  std::fill(m_aGroupVisible.begin(), m_aGroupVisible.end(), uint8_t{0});
  for (int32_t z = 0; z < m_aBricks[2]; ++z)
    for (int32_t y = 0; y < m_aBricks[1]; ++y)
      for (int32_t x = 0; x < m_aBricks[0]; ++x)
        if (m_aBrickVisible[(size_t(z) * m_aBricks[1] + y) * m_aBricks[0] + x])
          m_aGroupVisible[(size_t(z / kGroupBricks) * m_aGroups[1] + y / kGroupBricks) * m_aGroups[0] + x / kGroupBricks] = 1;
  MeasureReach();
  // The box of the bricks that show: a brick holds the cells whose first corner is in it (and
  // the edge cells the positions half a voxel outside the volume).
  int32_t low[3] = {m_aBricks[0], m_aBricks[1], m_aBricks[2]}, high[3] = {-1, -1, -1};
  for (int32_t z = 0; z < m_aBricks[2]; ++z)
    for (int32_t y = 0; y < m_aBricks[1]; ++y)
      for (int32_t x = 0; x < m_aBricks[0]; ++x)
        if (m_aBrickVisible[(size_t(z) * m_aBricks[1] + y) * m_aBricks[0] + x]) {
          const int32_t at[3] = {x, y, z};
          for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], at[a]);
            high[a] = std::max(high[a], at[a]);
          }
        }
  for (int a = 0; a < 3; ++a) {
    // With no visible brick, every axis gets min 0 and max -1, an empty box.
    if (high[a] < 0) {
      m_adShownBox[a] = 0;
      m_adShownBox[3 + a] = -1;
      continue;
    }
    // In voxel coordinates with a brick size of 8, visible bricks 2..3 of at least 5 span 16 to
    // 32; the first brick starts at -0.5 and the last ends half a voxel past the last voxel.
    m_adShownBox[a] = low[a] == 0 ? -0.5 : double(low[a]) * kBrickSize;
    m_adShownBox[3 + a] = high[a] == m_aBricks[a] - 1 ? m_oSource.aDims[a] - 0.5 : double(high[a] + 1) * kBrickSize;
  }
  // The length and mode these tables were made for, checked at the start of the next call.
  m_dClassifiedLength = sampleLength;
  m_nClassifiedMode = mode;
}

void ZR_CpuRayCaster::MeasureReach() {
  // The bricks that show, grown by one brick in every direction (x, then y, then z: a cube)
  // kMaxReach times; a brick first reached in round r is r bricks away.
  const int32_t bx = m_aBricks[0], by = m_aBricks[1], bz = m_aBricks[2];
  const size_t count = m_aBrickVisible.size();
  m_aBrickReach.resize(count);
  std::vector<uint8_t>& grown = m_aReachScratch[0];
  std::vector<uint8_t>& spread = m_aReachScratch[1];
  grown.assign(m_aBrickVisible.begin(), m_aBrickVisible.end());
  spread.resize(count);
  // Visible bricks start at 0; every other brick stays at kMaxReach + 1 until a round reaches it.
  for (size_t b = 0; b < count; ++b) m_aBrickReach[b] = grown[b] ? 0 : kMaxReach + 1;
  const int64_t strides[3] = {1, bx, int64_t{bx} * by};
  const int32_t sizes[3] = {bx, by, bz};
  // Growing along x, y and z in turn grows by a 3 x 3 x 3 cube: from a visible brick at (0, 0, 0),
  // (1, 1, 1) is reached in round 1 and (2, 0, 0) in round 2.
  for (int32_t round = 1; round <= kMaxReach; ++round) {
    for (int a = 0; a < 3; ++a) {
      std::vector<uint8_t>& from = a == 1 ? spread : grown;
      std::vector<uint8_t>& to = a == 1 ? grown : spread;
      // Along axis a: a brick is reached when it or a neighbour along a is.
      for (int32_t z = 0; z < bz; ++z)
        for (int32_t y = 0; y < by; ++y)
          for (int32_t x = 0; x < bx; ++x) {
            const int64_t b = (int64_t{z} * by + y) * bx + x;
            const int32_t i = a == 0 ? x : (a == 1 ? y : z);
            uint8_t v = from[size_t(b)];
            if (i > 0) v |= from[size_t(b - strides[a])];
            if (i + 1 < sizes[a]) v |= from[size_t(b + strides[a])];
            to[size_t(b)] = v;
          }
    }
    // x: grown -> spread, y: spread -> grown, z: grown -> spread; the round's result in spread.
    bool all = true;
    for (size_t b = 0; b < count; ++b) {
      if (spread[b] && m_aBrickReach[b] > round) m_aBrickReach[b] = static_cast<uint8_t>(round);
      all = all && spread[b];
    }
    grown.swap(spread);
    if (all) break;
  }
}

bool ZR_CpuRayCaster::Cast(int32_t width, int32_t height) {
  if (!m_bVolumeLoaded || width <= 0 || height <= 0) return false;
  // With a settings source, the rate and shading terms are read again on every cast.
  if (m_pSettingsSource) {
    m_fSamplingRate = m_pSettingsSource->SamplingRate();
    SetShadingTerms(m_pSettingsSource->Brightness(), m_pSettingsSource->Contrast(), m_pSettingsSource->Gloss());
    // Shaded where the texture renderer would shade: a request it cannot honour (no shading
    // program, as in software mode) draws unshaded pictures there too.
    if (const ZR_GpuPrograms* programs = m_oShared.Programs())
      m_bShading = programs->ShadingRequested() && programs->CanShade();
  }
  const size_t bytes = size_t(width) * size_t(height) * 4;
  // The picture buffer is reallocated only when the size changes; Show uploads it with this width
  // and height.
  if (m_aPixels.size() != bytes) m_aPixels.assign(bytes, 0);
  m_nPictureWidth = width;
  m_nPictureHeight = height;
  // When the frame cannot be set up, the picture is cleared to black, and the frame still counts
  // as drawn.
  if (SetUpFrame(*m_pFrame, width, height))
    CastTiles(*m_pFrame);
  else
    std::fill(m_aPixels.begin(), m_aPixels.end(), uint8_t{0});
  ++m_nFramesDrawn;
  return true;
}

int32_t ZR_CpuRayCaster::Render(float panX, float panY, float, float, float zoom) {
  // Renders only when asked; the flag is cleared before the volume check, so an unloaded volume
  // does not keep asking.
  if (!m_bNeedsRender) return 0;
  m_bNeedsRender = false;
  if (!m_bVolumeLoaded) return 0;
  m_oShared.PanZoom(panX, panY, zoom, 1);
  int32_t width = m_oShared.ViewportWidth(), height = m_oShared.ViewportHeight();
  const ZR_GlFunctions* gl = m_oShared.Gl();
  if (gl) {
    GLint viewport[4] = {0, 0, 0, 0};
    gl->GetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] > 0 && viewport[3] > 0) {
      width = viewport[2];
      height = viewport[3];
    }
  }
  if (width <= 0 || height <= 0) return 0;
  // Interaction: a quarter of the pixels, shown enlarged.
  const int32_t divisor = m_bReduced ? 2 : 1;
  (void)Cast(std::max(width / divisor, 1), std::max(height / divisor, 1));
  // Show stretches the cast picture over the viewport: a reduced cast for 801 x 600 is 400 x 300,
  // each side at least 1.
  Show();
  return 0;
}

void ZR_CpuRayCaster::Show() {
  const ZR_GlFunctions* glp = m_oShared.Gl();
  if (!glp) return;
  const ZR_GlFunctions& gl = *glp;
  if (!m_nTexture) gl.GenTextures(1, &m_nTexture);
  // Clip planes, blending, the alpha and depth tests and 3D textures are turned off so that the
  // quad shows the picture as cast.
  for (int32_t i = 0; i < 6; ++i) gl.Disable(GL_CLIP_PLANE0 + i);
  gl.Disable(GL_BLEND);
  gl.Disable(GL_ALPHA_TEST);
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_TEXTURE_3D);
  gl.ClearColor(0, 0, 0, 0);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.BindTexture(GL_TEXTURE_2D, m_nTexture);
  // Linear filtering smooths the enlarged reduced picture; nearest keeps full-size pixels exact.
  const GLint filter = m_bReduced ? GL_LINEAR : GL_NEAREST;
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLint alignment = 4;
  gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // RGBA rows are whole 4-byte pixels, so alignment 4 fits any width; the caller's alignment is
  // restored after the upload.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // With a pixel unpack buffer bound, the pixel pointer would be read as an offset into it; the
  // function pointer itself may be absent.
  if (gl.BindBuffer) gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_nPictureWidth, m_nPictureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                m_aPixels.data());
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  gl.Enable(GL_TEXTURE_2D);
  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.Begin(GL_QUADS);
  gl.TexCoord2f(0, 0);
  gl.Vertex2f(-1, -1);
  gl.TexCoord2f(1, 0);
  gl.Vertex2f(1, -1);
  gl.TexCoord2f(1, 1);
  gl.Vertex2f(1, 1);
  gl.TexCoord2f(0, 1);
  gl.Vertex2f(-1, 1);
  gl.End();
  gl.Disable(GL_TEXTURE_2D);
  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

  // The overlays in the view's own frame, as the texture renderer leaves it.
  const float* window = m_oShared.Window();
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Ortho(window[0], window[1], window[2], window[3], -5000, 5000);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadMatrixf(m_oShared.Rotation());
  // The overlays are at full scale like the picture, whatever copy the manager selected.
  const int32_t reduction = m_nReduction;
  // m_nReduction is 1 while the overlays draw and then gets its value back.
  m_nReduction = 1;
  DrawCutPlanes(true);
  DrawBoundingBox();
  m_nReduction = reduction;
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadMatrixf(m_oShared.Rotation());
}
