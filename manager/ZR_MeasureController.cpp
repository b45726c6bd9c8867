// The measurement tools of the MPR views (pixel value, ruler, angle, ROI statistics): what a
// press or a move of the pointer adds to a view's annotations, the clearing commands and the
// drawing of the annotations over a view. The computations are the measure library's.
//
// A move is a preview: the annotation it adds is drawn once and taken out of its list again,
// so a full list never loses an entry to one.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "dicom/ZR_DicomVolume.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_MeasureController.h"
#include "measure/ZR_EllipseStats.h"
#include "measure/ZR_MeasureGeometry.h"
#include "measure/ZR_MeasureText.h"
#include "measure/ZR_ValueScale.h"
#include "render/ZR_OverlayPainter.h"
#include "render/ZR_SoftwareRenderer.h"

namespace {
using List = ZR_Annotations::List;
using Point = ZR_MeasureState::Point;

// Strictly inside: a point on the view's edge samples nothing the view shows.
bool InsideView(Point p) { return p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1; }

// A ROI dragged less than this (normalised) both ways is taken for a click.
constexpr float kSmallestRoi = 0.02f;
constexpr float kYellow[3] = {1.0f, 1.0f, 0.0f};
constexpr float kOrange[3] = {1.0f, 0.5f, 0.0f};
constexpr float kPointPixels = 4;
constexpr int32_t kEllipseVertices = 360;

ZR_ValueScale StudyScale(const ZR_DicomVolume* volume) {
  return volume ? ZR_ValueScale(volume->m_nSmallest, volume->m_fRescaleSlope, volume->m_nRescaleIntercept)
                : ZR_ValueScale();
}
}  // namespace

ZR_MeasureController::ZR_MeasureController(ZR_EngineHost& host, ZR_MprLayout& layout)
    : m_rHost(host),
      m_rLayout(layout),
      m_aAnnotations{ZR_Annotations(layout.aViews[ZR_Panel::Mpr0].aMeasurement),
                     ZR_Annotations(layout.aViews[ZR_Panel::Mpr1].aMeasurement),
                     ZR_Annotations(layout.aViews[ZR_Panel::Mpr2].aMeasurement),
                     ZR_Annotations(layout.aViews[ZR_Panel::Mpr3].aMeasurement)} {}

const ZR_Annotations& ZR_MeasureController::Annotations(int32_t panel) const {
  return m_aAnnotations[ZR_Panel::IsMpr(panel) ? panel - ZR_Panel::Mpr0 : 0];
}

// --- Pointer events ------------------------------------------------------------------------------


void ZR_MeasureController::Measure(int32_t panel, int32_t x, int32_t y, bool press) {
  if (!ZR_Panel::IsMpr(panel) || !m_rHost.IsVolumeLoaded()) return;
  const int32_t width = m_rHost.PanelWidth(panel), height = m_rHost.PanelHeight(panel);
  if (width <= 0 || height <= 0) return;
  const Point point{static_cast<float>(x) / static_cast<float>(width),
                    static_cast<float>(height - y) / static_cast<float>(height)};
  if (m_oState.nTool != m_rLayout.nTool) {
    m_oState.DropPending();
    m_oState.nTool = m_rLayout.nTool;
  }
  switch (m_rLayout.nTool) {
    case ZR_MprTool::PixelValue:
      PixelValue(panel, point, press);
      break;
    case ZR_MprTool::Ruler:
      Ruler(panel, point, press);
      break;
    case ZR_MprTool::Angle:
      Angle(panel, point, press);
      break;
    case ZR_MprTool::RoiStatistics:
      Roi(panel, point, press);
      break;
    default:
      break;
  }
}

void ZR_MeasureController::SwitchView(int32_t panel) {
  if (panel == m_rLayout.nMeasureView) return;
  const int32_t left = m_rLayout.nMeasureView;
  m_rLayout.nMeasureView = panel;
  if (ZR_Panel::IsMpr(left)) m_rHost.RedrawPanel(left, true);
}

