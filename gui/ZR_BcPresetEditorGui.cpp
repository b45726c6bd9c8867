/*
 * Builds the preset editor window, registers each of its controls in the ZR_BcGui table, and
 * routes the engine's chart, list and number calls to it. The window is owned here: the destructor
 * detaches the engine and deletes it, and every call first checks the guarded pointer. Number
 * setters are bracketed by the window's BeginEngineSet and EndEngineSet, with the control id
 * passed to the closing call.
 */
#include "gui/ZR_BcPresetEditorGui.h"

#include "gui/THistogramChart.h"
#include "gui/TZR_NumberEdit.h"
#include "presets/ZR_PresetEditor.h"

// Static so it can run inside the base initialiser; the main window becomes the editor's parent.
QWidget* ZR_BcPresetEditorGui::MakeEditor(QWidget* mainWindow) { return new TEditor(mainWindow); }

// The base is built first from the new window, so m_pEditor is taken back from Owner() rather than
// kept from MakeEditor.
ZR_BcPresetEditorGui::ZR_BcPresetEditorGui(QWidget* mainWindow)
    : ZR_BcGui(MakeEditor(mainWindow), TEditor::kControlCount, 0),
      m_pEditor(qobject_cast<TEditor*>(Owner())),
      m_pMainWindow(mainWindow) {
  // Controls the window reports as null are skipped, leaving those table slots empty.
  for (int32_t control = 0; control < TEditor::kControlCount; ++control)
    if (QWidget* widget = m_pEditor->Control(control)) RegisterControl(control, widget);
  // The window's own message and question hooks go through this object, so they get the error
  // icon, the shared title, the alternating position and the stay-on-top flag.
  m_pEditor->showMessage = [this](const std::string& text) { ShowMessage(text, ZR_MessageKind::Error); };
  m_pEditor->askYesNo = [this](const std::string& question) { return AskYesNo(question); };
  m_pEditor->hide();
}

ZR_BcPresetEditorGui::~ZR_BcPresetEditorGui() {
  // The engine is detached before deletion, so the window holds no engine pointer while it is
  // destroyed.
  if (m_pEditor) m_pEditor->AttachEngine(nullptr);
  delete m_pEditor.data();
}

void ZR_BcPresetEditorGui::ShowMode(int32_t windowMode) {
  if (m_pEditor) m_pEditor->ShowMode(windowMode);
}

// The band count is ignored. After the chart takes the bins, the five opacity boxes from
// EditOpacity0 on get 0..100, through this class's own setters and so inside the engine-set
// bracket.
void ZR_BcPresetEditorGui::SetHistogram(int32_t, const int32_t* bins, int32_t extent, uint32_t maximum) {
  if (!m_pEditor) return;
  m_pEditor->Chart()->SetHistogram(bins, extent, maximum);
  for (int32_t k = 0; k < 5; ++k) {
    ZR_BcPresetEditorGui::SetNumberMin(ZR_PresetCtl::EditOpacity0 + k, 0);
    ZR_BcPresetEditorGui::SetNumberMax(ZR_PresetCtl::EditOpacity0 + k, 100);
  }
}

void ZR_BcPresetEditorGui::SetBinColours(const uint8_t* rgb) {
  if (m_pEditor) m_pEditor->Chart()->SetBinColours(rgb);
}

void ZR_BcPresetEditorGui::SetBandColours(const uint8_t colours[kBandCount][4]) {
  if (m_pEditor) m_pEditor->SetBandColours(colours);
}

void ZR_BcPresetEditorGui::DrawBands(const int32_t edgeX[kEdgeCount], const ZR_ChartPoint points[kPointCount]) {
  if (m_pEditor) m_pEditor->Chart()->SetBands(edgeX, points);
}

void ZR_BcPresetEditorGui::DrawOpacityRamp(int32_t xLow, int32_t yLow, int32_t xHigh, int32_t yHigh) {
  if (m_pEditor) m_pEditor->Chart()->SetOpacityRamp(xLow, yLow, xHigh, yHigh);
}

