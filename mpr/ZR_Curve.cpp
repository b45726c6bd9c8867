/*
 * Keeps the curved-reformat polyline as points with a parallel list of segment lengths (entry i
 * ends at point i, entry 0 is a zero placeholder), a running total and a cached interval section
 * count. Every edit updates the touched lengths and then recounts sections through
 * UpdateSectionCount. Sections rebuilds the cross-sections from these caches on each call, and the
 * current point or section is clamped to the slots of the chosen type.
 */
#include "mpr/ZR_Curve.h"

#include <algorithm>
#include <cmath>

namespace {
// Sections that fall on a segment's end within rounding still count: 0.1 / 0.05 is 2.
constexpr double kCountSlack = 1e-5;

// The negated comparisons also reject NaN. Example: length 0.1 and gap 0.05 give a quotient just
// under 2 in float; the slack lifts floor to 2, so 3 sections lie at 0, 0.05 and 0.1.
int32_t SectionsOn(float length, float gap) {
  if (!(length > 0) || !(gap > 0)) return 0;
  return static_cast<int32_t>(std::floor(static_cast<double>(length) / gap + kCountSlack)) + 1;
}
}  // namespace

ZR_Curve::ZR_Curve() { m_aPoints.reserve(16); }

void ZR_Curve::Clear() {
  m_aPoints.clear();
  m_aLengths.clear();
  m_fTotalLength = 0;
  m_nSectionCount = 0;
  m_nCurrentSection = 0;
  m_nCurrentPoint = 0;
}

// The scale and pane size are kept for DrawX and DrawY.
void ZR_Curve::Start(float scale, int32_t paneSize) {
  Clear();
  m_fScale = scale;
  m_nPaneSize = paneSize;
}

bool ZR_Curve::AddPoint(float x, float y) {
  if (PointCount() >= kCapacity || !std::isfinite(x) || !std::isfinite(y)) return false;
  m_aPoints.push_back({x, y});
  const int32_t index = PointCount() - 1;
  // The first point gets a zero length so that the lengths stay index-parallel with the points.
  const float length = index > 0 ? Distance(index - 1, index) : 0.0f;
  m_aLengths.push_back(length);
  m_fTotalLength += length;
  UpdateSectionCount();
  m_nCurrentSection = index;
  return true;
}

bool ZR_Curve::MovePoint(int32_t index, float x, float y) {
  if (index < 0 || index >= PointCount() || !std::isfinite(x) || !std::isfinite(y)) return false;
  m_aPoints[static_cast<size_t>(index)] = {x, y};
  // Only the segments on either side of the moved point change length.
  if (index > 0) m_aLengths[static_cast<size_t>(index)] = Distance(index - 1, index);
  if (index + 1 < PointCount()) m_aLengths[static_cast<size_t>(index) + 1] = Distance(index, index + 1);
  // Summed afresh: a long drag would otherwise collect the rounding of every step.
  m_fTotalLength = 0;
  for (float l : m_aLengths) m_fTotalLength += l;
  UpdateSectionCount();
  return true;
}

bool ZR_Curve::RemoveLast() {
  if (m_aPoints.empty()) return false;
  m_fTotalLength -= m_aLengths.back();
  m_aPoints.pop_back();
  m_aLengths.pop_back();
  // Fewer than two points have no segments, so any float residue left from the subtraction is
  // dropped.
  if (m_aPoints.size() < 2) m_fTotalLength = 0;
  UpdateSectionCount();
  // Both selections are pulled back to the last point still present, or to 0 on an empty curve.
  m_nCurrentSection = std::max(PointCount() - 1, 0);
  m_nCurrentPoint = std::min(m_nCurrentPoint, std::max(PointCount() - 1, 0));
  return true;
}

int32_t ZR_Curve::HitTest(int32_t px, int32_t py, int32_t width, int32_t height) const {
  for (int32_t i = 0; i < PointCount(); ++i) {
    // Truncates the fraction to a pixel: x 0.5 in a 400-wide pane is 200, so px 205 hits and px
    // 206 misses.
    const auto x = static_cast<int32_t>(m_aPoints[static_cast<size_t>(i)].x * static_cast<float>(width));
    const auto y = static_cast<int32_t>(m_aPoints[static_cast<size_t>(i)].y * static_cast<float>(height));
    if (std::abs(x - px) <= kHitPixels && std::abs(y - py) <= kHitPixels) return i;
  }
  return -1;
}

