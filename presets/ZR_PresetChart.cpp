/*
 * Chart geometry with no state: it scales bins to pixels and hit-tests the pointer against edge x
 * positions and control points. Control points have y upwards, so HitTest flips the pointer's y
 * before comparing.
 */
#include "presets/ZR_PresetChart.h"

#include <algorithm>
#include <cstdlib>

float ZR_PresetChart::PixelsPerBin(int32_t width, int32_t extent) {
  // Width is clamped to 0 and extent to 1: a chart 256 wide showing 0 bins gives 256 pixels per
  // bin rather than a division by zero.
  return static_cast<float>(std::max(width, 0)) / static_cast<float>(std::max(extent, 1));
}

int32_t ZR_PresetChart::IndexToX(float index, float pixelsPerBin) {
  // Truncates toward zero: index 10.7 at 1.5 pixels per bin gives x 16.
  return static_cast<int32_t>(index * pixelsPerBin);
}

ZR_PresetChart::Hit ZR_PresetChart::HitTest(const int32_t edgeX[ZR_PresetEditorGui::kEdgeCount],
                                            const ZR_ChartPoint points[ZR_PresetEditorGui::kPointCount],
                                            int32_t x, int32_t y, int32_t height) {
  const int32_t up = height - y;  // the engine's y, upwards from the bottom
  for (int32_t i = 0; i < ZR_PresetEditorGui::kEdgeCount; ++i) {
    // The edges leave the chart's bottom strip to the control points sitting on it.
    if (std::abs(edgeX[i] - x) <= kReach && up >= 1 && up <= height - 5) return {i, kEdge};
  }
  for (int32_t i = 0; i < ZR_PresetEditorGui::kPointCount; ++i) {
    if (std::abs(points[i].x - x) <= kReach && std::abs(points[i].y - up) <= kReach) return {i, kPoint};
  }
  return {};
}

bool ZR_PresetChart::IsOnChart(int32_t x, int32_t y, int32_t width, int32_t height) {
  // A y equal to height is accepted, but an x equal to width is not.
  return x >= 0 && x < width && y >= 0 && y <= height;
}
