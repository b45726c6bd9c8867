#pragma once
// The freehand region outline of the 3D view: the points the user clicked, kept twice: in the
// view's window coordinates (what is drawn) and projected into the voxel plane of the volume
// axis closest to the viewing direction (with the segments between them and their bounds).
// An outline holds up to kMaxPoints clicked points plus the point that closes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class ZR_Roi {
 public:
  static constexpr int32_t kMaxPoints = 1024;
  // Every array also holds the closing point (and its segment).
  static constexpr int32_t kCapacity = kMaxPoints + 1;

  struct ViewPoint {
    float x = 0, y = 0;
  };
  struct VoxelPoint {
    int32_t x = 0, y = 0;
  };
  struct Segment {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  struct Bounds {
    int32_t nMinX = kNoMin, nMaxX = 0, nMinY = kNoMin, nMaxY = 0;
  };
  static constexpr int32_t kNoMin = 10000;

  // No points, no segments, bounds as for no point; axis and shear stay.
  void ResetRoi();
  // Stores the view point of the next point; false when the outline is full (or closed).
  // The count advances with the voxel point.
  bool AddViewPoint(float x, float y);
  // Stores the next point's voxel point, the segment from the previous one, widens the
  // bounds and advances the count; false when the outline is full (or closed).
  bool AddVoxelPoint(int32_t x, int32_t y);
  // Adds the first point again; nothing without a point or when closed already.
  void CloseRoi();
  // What is drawn: both view-point ends of every segment, in order (a line each).
  std::vector<ViewPoint> SegmentEnds() const;

  void SetRoiAxis(int32_t axis) { m_nAxis = axis; }
  void SetRoiShear(float s0, float s1) { m_afShear = {s0, s1}; }

  int32_t Axis() const { return m_nAxis; }
  const std::array<float, 2>& Shear() const { return m_afShear; }
  int32_t PointCount() const { return m_nPointCount; }
  int32_t SegmentCount() const { return m_nSegmentCount; }
  bool IsClosed() const { return m_bClosed; }
  const ViewPoint& ViewPointAt(int32_t i) const { return m_aViewPoints[static_cast<size_t>(i)]; }
  const VoxelPoint& VoxelPointAt(int32_t i) const { return m_aVoxelPoints[static_cast<size_t>(i)]; }
  const Segment& SegmentAt(int32_t i) const { return m_aSegments[static_cast<size_t>(i)]; }
  const Bounds& GetBounds() const { return m_oBounds; }

  // --- The projection of a click (pure geometry) ---------------------------------------------
  // What the viewing direction makes of an outline started now: the axis and the shear.
  struct Projection {
    float d[3] = {0, 0, -1};  // viewing direction in volume space
    int32_t axis = 2;
    float shear[2] = {0, 0};
  };
  // `modelView`: the view's rotation (16 floats, column-major); `signs`: the volume's axis
  // signs; `orientation`: the texture orientation matrix (16 doubles) or null when the volume
  // is neither sheared nor reoriented. The largest-magnitude component of the direction is the
  // axis (later components win ties).
  static Projection Project(const float modelView[16], const int32_t signs[3], const double* orientation);
  // The voxel point of the window point (u, v): taken back into the volume, moved along the
  // viewing direction onto the volume's face at -extent/2 of the axis, and counted in voxels.
  static VoxelPoint VoxelOf(const Projection& projection, const float modelView[16], const int32_t signs[3],
                            const double* orientation, float u, float v, const float extent[3],
                            const float voxelScale[3]);

 private:
  bool Full() const;

  int32_t m_nAxis = 2;
  int32_t m_nSegmentCount = 0;
  int32_t m_nPointCount = 0;
  bool m_bClosed = false;
  std::array<Segment, kCapacity - 1> m_aSegments{};
  std::array<VoxelPoint, kCapacity> m_aVoxelPoints{};
  std::array<ViewPoint, kCapacity> m_aViewPoints{};
  std::array<float, 2> m_afShear{0, 0};
  Bounds m_oBounds;
};
