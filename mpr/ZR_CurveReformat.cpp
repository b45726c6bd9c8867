/*
 * Lays out a curve's segments on an unrolled strip and derives from it both the records the
 * texture renderer draws and CPU pictures made through a caller's Sampler. Strip is the shared
 * first step: PanoramaRecord turns its parts into segment end points, and Panorama looks up each
 * row's part to interpolate a point on the curve. Cross-sections use the same Across direction for
 * the GPU cell and the CPU picture. Thumbnails places each section's picture in the same k x k
 * grid that Cell describes and CellAt inverts, cell index being column + k x row.
 */
#include "mpr/ZR_CurveReformat.h"

#include <algorithm>
#include <cmath>

namespace {
// Offset of a pixel's centre from the square's middle, in (-0.5, 0.5): for side 4, index 0 gives
// -0.375 and index 3 gives 0.375.
double Centre(int32_t index, int32_t side) { return (static_cast<double>(index) + 0.5) / side - 0.5; }
}  // namespace

std::vector<ZR_CurveReformat::StripPart> ZR_CurveReformat::Strip(const ZR_Curve& curve) {
  std::vector<StripPart> parts;
  const double total = curve.TotalLength();
  // The negated comparison also rejects a NaN length, so a curve without a usable length yields no
  // parts at all.
  if (curve.PointCount() < 2 || !(total > 0)) return parts;
  // A curve longer than the window is squeezed by its length and a shorter one is centred: length
  // 0.5 gives scale 1 and start 0.25, so the parts span 0.25 to 0.75; length 2 gives scale 2 and
  // start 0, spanning 0 to 1.
  const double scale = std::max(1.0, total);
  const double start = total < 1 ? (1 - total) / 2 : 0;
  double along = 0;
  for (int32_t i = 1; i < curve.PointCount(); ++i) {
    const double length = curve.SegmentLength(i);
    // Zero-length segments get no part, so nSegment values can skip numbers, but each is at least
    // 1.
    if (length > 0)
      parts.push_back({i, static_cast<float>(start + along / scale), static_cast<float>(start + (along + length) / scale)});
    // The distance still grows past skipped segments so that later parts keep their place.
    along += length;
  }
  return parts;
}

ZR_CurvePanorama ZR_CurveReformat::PanoramaRecord(const ZR_Curve& curve) {
  ZR_CurvePanorama record;
  record.bFlipH = curve.FlipHorizontal();
  record.bFlipV = curve.FlipVertical();
  for (const StripPart& part : Strip(curve)) {
    // nSegment is at least 1, so the segment's first point index is never negative.
    const ZR_Curve::Point& a = curve.PointAt(part.nSegment - 1);
    const ZR_Curve::Point& b = curve.PointAt(part.nSegment);
    record.aParts.push_back({part.fLeft, part.fRight, {a.x, a.y}, {b.x, b.y}});
  }
  return record;
}

ZR_CurveSectionCell ZR_CurveReformat::Cell(const ZR_Curve& curve, const ZR_Curve::Section& section, bool cine) {
  ZR_CurveSectionCell cell;
  cell.afCentre[0] = section.x;
  cell.afCentre[1] = section.y;
  Across(section, &cell.afAcross[0], &cell.afAcross[1]);
  cell.fWidth = curve.SectionWidth();
  cell.fHeight = curve.SectionHeight();
  if (cine) {
    cell.bFlipH = curve.FlipHorizontal();
    cell.bFlipV = curve.FlipVertical();
    return cell;
  }
  // Clamped to 1 so a grid side of 0 cannot divide by zero; with k = 3, slot 5 lands at fX = 2/3,
  // fY = 1/3.
  const int32_t k = std::max(curve.GridSide(), 1);
  cell.fSide = 1.0f / static_cast<float>(k);
  cell.fX = static_cast<float>(section.slot % k) * cell.fSide;
  cell.fY = static_cast<float>(section.slot / k) * cell.fSide;
  cell.bFramed = section.slot == curve.Current();
  return cell;
}

std::vector<ZR_CurveSectionCell> ZR_CurveReformat::SectionCells(const ZR_Curve& curve) {
  std::vector<ZR_CurveSectionCell> cells;
  if (curve.Cine()) {
    ZR_Curve::Section section;
    // Cine shows only the current section, and nothing when SectionAt finds no section for it.
    if (curve.SectionAt(curve.Current(), &section)) cells.push_back(Cell(curve, section, true));
    return cells;
  }
  for (const ZR_Curve::Section& s : curve.Sections()) cells.push_back(Cell(curve, s, false));
  return cells;
}

