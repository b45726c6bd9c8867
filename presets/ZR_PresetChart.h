#pragma once
// The geometry of the preset editor's histogram chart that the window needs: how many pixels
// a histogram bin takes and which band edge or control point lies under the pointer. Chart
// coordinates: x to the right from the chart's left, y downwards from its top; the engine's
// control points have y upwards from the chart's bottom.

#include <cstdint>

#include "presets/ZR_PresetEditorGui.h"

class ZR_PresetChart {
 public:
  // What the pointer grabbed.
  static constexpr int32_t kNone = 1;
  static constexpr int32_t kEdge = 4;
  static constexpr int32_t kPoint = 5;
  // How close (pixels) the pointer must come to an edge or a point.
  static constexpr int32_t kReach = 4;

  struct Hit {
    int32_t nIndex = -1;
    int32_t nKind = kNone;
    bool operator==(const Hit&) const = default;
  };

  // Pixels per bin of a chart `width` pixels wide showing `extent` bins. In floating point
  // and never over 0 bins: a data extent of 0, or one larger than the chart, is common.
  static float PixelsPerBin(int32_t width, int32_t extent);
  // The chart x of a (fractional) table index.
  static int32_t IndexToX(float index, float pixelsPerBin);
  // Edges first, then control points; the first hit wins. `height` is the chart's height.
  static Hit HitTest(const int32_t edgeX[ZR_PresetEditorGui::kEdgeCount],
                     const ZR_ChartPoint points[ZR_PresetEditorGui::kPointCount], int32_t x, int32_t y,
                     int32_t height);
  // Whether a pointer position is on the chart (moves elsewhere are not passed on).
  static bool IsOnChart(int32_t x, int32_t y, int32_t width, int32_t height);
};
