#pragma once
// The preset editor's histogram chart: one bar per histogram bin in the colour the transfer
// function gives that bin (black inside an active subtraction range), and over it what the
// engine asks for when the chart repaints: the band edges, the control points and their
// polyline (band mode), or the grey window's markers and the opacity ramp (window mode).
// Pointer presses, moves and releases go to the handlers the editor window sets.

#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "presets/ZR_PresetEditorGui.h"
#include "presets/ZR_WindowlessPresetEditorGui.h"

class ZR_Subtraction;

class THistogramChart : public QWidget {
  Q_OBJECT
 public:
  // The size the command-line tool's windowless editor reports too: the same study gets the
  // same transfer function with and without the window.
  static constexpr int kWidth = ZR_WindowlessPresetEditorGui::kChartWidth;
  static constexpr int kHeight = ZR_WindowlessPresetEditorGui::kChartHeight;
  static constexpr QRgb kBackground = 0x363636;

  explicit THistogramChart(QWidget* parent = nullptr);

  // The bins (extent of them) on a vertical axis up to `maximum`.
  void SetHistogram(const int32_t* bins, int32_t extent, uint32_t maximum);
  // Three bytes per bin, valid while the engine lives.
  void SetBinColours(const uint8_t* rgb) { m_pBinColours = rgb; }
  void SetSubtraction(const ZR_Subtraction* subtraction) { m_pSubtraction = subtraction; }
  float PixelsPerBin() const { return m_fPixelsPerBin; }
  int32_t Extent() const { return static_cast<int32_t>(m_aBins.size()); }
  const std::vector<int32_t>& Bins() const { return m_aBins; }

  // The overlay, set while the chart repaints (or any time: the chart then repaints).
  void SetBands(const int32_t edgeX[ZR_PresetEditorGui::kEdgeCount],
                const ZR_ChartPoint points[ZR_PresetEditorGui::kPointCount]);
  void SetWindowMarkers(float indexLow, float indexHigh);
  void SetOpacityRamp(int32_t xLow, int32_t yLow, int32_t xHigh, int32_t yHigh);
  const std::array<int32_t, ZR_PresetEditorGui::kEdgeCount>& EdgeX() const { return m_aEdgeX; }
  const std::array<ZR_ChartPoint, ZR_PresetEditorGui::kPointCount>& Points() const { return m_aPoints; }
  // The colour the chart gives bin `bin` (the subtraction applied).
  QColor BinColour(int32_t bin) const;

  // Called at every repaint before the overlay is drawn: the engine sets the overlay then.
  std::function<void()> onRepaint;
  std::function<void(int x, int y)> onPress;
  std::function<void(int x, int y, bool leftDown)> onMove;
  std::function<void()> onRelease;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Overlay { None, Bands, Window };
  void Changed();

  std::vector<int32_t> m_aBins;
  uint32_t m_nMaximum = 0;
  float m_fPixelsPerBin = 1.0f;
  const uint8_t* m_pBinColours = nullptr;
  const ZR_Subtraction* m_pSubtraction = nullptr;
  bool m_bPainting = false;
  Overlay m_nOverlay = Overlay::None;
  std::array<int32_t, ZR_PresetEditorGui::kEdgeCount> m_aEdgeX{};
  std::array<ZR_ChartPoint, ZR_PresetEditorGui::kPointCount> m_aPoints{};
  float m_fMarkerLow = 0.0f, m_fMarkerHigh = 0.0f;
  bool m_bRamp = false;
  int32_t m_aRamp[4] = {};
};
