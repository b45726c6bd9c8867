#pragma once
// The geometry of the curved reformat, shared by the CPU pictures made here and the GPU
// drawing of the texture renderer.
//
// Panorama: the surface swept by the curve along the pane's normal, unrolled. Before the
// picture is turned, the segments lie side by side from left to right, each as wide as its
// length (the whole curve squeezed to fit when it is longer than the window, centred when it
// is shorter), and the depth runs from the normal's far end at the top to its near end at
// the bottom. The finished picture is turned by 90 degrees: the curve runs from the top row
// down and the normal points to the right. The flips then mirror the finished picture.
//
// Cross-section: a square across the curve, centred on it: its columns run along the pane's
// plane perpendicular to the curve (to the curve's left as the pane shows it), its rows
// along the pane's normal, the normal's far end at the top.
//
// Pictures are `side` x `side` values, row 0 at the top; pixel (c, r) stands for the point
// ((c + 0.5) / side, (r + 0.5) / side) of the square.

#include <cstdint>
#include <functional>
#include <vector>

#include "mpr/ZR_Curve.h"
#include "render/ZR_ViewRecords.h"

class ZR_CurveReformat {
 public:
  // The value at the point (fx, fy) of the pane's square (fractions, y downwards) moved w
  // along the pane's normal (normalised units, the volume's largest side being 1).
  using Sampler = std::function<uint16_t(double fx, double fy, double w)>;

  // One segment's place on the unrolled strip: from `left` to `right` (fractions of the
  // window's width from its left edge); zero-length segments have none.
  struct StripPart {
    int32_t nSegment = 0;  // the segment ends at this point
    float fLeft = 0;
    float fRight = 0;
  };
  static std::vector<StripPart> Strip(const ZR_Curve& curve);

  // What the texture renderer draws: the panorama's strip, and the sections of the window
  // (in cine the current one over the whole window with the flips, else the thumbnail grid
  // with the current cell framed).
  static ZR_CurvePanorama PanoramaRecord(const ZR_Curve& curve);
  static std::vector<ZR_CurveSectionCell> SectionCells(const ZR_Curve& curve);
  // The cell of one section in the grid (or the whole window in cine).
  static ZR_CurveSectionCell Cell(const ZR_Curve& curve, const ZR_Curve::Section& section, bool cine);

  // The panorama; empty for fewer than 2 points or no length.
  static std::vector<uint16_t> Panorama(const ZR_Curve& curve, int32_t side, const Sampler& sample);
  // One cross-section; `flips` mirrors it as the curve's flips ask (cine shows them).
  static std::vector<uint16_t> Section(const ZR_Curve& curve, const ZR_Curve::Section& section, int32_t side,
                                       bool flips, const Sampler& sample);
  // The thumbnail grid: every section of the curve's type in its cell, row by row from the
  // top left (cells of empty slots stay 0). The frame of the current cell is the window's.
  static std::vector<uint16_t> Thumbnails(const ZR_Curve& curve, int32_t side, const Sampler& sample);
  // The cell of the thumbnail grid under the fractions (fx, fy) of the square, -1 for none or
  // a cell without a slot.
  static int32_t CellAt(const ZR_Curve& curve, double fx, double fy);
  // The direction across a section (to the curve's left), from the curve's direction.
  static void Across(const ZR_Curve::Section& section, float* ax, float* ay) {
    *ax = section.dy;
    *ay = -section.dx;
  }
  // Millimetres between two pixels along the curve of a panorama `side` pixels long, for a
  // largest side of P mm.
  static double SpacingAlongCurve(const ZR_Curve& curve, double physicalLength, int32_t side);
};