void ZR_MeasureController::PixelValue(int32_t panel, Point point, bool press) {
  SwitchView(panel);
  if (press) {
    m_oState.nLastView = panel;
    m_oState.nLastList = List::PixelValues;
  }
  ZR_Annotations& annotations = ViewAnnotations(panel);
  if (annotations.IsFull(List::PixelValues)) return;
  bool added = false;
  if (InsideView(point)) {
    // The picture's rows run down the view.
    const uint16_t sample = m_rHost.Slicer().SampleAt(m_rLayout.aViews[panel].oView, point.x, 1.0f - point.y);
    const double value = StudyScale(m_rHost.StudyInView()).Value(sample);
    added = annotations.Add(ZR_Annotations::PixelValue{point.x, point.y, static_cast<float>(value)});
  }
  m_rHost.RedrawPanel(panel, true);
  if (added && !press) annotations.RemoveLast(List::PixelValues);
}

void ZR_MeasureController::Ruler(int32_t panel, Point point, bool press) {
  ZR_MeasureState& s = m_oState;
  if (panel != m_rLayout.nMeasureView) {
    // A ruler is measured in one view: moving over another shows nothing, pressing there
    // starts a new one.
    if (!press) return;
    SwitchView(panel);
    s.nRulerPoints = 0;
  }
  if (!press && s.nRulerPoints == 0) return;
  s.aRuler[s.nRulerPoints++] = point;
  if (s.nRulerPoints < 2) return;
  const Point a = s.aRuler[0], b = s.aRuler[1];
  const double length = ZR_MeasureGeometry::RulerLength(a.x, a.y, b.x, b.y, m_rHost.PhysicalLength());
  ZR_Annotations& annotations = ViewAnnotations(panel);
  const bool added = annotations.Add(ZR_Annotations::Ruler{a.x, a.y, b.x, b.y, static_cast<float>(length)});
  if (added) m_rHost.RedrawPanel(panel, true);
  if (press) {
    s.nRulerPoints = 0;
    s.nLastView = panel;
    s.nLastList = List::Rulers;
    return;
  }
  if (added) annotations.RemoveLast(List::Rulers);
  s.nRulerPoints = 1;
}

void ZR_MeasureController::Angle(int32_t panel, Point point, bool press) {
  ZR_MeasureState& s = m_oState;
  if (panel != m_rLayout.nMeasureView) {
    if (!press) return;
    SwitchView(panel);
    s.nAnglePoints = 0;
  }
  if (!press && s.nAnglePoints == 0) return;
  s.aAngle[s.nAnglePoints++] = point;
  if (s.nAnglePoints < 2) return;
  const bool complete = s.nAnglePoints == 3;
  ZR_Annotations::Angle entry{s.aAngle[0].x, s.aAngle[0].y, s.aAngle[1].x, s.aAngle[1].y};
  if (complete) {
    entry.x3 = s.aAngle[2].x;
    entry.y3 = s.aAngle[2].y;
    entry.angle = static_cast<float>(ZR_MeasureGeometry::Angle(entry.x1, entry.y1, entry.x2, entry.y2, entry.x3, entry.y3));
  }
  ZR_Annotations& annotations = ViewAnnotations(panel);
  const bool added = annotations.Add(entry);
  if (added) m_rHost.RedrawPanel(panel, true);
  if (!press) {
    if (added) annotations.RemoveLast(List::Angles);
    --s.nAnglePoints;
    return;
  }
  // The first leg was shown; only a whole angle is kept, and not a folded one (0 degrees,
  // or a leg without length), which is wiped from the view again.
  if (added && !(complete && entry.angle > 0)) {
    annotations.RemoveLast(List::Angles);
    if (complete) m_rHost.RedrawPanel(panel, true);
  }
  if (complete) s.nAnglePoints = 0;
  s.nLastView = panel;
  s.nLastList = List::Angles;
}

