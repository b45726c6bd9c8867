#pragma once
// The "Preset Editor" window: the histogram chart, the window-mode panel (Threshold, the grey
// and opacity windows) or the band-mode panel (the five opacities, the band colours and the
// four band edges), the lists of factory ("Preset") and user ("User-Defined") presets with
// Default, Save, Delete and Close, and "Tools" -> "Subtraction". It shows what the preset
// engine sends and reports the user's actions to it; the engine does the rest.

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "presets/ZR_PresetChart.h"
#include "presets/ZR_Subtraction.h"
#include "gui/TSubtractDialog.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class THistogramChart;
class TZR_NumberEdit;
class ZR_PresetEditor;

class TEditor : public QDialog {
  Q_OBJECT
 public:
  static constexpr int32_t kControlCount = 29;

  explicit TEditor(QWidget* owner);
  ~TEditor() override;

  // --- What the engine's contract does here --------------------------------------------------
  void AttachEngine(ZR_PresetEditor* engine) { m_pEngine = engine; }
  ZR_PresetEditor* Engine() const { return m_pEngine; }
  void ShowMode(int32_t windowMode);
  void SetListDirectories(const std::string& presetDir, const std::string& userDir);
  void StoreBasePath(const std::string& path) { m_sBasePath = path; }
  void ClearListSelection();
  void SetBandColours(const uint8_t colours[5][4]);
  // Numbers the engine puts into a box are not the user's typing.
  void BeginEngineSet() { ++m_nEngineSets; }
  void EndEngineSet(int32_t control);

  // --- Parts, for the contract and the tests --------------------------------------------------
  THistogramChart* Chart() const { return m_pChart; }
  QWidget* Control(int32_t control) const;
  TZR_NumberEdit* NumberBox(int32_t control) const;
  QListWidget* PresetList() const { return m_pPresetList; }
  QListWidget* UserList() const { return m_pUserList; }
  QPushButton* DefaultButton() const { return m_pDefault; }
  QPushButton* SaveButton() const { return m_pSave; }
  QPushButton* DeleteButton() const { return m_pDelete; }
  QPushButton* CloseButton() const { return m_pClose; }
  QPushButton* ColourCircle(int32_t band) const { return m_apCircles[static_cast<size_t>(band)]; }
  QAction* SubtractionItem() const { return m_pSubtractionItem; }
  TSubtractDialog* SubtractDialog() const { return m_pSubtractDialog; }
  const ZR_Subtraction& Subtraction() const { return m_oSubtraction; }
  const ZR_PresetChart::Hit& Grabbed() const { return m_oGrabbed; }
  int32_t Mode() const { return m_nMode; }
  const std::string& PresetDirectory() const { return m_sPresetDir; }
  const std::string& UserDirectory() const { return m_sUserDir; }

  // Messages and questions go through the contract (message box, continue/cancel question).
  std::function<void(const std::string&)> showMessage;
  std::function<bool(const std::string&)> askYesNo;
  // The colour dialog; tests put their own answer here.
  std::function<bool(QColor* colour)> askColour;
  // Called when "Close" hid the window.
  std::function<void()> onClosed;
  // F1: the help page's section on presets.
  std::function<void()> helpRequested;

  // The user's actions (the buttons call these too).
  void Save();
  void Delete();
  void Default();
  void CloseWindow();
  void OpenSubtraction();

 protected:
  // Enter finishes the box being typed into and presses no button; Escape is "Close"; F1
  // asks for help.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Refresh();
  void LoadEntry(bool fromUserList);
  void ChartPress(int x, int y);
  void ChartMove(int x, int y, bool leftDown);
  void ChartRelease();
  void BoxFinished(int32_t control);
  void PickColour(int32_t band);
  void Send(int32_t kind, int32_t a = 0, int32_t b = 0);

  ZR_PresetEditor* m_pEngine = nullptr;
  int32_t m_nMode = 1;
  std::string m_sBasePath;
  std::string m_sPresetDir;
  std::string m_sUserDir;
  THistogramChart* m_pChart = nullptr;
  QWidget* m_pWindowPanel = nullptr;
  QWidget* m_pBandPanel = nullptr;
  QCheckBox* m_pThreshold = nullptr;
  std::array<TZR_NumberEdit*, kControlCount> m_apBoxes{};
  std::array<bool, kControlCount> m_aTyped{};
  std::array<int32_t, kControlCount> m_aAccepted{};
  std::array<QString, kControlCount> m_aTypedText{};
  std::array<QPushButton*, 5> m_apCircles{};
  QLabel* m_pPresetLabel = nullptr;
  QListWidget* m_pPresetList = nullptr;
  QListWidget* m_pUserList = nullptr;
  QPushButton* m_pDefault = nullptr;
  QPushButton* m_pSave = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pClose = nullptr;
  QAction* m_pSubtractionItem = nullptr;
  ZR_Subtraction m_oSubtraction;
  QPointer<TSubtractDialog> m_pSubtractDialog;
  ZR_PresetChart::Hit m_oGrabbed;
  int m_nEngineSets = 0;
};
