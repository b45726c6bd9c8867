/*
 * Records an outline one click at a time in matching view and voxel arrays, keeping the segments
 * and voxel bounds as points arrive. AddViewPoint stores at the current count without advancing
 * it, and AddVoxelPoint advances it, so each click calls AddViewPoint first. Project and VoxelOf
 * carry a view point through the matrix, the signs and the optional orientation onto the near face
 * of the volume along the dominant axis.
 */
#include "edit3d/ZR_Roi.h"

#include <algorithm>
#include <cmath>

void ZR_Roi::ResetRoi() {
  m_nSegmentCount = 0;
  m_nPointCount = 0;
  m_bClosed = false;
  m_oBounds = Bounds{};
}

bool ZR_Roi::Full() const { return m_bClosed || m_nPointCount >= kMaxPoints; }

bool ZR_Roi::AddViewPoint(float x, float y) {
  if (Full()) return false;
  m_aViewPoints[static_cast<size_t>(m_nPointCount)] = {x, y};
  return true;
}

bool ZR_Roi::AddVoxelPoint(int32_t x, int32_t y) {
  if (Full()) return false;
  const auto i = static_cast<size_t>(m_nPointCount);
  m_aVoxelPoints[i] = {x, y};
  if (i > 0) {
    const VoxelPoint& previous = m_aVoxelPoints[i - 1];
    // Every point after the first adds a segment from the point before it, so n points give n - 1
    // segments.
    m_aSegments[static_cast<size_t>(m_nSegmentCount++)] = {previous.x, previous.y, x, y};
  }
  m_oBounds.nMinX = std::min(m_oBounds.nMinX, x);
  m_oBounds.nMaxX = std::max(m_oBounds.nMaxX, x);
  m_oBounds.nMinY = std::min(m_oBounds.nMinY, y);
  m_oBounds.nMaxY = std::max(m_oBounds.nMaxY, y);
  ++m_nPointCount;
  return true;
}

void ZR_Roi::CloseRoi() {
  // Three points become four with three segments, the last one back to point 0; a single point
  // gets a zero-length segment.
  if (m_bClosed || m_nPointCount == 0) return;
  // The closing point has its own room beyond the clicked points, so a full outline closes too.
  const auto last = static_cast<size_t>(m_nPointCount);
  m_aViewPoints[last] = m_aViewPoints[0];
  const VoxelPoint& first = m_aVoxelPoints[0];
  const VoxelPoint& previous = m_aVoxelPoints[last - 1];
  m_aSegments[static_cast<size_t>(m_nSegmentCount++)] = {previous.x, previous.y, first.x, first.y};
  m_aVoxelPoints[last] = first;
  ++m_nPointCount;
  m_bClosed = true;
}

std::vector<ZR_Roi::ViewPoint> ZR_Roi::SegmentEnds() const {
  std::vector<ViewPoint> ends;
  ends.reserve(static_cast<size_t>(m_nSegmentCount) * 2);
  for (int32_t i = 0; i < m_nSegmentCount; ++i) {
    // Segment i runs from point i to point i + 1, so there are two ends per segment.
    ends.push_back(ViewPointAt(i));
    ends.push_back(ViewPointAt(i + 1));
  }
  return ends;
}

namespace {
// (T x) for the upper-left 3 x 3 of a column-major 4 x 4 matrix.
void Orient(const double* t, float v[3]) {
  // A null matrix leaves v unchanged; the temporary is needed because v is both input and output.
  if (!t) return;
  float out[3];
  for (int r = 0; r < 3; ++r)
    out[r] = static_cast<float>(t[r] * v[0] + t[4 + r] * v[1] + t[8 + r] * v[2]);
  std::copy_n(out, 3, v);
}
}  // namespace

ZR_Roi::Projection ZR_Roi::Project(const float m[16], const int32_t signs[3], const double* orientation) {
  Projection p;
  // Minus the third row of rotation x diag(sign x, sign y, 1).
  p.d[0] = -m[2] * static_cast<float>(signs[0]);
  p.d[1] = -m[6] * static_cast<float>(signs[1]);
  p.d[2] = -m[10];
  Orient(orientation, p.d);
  p.axis = 0;
  // The dominant axis is the largest magnitude; a tie goes to the later axis.
  for (int32_t i = 1; i < 3; ++i)
    if (std::fabs(p.d[i]) >= std::fabs(p.d[p.axis])) p.axis = i;
  const float along = p.d[p.axis];
  const float sign = along < 0 ? -1.0f : 1.0f;
  const float magnitude = std::fabs(along);
  for (int32_t k = 0; k < 2; ++k)
    p.shear[k] = magnitude > 0 ? sign * p.d[(p.axis + 1 + k) % 3] / magnitude : 0;
  return p;
}

ZR_Roi::VoxelPoint ZR_Roi::VoxelOf(const Projection& projection, const float m[16], const int32_t signs[3],
                                   const double* orientation, float u, float v, const float extent[3],
                                   const float voxelScale[3]) {
  float p[3];
  for (int c = 0; c < 3; ++c)
    p[c] = (m[c * 4] * u + m[c * 4 + 1] * v) * static_cast<float>(c < 2 ? signs[c] : 1);
  Orient(orientation, p);
  const int32_t a = projection.axis;
  const float* d = projection.d;
  if (d[a] != 0) {
    // t moves p along d onto the plane where axis a equals -extent/2.
    const float t = (-extent[a] / 2 - p[a]) / d[a];
    for (int c = 0; c < 3; ++c) p[c] += t * d[c];
  }
  // Shifted so the face starts at 0 and divided by the voxel scale, with a zero scale taken as 1:
  // extent 200 and p 10 give 110 at scale 1.
  for (int c = 0; c < 3; ++c) p[c] = (p[c] + extent[c] / 2) / (voxelScale[c] != 0 ? voxelScale[c] : 1.0f);
  // Returns the two axes after a in cyclic order, truncated toward zero: axis 2 gives (x, y) and
  // axis 0 gives (y, z).
  return {static_cast<int32_t>(p[(a + 1) % 3]), static_cast<int32_t>(p[(a + 2) % 3])};
}
