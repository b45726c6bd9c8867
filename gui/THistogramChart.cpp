/*
 * Paints the histogram bars from a copy of the bins, coloured by the engine's per-bin byte table
 * and the optional subtraction. It then draws whatever overlay the engine sets during this
 * repaint. Each paintEvent clears the overlay state and calls onRepaint, and inside that call the
 * engine uses SetBands, SetWindowMarkers or SetOpacityRamp. m_bPainting makes those setters skip
 * update(), so they do not schedule another repaint. Mouse input goes straight to the onPress,
 * onMove and onRelease handlers.
 */
#include "gui/THistogramChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "presets/ZR_PresetChart.h"
#include "presets/ZR_Subtraction.h"

THistogramChart::THistogramChart(QWidget* parent) : QWidget(parent) {
  setObjectName("Chart_Histogram");
  // The engine reads the chart's size once, when it is made: the size never changes.
  setFixedSize(kWidth, kHeight);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void THistogramChart::SetHistogram(const int32_t* bins, int32_t extent, uint32_t maximum) {
  // A negative extent copies no bins.
  m_aBins.assign(bins, bins + std::max(extent, 0));
  m_nMaximum = maximum;
  m_fPixelsPerBin = ZR_PresetChart::PixelsPerBin(width(), extent);
  update();
}

void THistogramChart::Changed() {
  // Outside painting a change schedules a repaint. During onRepaint it does not need to, because
  // paintEvent reads the new state right after the callback returns.
  if (!m_bPainting) update();
}

void THistogramChart::SetBands(const int32_t edgeX[ZR_PresetEditorGui::kEdgeCount],
                               const ZR_ChartPoint points[ZR_PresetEditorGui::kPointCount]) {
  std::copy_n(edgeX, m_aEdgeX.size(), m_aEdgeX.begin());
  std::copy_n(points, m_aPoints.size(), m_aPoints.begin());
  m_nOverlay = Overlay::Bands;
  Changed();
}

void THistogramChart::SetWindowMarkers(float indexLow, float indexHigh) {
  m_fMarkerLow = indexLow;
  m_fMarkerHigh = indexHigh;
  m_nOverlay = Overlay::Window;
  Changed();
}

void THistogramChart::SetOpacityRamp(int32_t xLow, int32_t yLow, int32_t xHigh, int32_t yHigh) {
  m_aRamp[0] = xLow;
  m_aRamp[1] = yLow;
  m_aRamp[2] = xHigh;
  m_aRamp[3] = yHigh;
  m_bRamp = true;
  m_nOverlay = Overlay::Window;
  Changed();
}

QColor THistogramChart::BinColour(int32_t bin) const {
  // Precedence runs as follows: an out-of-range bin gets the background colour, a bin blanked by
  // the subtraction gets black, and with no colour table every bin is grey.
  if (bin < 0 || bin >= Extent()) return QColor(kBackground);
  if (m_pSubtraction && m_pSubtraction->Blanks(bin)) return Qt::black;
  if (!m_pBinColours) return Qt::gray;
  // Three bytes per bin: bin 2 reads bytes 6, 7 and 8.
  const uint8_t* c = m_pBinColours + 3 * bin;
  return QColor(c[0], c[1], c[2]);
}

void THistogramChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  const int h = height();
  p.fillRect(rect(), QColor(kBackground));
  // Bars: one per bin, at least a pixel wide, over the bin's share of the width.
  const double maximum = std::max<double>(m_nMaximum, 1.0);
  for (int32_t i = 0; i < Extent(); ++i) {
    const int bar = static_cast<int>(std::min(1.0, m_aBins[static_cast<size_t>(i)] / maximum) * h);
    if (bar <= 0) continue;
    const int x0 = static_cast<int>(static_cast<float>(i) * m_fPixelsPerBin);
    // Example with 0.5 pixels per bin: bin 2 spans 1 to 1, widened to 1 to 2, and bin 3 spans 1 to
    // 2. Narrow bins share pixel columns, and the later bin paints over the earlier one.
    const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<float>(i + 1) * m_fPixelsPerBin));
    p.fillRect(x0, h - bar, x1 - x0, bar, BinColour(i));
  }

  // The engine sets the overlay for its mode now.
  m_nOverlay = Overlay::None;
  // The ramp is also cleared, so it is drawn only when the engine sets it again in this repaint.
  m_bRamp = false;
  m_bPainting = true;
  if (onRepaint) onRepaint();
  m_bPainting = false;

  if (m_nOverlay == Overlay::Bands) {
    // Edges dotted and inverting, so that they show on every bar colour.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    for (int32_t x : m_aEdgeX) p.drawLine(x, 0, x, h);
    p.restore();
    QPolygon line;
    // Point y counts up from the chart's bottom, so it is flipped into widget coordinates.
    for (const ZR_ChartPoint& point : m_aPoints) line << QPoint(point.x, h - point.y);
    p.setPen(QPen(Qt::red, 2));
    p.drawPolyline(line);
    // Each point is drawn as a white square of side 2*kReach+1 centred on it.
    for (const ZR_ChartPoint& point : m_aPoints)
      p.fillRect(point.x - ZR_PresetChart::kReach, h - point.y - ZR_PresetChart::kReach,
                 2 * ZR_PresetChart::kReach + 1, 2 * ZR_PresetChart::kReach + 1, Qt::white);
  } else if (m_nOverlay == Overlay::Window) {
    p.setPen(QPen(Qt::red, 1, Qt::DotLine));
    for (float index : {m_fMarkerLow, m_fMarkerHigh}) {
      const int x = ZR_PresetChart::IndexToX(index, m_fPixelsPerBin);
      p.drawLine(x, 0, x, h);
    }
    if (m_bRamp) {
      p.setPen(QPen(Qt::red, 1));
      // The ramp runs from near the bottom left, through the engine's two points, to the top right
      // corner. Unlike the band points, the ramp points are taken as given, without flipping.
      const QPoint ramp[] = {{1, h - 4}, {m_aRamp[0], m_aRamp[1]}, {m_aRamp[2], m_aRamp[3]}, {w, 1}};
      p.drawPolyline(ramp, 4);
    }
  }
}

void THistogramChart::mousePressEvent(QMouseEvent* event) {
  // Only a left press is forwarded. Moves are forwarded with any buttons held and report whether
  // the left one is down, and only a left release is forwarded.
  if (event->button() == Qt::LeftButton && onPress) onPress(event->position().toPoint().x(), event->position().toPoint().y());
}

void THistogramChart::mouseMoveEvent(QMouseEvent* event) {
  if (onMove)
    onMove(event->position().toPoint().x(), event->position().toPoint().y(), event->buttons().testFlag(Qt::LeftButton));
}

void THistogramChart::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onRelease) onRelease();
}