void ZR_MeasureController::Roi(int32_t panel, Point point, bool press) {
  ZR_MeasureState& s = m_oState;
  // The anchor stays wherever the pointer goes: a move over another view previews there.
  if (press) SwitchView(panel);
  if (!s.bRoiAnchored) {
    if (press) {
      s.oRoiAnchor = s.oRoiCorner = point;
      s.bRoiAnchored = true;
    }
    return;
  }
  // A press closes the region where the last move left its corner.
  if (!press) s.oRoiCorner = point;
  const float width = s.oRoiCorner.x - s.oRoiAnchor.x, height = s.oRoiCorner.y - s.oRoiAnchor.y;
  if (std::fabs(width) < kSmallestRoi && std::fabs(height) < kSmallestRoi) return;
  ZR_Annotations& annotations = ViewAnnotations(panel);
  bool added = false;
  if (!annotations.IsFull(List::Rois) && InsideView(s.oRoiCorner)) {
    ZR_Annotations::Roi roi{s.oRoiAnchor.x, s.oRoiAnchor.y, width, height};
    if (RoiStatistics(panel, roi)) {
      added = annotations.Add(roi);
      m_rHost.RedrawPanel(panel, true);
    }
  }
  if (!press) {
    if (added) annotations.RemoveLast(List::Rois);
    return;
  }
  s.bRoiAnchored = false;
  s.nLastView = panel;
  s.nLastList = List::Rois;
}

bool ZR_MeasureController::RoiStatistics(int32_t panel, ZR_Annotations::Roi& roi) {
  float position[3], orientation[6];
  const uint16_t* picture = m_rHost.Slicer().GetRawImage(m_rLayout.aViews[panel].oView, position, orientation);
  int32_t width = 0, height = 0;
  m_rHost.Slicer().GetImageSize(&width, &height);
  const ZR_EllipseStats::Result stats = ZR_EllipseStats::Compute(
      picture, width, height, ZR_EllipseStats::PixelBox(roi.x, roi.y, roi.width, roi.height, width, height));
  if (stats.count == 0) return false;
  const ZR_ValueScale scale = StudyScale(m_rHost.StudyInView());
  roi.minimum = static_cast<float>(scale.Lowest(stats.minimum, stats.maximum));
  roi.maximum = static_cast<float>(scale.Highest(stats.minimum, stats.maximum));
  roi.mean = static_cast<float>(scale.Value(stats.mean));
  roi.deviation = static_cast<float>(scale.Spread(stats.deviation));
  return true;
}

// --- Clearing ------------------------------------------------------------------------------------

void ZR_MeasureController::ClearLast() {
  if (!ZR_Panel::IsMpr(m_oState.nLastView)) return;
  if (!ViewAnnotations(m_oState.nLastView).RemoveLast(m_oState.nLastList)) return;
  m_rHost.RedrawViews(true);
}

void ZR_MeasureController::Clear(int32_t panel) {
  if (!ZR_Panel::IsMpr(panel)) return;
  ViewAnnotations(panel).Clear();
  m_rHost.RedrawPanel(panel, true);
}

void ZR_MeasureController::ClearAll() {
  for (int32_t panel : {ZR_Panel::Mpr2, ZR_Panel::Mpr0, ZR_Panel::Mpr1, ZR_Panel::Mpr3}) Clear(panel);
}

// --- Drawing -------------------------------------------------------------------------------------

