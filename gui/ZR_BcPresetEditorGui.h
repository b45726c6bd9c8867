#pragma once
// The preset editor's contract over its window (TEditor, which it creates and deletes): the
// engine's drawing, list and number slots reach the window's chart, lists and boxes, the
// numbered widget operations go through ZR_BcGui's table of the window's 29 controls.

#include <QPointer>

#include "gui/TEditor.h"
#include "gui/ZR_BcGui.h"
#include "presets/ZR_PresetEditorGui.h"

class ZR_BcPresetEditorGui : public ZR_PresetEditorGui, public ZR_BcGui {
 public:
  explicit ZR_BcPresetEditorGui(QWidget* mainWindow);
  ~ZR_BcPresetEditorGui() override;

  TEditor* Editor() const { return m_pEditor; }

  void ShowMode(int32_t windowMode) override;
  void SetHistogram(int32_t bandCount, const int32_t* bins, int32_t extent, uint32_t maximum) override;
  void SetBinColours(const uint8_t* rgb) override;
  void SetBandColours(const uint8_t colours[kBandCount][4]) override;
  void DrawBands(const int32_t edgeX[kEdgeCount], const ZR_ChartPoint points[kPointCount]) override;
  void DrawOpacityRamp(int32_t xLow, int32_t yLow, int32_t xHigh, int32_t yHigh) override;
  void GetChartSize(int32_t& width, int32_t& height) override;
  void GetChartOrigin(int32_t& left, int32_t& top) override;
  void DrawWindowMarkers(float indexLow, float indexHigh) override;
  void ApplyBinColours() override;
  void ClearListSelection() override;
  void SetListDirectories(const std::string& presetDir, const std::string& userDir) override;
  void StoreBasePath(const std::string& path) override;
  // The engine unchecks Threshold during a reset: the box follows (no event comes back).
  void SetChecked(int32_t control, bool checked) override;
  void SetNumberMin(int32_t control, int32_t value) override;
  void SetNumberMax(int32_t control, int32_t value) override;
  void SetNumberValue(int32_t control, float value) override;
  void EnableControl(int32_t control, bool on) override;
  void ShowControl(int32_t control, bool visible) override;
  void ShowEditor(bool show) override;
  void CloseEditor() override;
  void AttachEngine(ZR_PresetEditor* engine) override;
  bool IsVisible() override;

 private:
  static QWidget* MakeEditor(QWidget* mainWindow);

  QPointer<TEditor> m_pEditor;
  QPointer<QWidget> m_pMainWindow;
};
