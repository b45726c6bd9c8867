#pragma once
// The polyline drawn on an MPR pane for the curved reformat, and where its cross-sections
// lie. Points are kept as fractions of the pane's square (x to the right, y downwards, as the
// pointer gives them), so lengths are in the same normalised units as the rest of the MPR
// views: 1 is the side of the pane's square, that is P millimetres.
//
// Sections are addressed by slot: at vertices, slot i is the section at point i (there is
// none at the last point); at intervals, slots run over the sections of every segment in
// turn. A segment of zero length (two points on top of each other) has no direction, so it
// carries no section.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZR_Curve {
 public:
  static constexpr int32_t kCapacity = 512;
  // A press this close to a point (pixels, in x and in y) grabs it instead of adding one.
  static constexpr int32_t kHitPixels = 5;
  static constexpr int32_t kAtVertices = 0;
  static constexpr int32_t kAtIntervals = 1;

  struct Point {
    float x = 0;
    float y = 0;
  };
  // A cross-section: its centre on the curve and the unit direction of the curve there
  // (normalised pane coordinates, y downwards), with its slot.
  struct Section {
    float x = 0;
    float y = 0;
    float dx = 1;
    float dy = 0;
    int32_t slot = 0;
  };

  // Fresh state: no points, section size 1, gap 0.05, sections at vertices, thumbnails, the
  // curve view, no flips.
  ZR_Curve();

  // No points; the settings (size, gap, type, view, flips) stay.
  void Clear();
  // A new curve drawn at drawing scale `scale` (the pane's box extent) on a pane `paneSize`
  // pixels wide; clears the points.
  void Start(float scale, int32_t paneSize);
  // Appends a point (normalised); false, nothing changed, at the capacity or for a point that
  // is not a finite number. The current section becomes the new point's index.
  bool AddPoint(float x, float y);
  // Moves point `index` (normalised); false for an index outside the curve.
  bool MovePoint(int32_t index, float x, float y);
  // Removes the last point; false (nothing changed) on an empty curve.
  bool RemoveLast();
  // The point within kHitPixels of pane pixel (px, py) in a pane `width` x `height`, or -1;
  // the first one in the curve's order when several are.
  int32_t HitTest(int32_t px, int32_t py, int32_t width, int32_t height) const;

  int32_t PointCount() const { return static_cast<int32_t>(m_aPoints.size()); }
  const Point& PointAt(int32_t i) const { return m_aPoints[static_cast<size_t>(i)]; }
  // Length of the segment ending at point i (0 for point 0), and of the whole curve.
  float SegmentLength(int32_t i) const { return m_aLengths[static_cast<size_t>(i)]; }
  float TotalLength() const { return m_fTotalLength; }
  // Where point i is drawn in the pane's projection, in box units from the centre:
  // trunc((n - 0.5) x S) on both axes (y still downwards).
  int32_t DrawX(int32_t i) const;
  int32_t DrawY(int32_t i) const;
  float DrawingScale() const { return m_fScale; }
  int32_t PaneSize() const { return m_nPaneSize; }

  // --- Sections ---------------------------------------------------------------------------------
  // Sections at intervals: for every segment of non-zero length, floor(length / gap) + 1.
  int32_t SectionCount() const { return m_nSectionCount; }
  // Sections of the current type, in slot order.
  std::vector<Section> Sections() const;
  std::vector<Section> Sections(int32_t type) const;
  // The section in `slot` of the current type; false when there is none there.
  bool SectionAt(int32_t slot, Section* section) const;
  // Slots of the current type: points - 1 at vertices (none for fewer than 2 points), the
  // section count at intervals.
  int32_t SlotCount() const;
  // Thumbnail grid: k x k cells, k = ceil(sqrt(cells)), cells being the number of points at
  // vertices and of sections at intervals; 0 without cells.
  int32_t GridSide() const;

  // --- The selected section and point ----------------------------------------------------------
  // What navigation moves: the current point at vertices, the current section at intervals.
  int32_t Current() const { return m_nType == kAtVertices ? m_nCurrentPoint : m_nCurrentSection; }
  void SetCurrent(int32_t slot);
  // Next, previous (delta +1, -1), clamped to the slots.
  void Step(int32_t delta);
  void First() { SetCurrent(0); }
  void Last() { SetCurrent(SlotCount() - 1); }
  int32_t CurrentPoint() const { return m_nCurrentPoint; }
  void SetCurrentPoint(int32_t index) { m_nCurrentPoint = index; }
  int32_t CurrentSection() const { return m_nCurrentSection; }

  // --- Settings ----------------------------------------------------------------------------------
  // Both sides of a section (normalised); ignored unless positive and finite.
  void SetSectionSize(float size);
  float SectionWidth() const { return m_fSectionWidth; }
  float SectionHeight() const { return m_fSectionHeight; }
  // Distance between sections at intervals (normalised); ignored unless positive and finite.
  void SetGap(float gap);
  float Gap() const { return m_fGap; }
  void SetSectionType(int32_t type) { m_nType = type == kAtIntervals ? kAtIntervals : kAtVertices; }
  int32_t SectionType() const { return m_nType; }
  bool Cine() const { return m_bCine; }
  void SetCine(bool on) { m_bCine = on; }
  bool CurveView() const { return m_bCurveView; }
  void SetCurveView(bool on) { m_bCurveView = on; }
  bool FlipHorizontal() const { return m_bFlipH; }
  bool FlipVertical() const { return m_bFlipV; }
  void ToggleFlipHorizontal() { m_bFlipH = !m_bFlipH; }
  void ToggleFlipVertical() { m_bFlipV = !m_bFlipV; }

 private:
  float Distance(int32_t from, int32_t to) const;
  void UpdateSectionCount();

  int32_t m_nSectionCount = 0;
  int32_t m_nCurrentSection = 0;
  int32_t m_nCurrentPoint = 0;
  std::vector<Point> m_aPoints;
  std::vector<float> m_aLengths;
  float m_fTotalLength = 0;
  float m_fScale = 0;
  int32_t m_nPaneSize = 0;
  float m_fSectionWidth = 1;
  float m_fSectionHeight = 1;
  float m_fGap = 0.05f;
  int32_t m_nType = kAtVertices;
  bool m_bCine = false;
  bool m_bCurveView = true;
  bool m_bFlipH = false;
  bool m_bFlipV = false;
};