void ZR_MeasureController::Draw(int32_t index) {
  ZR_OverlayPainter* painter = m_rHost.Painter();
  if (!ZR_Panel::IsMpr(index) || !painter) return;
  const ZR_Annotations& annotations = ViewAnnotations(index);
  if (annotations.IsEmpty()) return;
  const int32_t width = std::max(m_rHost.PanelWidth(index), 1), height = std::max(m_rHost.PanelHeight(index), 1);
  using Painter = ZR_OverlayPainter;
  const Painter::Colour yellow{kYellow[0], kYellow[1], kYellow[2]}, orange{kOrange[0], kOrange[1], kOrange[2]};
  Painter::Overlay overlay;
  overlay.frame = Painter::Frame::Ortho(0, 1, 0, 1, -5000, 5000);
  // Labels are placed in -1..1 view coordinates.
  auto print = [&overlay](const Painter::Colour& colour, std::string text, double x, double y) {
    overlay.Text(colour, std::move(text), static_cast<float>(x), static_cast<float>(y));
  };

  // A pixel value: a point 4 pixels across (drawn as a square) and its value beside it.
  const float halfX = kPointPixels / 2 / static_cast<float>(width), halfY = kPointPixels / 2 / static_cast<float>(height);
  for (const ZR_Annotations::PixelValue& p : annotations.PixelValues()) {
    overlay.Box(orange, {p.x, p.y}, halfX, halfY);
    print(yellow, ZR_MeasureText::PixelValue(p.value), 2.0 * p.x - 1, 2.0 * p.y - 1);
  }

  Painter::Item& rulers = overlay.Add(Painter::Shape::kLines, yellow);
  for (const ZR_Annotations::Ruler& r : annotations.Rulers())
    rulers.points.insert(rulers.points.end(), {{r.x1, r.y1}, {r.x2, r.y2}});
  for (const ZR_Annotations::Ruler& r : annotations.Rulers()) {
    const ZR_MeasureGeometry::Offset d = ZR_MeasureGeometry::LabelOffset(r.x1, r.y1, r.x2, r.y2);
    print(yellow, ZR_MeasureText::Length(r.length), 2.0 * r.x2 - 1 + d.dx, 2.0 * r.y2 - 1 + d.dy);
  }

  Painter::Item& angles = overlay.Add(Painter::Shape::kLines, yellow);
  for (const ZR_Annotations::Angle& a : annotations.Angles()) {
    angles.points.insert(angles.points.end(), {{a.x1, a.y1}, {a.x2, a.y2}});
    if (a.angle > 0) angles.points.insert(angles.points.end(), {{a.x2, a.y2}, {a.x3, a.y3}});
  }
  for (const ZR_Annotations::Angle& a : annotations.Angles()) {
    if (!(a.angle > 0)) continue;
    const ZR_MeasureGeometry::Offset d = ZR_MeasureGeometry::LabelOffset(a.x1, a.y1, a.x2, a.y2);
    print(yellow, ZR_MeasureText::Angle(a.angle), 2.0 * a.x2 - 1 + d.dx, 2.0 * a.y2 - 1 + d.dy);
  }

  // A ROI: the ellipse inscribed in its box, and its statistics below the box's left corner
  // (whichever way it was dragged), kept inside the view.
  for (const ZR_Annotations::Roi& r : annotations.Rois()) {
    const double cx = r.x + r.width / 2.0, cy = r.y + r.height / 2.0;
    Painter::Item& ellipse = overlay.Add(Painter::Shape::kLineLoop, yellow);
    for (int32_t degree = 0; degree < kEllipseVertices; ++degree) {
      const double t = degree * std::numbers::pi / 180.0;
      ellipse.points.push_back({static_cast<float>(cx + r.width / 2.0 * std::cos(t)),
                                static_cast<float>(cy + r.height / 2.0 * std::sin(t))});
    }
    const double left = std::min(r.x, r.x + r.width), bottom = std::min(r.y, r.y + r.height);
    const double textX = std::min(0.4, 2 * left - 1), textY = std::max(-0.9, 2 * bottom - 1.05);
    print(orange, ZR_MeasureText::Range(r.minimum, r.maximum), textX, textY);
    print(orange, ZR_MeasureText::MeanAndDeviation(r.mean, r.deviation), textX, textY - 0.05);
  }
  painter->Paint(overlay);
}