int32_t ZR_Curve::DrawX(int32_t i) const {
  // Example: n 0.75 at S 200 gives trunc(50) = 50; n 0.25 gives -50.
  return static_cast<int32_t>((m_aPoints[static_cast<size_t>(i)].x - 0.5f) * m_fScale);
}

int32_t ZR_Curve::DrawY(int32_t i) const {
  return static_cast<int32_t>((m_aPoints[static_cast<size_t>(i)].y - 0.5f) * m_fScale);
}

float ZR_Curve::Distance(int32_t from, int32_t to) const {
  const Point& a = m_aPoints[static_cast<size_t>(from)];
  const Point& b = m_aPoints[static_cast<size_t>(to)];
  return std::hypot(b.x - a.x, b.y - a.y);
}

void ZR_Curve::UpdateSectionCount() {
  m_nSectionCount = 0;
  // Starts at 1 because entry 0 is the placeholder and not a segment.
  for (int32_t i = 1; i < PointCount(); ++i) m_nSectionCount += SectionsOn(m_aLengths[static_cast<size_t>(i)], m_fGap);
}

std::vector<ZR_Curve::Section> ZR_Curve::Sections() const { return Sections(m_nType); }

std::vector<ZR_Curve::Section> ZR_Curve::Sections(int32_t type) const {
  std::vector<Section> out;
  int32_t slot = 0;
  for (int32_t i = 1; i < PointCount(); ++i) {
    const Point& a = m_aPoints[static_cast<size_t>(i) - 1];
    const Point& b = m_aPoints[static_cast<size_t>(i)];
    const float length = m_aLengths[static_cast<size_t>(i)];
    // At vertices each segment gives one section at its start point (along 0); at intervals
    // sections sit at 0, gap, 2 gap along it, and the last may coincide with the next segment's
    // first.
    const int32_t count = type == kAtVertices ? 1 : SectionsOn(length, m_fGap);
    if (!(length > 0)) {
      // No direction: at vertices the slot stays empty, at intervals it is not counted.
      if (type == kAtVertices) ++slot;
      continue;
    }
    const float dx = (b.x - a.x) / length;
    const float dy = (b.y - a.y) / length;
    for (int32_t k = 0; k < count; ++k, ++slot) {
      const float along = static_cast<float>(k) * m_fGap;
      out.push_back({a.x + dx * along, a.y + dy * along, dx, dy, slot});
    }
  }
  return out;
}

bool ZR_Curve::SectionAt(int32_t slot, Section* section) const {
  // Rebuilds the whole list on each lookup.
  for (const Section& s : Sections())
    if (s.slot == slot) {
      if (section) *section = s;
      return true;
    }
  return false;
}

int32_t ZR_Curve::SlotCount() const {
  if (m_nType == kAtIntervals) return m_nSectionCount;
  return std::max(PointCount() - 1, 0);
}

int32_t ZR_Curve::GridSide() const {
  const int32_t cells = m_nType == kAtVertices ? PointCount() : m_nSectionCount;
  if (cells <= 0) return 0;
  auto k = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(cells))));
  while (k * k < cells) ++k;
  return k;
}

void ZR_Curve::SetCurrent(int32_t slot) {
  // With no slots the range collapses to 0.
  const int32_t clamped = std::clamp(slot, 0, std::max(SlotCount() - 1, 0));
  if (m_nType == kAtVertices)
    m_nCurrentPoint = clamped;
  else
    m_nCurrentSection = clamped;
}

void ZR_Curve::Step(int32_t delta) { SetCurrent(Current() + delta); }

void ZR_Curve::SetSectionSize(float size) {
  if (!(size > 0) || !std::isfinite(size)) return;
  m_fSectionWidth = m_fSectionHeight = size;
}

void ZR_Curve::SetGap(float gap) {
  if (!(gap > 0) || !std::isfinite(gap)) return;
  m_fGap = gap;
  // The interval count depends on the gap, so it is recounted.
  UpdateSectionCount();
}