void ZR_BcPresetEditorGui::GetChartSize(int32_t& width, int32_t& height) {
  // A fixed size from the chart class, not the widget's current size.
  width = THistogramChart::kWidth;
  height = THistogramChart::kHeight;
}

void ZR_BcPresetEditorGui::GetChartOrigin(int32_t& left, int32_t& top) {
  // Zero when the window is gone; otherwise the chart's position within its parent.
  left = top = 0;
  if (m_pEditor) {
    left = m_pEditor->Chart()->x();
    top = m_pEditor->Chart()->y();
  }
}

void ZR_BcPresetEditorGui::DrawWindowMarkers(float indexLow, float indexHigh) {
  if (m_pEditor) m_pEditor->Chart()->SetWindowMarkers(indexLow, indexHigh);
}

void ZR_BcPresetEditorGui::ApplyBinColours() {
  // Only schedules a repaint of the chart, which then shows colours given earlier to
  // SetBinColours.
  if (m_pEditor) m_pEditor->Chart()->update();
}

void ZR_BcPresetEditorGui::ClearListSelection() {
  if (m_pEditor) m_pEditor->ClearListSelection();
}

void ZR_BcPresetEditorGui::SetListDirectories(const std::string& presetDir, const std::string& userDir) {
  if (m_pEditor) m_pEditor->SetListDirectories(presetDir, userDir);
}

void ZR_BcPresetEditorGui::StoreBasePath(const std::string& path) {
  if (m_pEditor) m_pEditor->StoreBasePath(path);
}

void ZR_BcPresetEditorGui::SetChecked(int32_t control, bool checked) { ZR_BcGui::SetChecked(control, checked); }

void ZR_BcPresetEditorGui::SetNumberMin(int32_t control, int32_t value) {
  if (!m_pEditor) return;
  m_pEditor->BeginEngineSet();
  ZR_BcGui::SetNumberMin(control, value);
  m_pEditor->EndEngineSet(control);
}

void ZR_BcPresetEditorGui::SetNumberMax(int32_t control, int32_t value) {
  if (!m_pEditor) return;
  m_pEditor->BeginEngineSet();
  ZR_BcGui::SetNumberMax(control, value);
  m_pEditor->EndEngineSet(control);
}

void ZR_BcPresetEditorGui::SetNumberValue(int32_t control, float value) {
  if (!m_pEditor) return;
  m_pEditor->BeginEngineSet();
  ZR_BcGui::SetNumberValue(control, value);
  m_pEditor->EndEngineSet(control);
}

// Forwarded to the base without the engine-set bracket the number setters use.
void ZR_BcPresetEditorGui::EnableControl(int32_t control, bool on) { ZR_BcGui::EnableControl(control, on); }
void ZR_BcPresetEditorGui::ShowControl(int32_t control, bool visible) { ZR_BcGui::ShowControl(control, visible); }

void ZR_BcPresetEditorGui::ShowEditor(bool show) {
  if (!m_pEditor) return;
  if (!show) {
    m_pEditor->hide();
    return;
  }
  // Showing also raises and activates the window, bringing it in front of the main window.
  m_pEditor->show();
  m_pEditor->raise();
  m_pEditor->activateWindow();
}

// Unlike ShowEditor(false), this also asks an attached engine to redraw after hiding.
void ZR_BcPresetEditorGui::CloseEditor() {
  if (!m_pEditor) return;
  m_pEditor->hide();
  if (ZR_PresetEditor* engine = m_pEditor->Engine()) engine->RequestRedraw();
}

void ZR_BcPresetEditorGui::AttachEngine(ZR_PresetEditor* engine) {
  if (m_pEditor) m_pEditor->AttachEngine(engine);
}

bool ZR_BcPresetEditorGui::IsVisible() { return m_pEditor && m_pEditor->isVisible(); }