std::vector<uint16_t> ZR_CurveReformat::Panorama(const ZR_Curve& curve, int32_t side, const Sampler& sample) {
  const std::vector<StripPart> strip = Strip(curve);
  if (strip.empty() || side <= 0) return {};
  std::vector<uint16_t> image(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
  for (int32_t r = 0; r < side; ++r) {
    // Rows run along the curve (the strip's x), columns along the normal.
    const double y = curve.FlipVertical() ? -Centre(r, side) : Centre(r, side);
    // Maps the row back to a strip fraction in [0, 1); with the vertical flip, row r reads the
    // fraction 1 - (r + 0.5) / side, so the picture is mirrored top to bottom.
    const double s = y + 0.5;
    // The first part containing s wins, so a shared end belongs to the earlier segment; rows
    // outside every part, as beside a short centred curve, stay 0.
    const auto part = std::find_if(strip.begin(), strip.end(),
                                   [&](const StripPart& p) { return s >= p.fLeft && s <= p.fRight; });
    if (part == strip.end()) continue;
    const ZR_Curve::Point& a = curve.PointAt(part->nSegment - 1);
    const ZR_Curve::Point& b = curve.PointAt(part->nSegment);
    const double width = static_cast<double>(part->fRight) - part->fLeft;
    // Fraction along the segment, clamped against float rounding of the part's ends; a part of
    // zero width samples its first point.
    const double t = width > 0 ? std::clamp((s - part->fLeft) / width, 0.0, 1.0) : 0.0;
    const double fx = a.x + (b.x - a.x) * t;
    const double fy = a.y + (b.y - a.y) * t;
    uint16_t* row = image.data() + static_cast<size_t>(r) * static_cast<size_t>(side);
    for (int32_t c = 0; c < side; ++c) {
      // Columns step along the normal, centre column at the curve; the horizontal flip negates the
      // offset.
      const double w = curve.FlipHorizontal() ? -Centre(c, side) : Centre(c, side);
      row[c] = sample(fx, fy, w);
    }
  }
  return image;
}

std::vector<uint16_t> ZR_CurveReformat::Section(const ZR_Curve& curve, const ZR_Curve::Section& section, int32_t side,
                                                bool flips, const Sampler& sample) {
  if (side <= 0) return {};
  std::vector<uint16_t> image(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
  float ax = 0, ay = 0;
  Across(section, &ax, &ay);
  for (int32_t r = 0; r < side; ++r) {
    double down = Centre(r, side);
    if (flips && curve.FlipVertical()) down = -down;
    // Rows run along the normal scaled by the section's height, the top row (negative down)
    // sampling the positive, far end of the normal.
    const double w = -down * curve.SectionHeight();
    for (int32_t c = 0; c < side; ++c) {
      double across = Centre(c, side);
      if (flips && curve.FlipHorizontal()) across = -across;
      // Columns step along the Across direction, scaled by the section's width, centred on the
      // section's point.
      across *= curve.SectionWidth();
      image[static_cast<size_t>(r) * static_cast<size_t>(side) + static_cast<size_t>(c)] =
          sample(section.x + ax * across, section.y + ay * across, w);
    }
  }
  return image;
}

std::vector<uint16_t> ZR_CurveReformat::Thumbnails(const ZR_Curve& curve, int32_t side, const Sampler& sample) {
  const int32_t k = curve.GridSide();
  if (k <= 0 || side <= 0) return {};
  std::vector<uint16_t> image(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
  // Integer cell size: side 100 with k 3 gives 33-pixel cells, leaving the last column and row of
  // pixels at 0.
  const int32_t cell = side / k;
  // A picture smaller than k pixels stays all zero rather than drawing cells of no size.
  if (cell <= 0) return image;
  for (const ZR_Curve::Section& s : curve.Sections()) {
    // Thumbnails never apply the curve's flips.
    const std::vector<uint16_t> one = Section(curve, s, cell, false, sample);
    const int32_t x0 = (s.slot % k) * cell;
    const int32_t y0 = (s.slot / k) * cell;
    for (int32_t r = 0; r < cell; ++r)
      std::copy_n(one.data() + static_cast<size_t>(r) * static_cast<size_t>(cell), cell,
                  image.data() + static_cast<size_t>(y0 + r) * static_cast<size_t>(side) + static_cast<size_t>(x0));
  }
  return image;
}

int32_t ZR_CurveReformat::CellAt(const ZR_Curve& curve, double fx, double fy) {
  const int32_t k = curve.GridSide();
  // Fractions outside [0, 1), or NaN, match no cell.
  if (k <= 0 || !(fx >= 0 && fx < 1 && fy >= 0 && fy < 1)) return -1;
  const auto column = static_cast<int32_t>(fx * k);
  const auto row = static_cast<int32_t>(fy * k);
  // Truncation picks the cell: k 3, fx 0.7, fy 0.4 gives column 2, row 1, cell 5.
  const int32_t cell = column + k * row;
  // A null section pointer only asks whether the slot holds a section.
  return curve.SectionAt(cell, nullptr) ? cell : -1;
}

double ZR_CurveReformat::SpacingAlongCurve(const ZR_Curve& curve, double physicalLength, int32_t side) {
  if (side <= 0) return 0;
  // One pixel covers max(1, length) / side of the window's width, in units of P: P 200 mm, length
  // 1.5, side 300 gives 1 mm.
  return physicalLength * std::max(1.0, static_cast<double>(curve.TotalLength())) / side;
}
