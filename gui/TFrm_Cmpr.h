#pragma once
// The "Curved MPR" window: the image panel (panel 9) beside its controls. It enables its
// controls itself (section controls only with "Sections along Curve", the gap only "At
// Intervals", the cine group only in "Cine Mode") and reports every control as a
// curved-MPR command with its value.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "gui/TPaintPanel.h"

class QAbstractButton;
class QGroupBox;
class QKeyEvent;
class QLabel;
class TZR_NumberEdit;
class TZR_RadioGroup;
class ZR_QtGlContext;
struct ZR_SaveInfo;

class TFrm_Cmpr : public QWidget {
  Q_OBJECT
 public:
  using CommandHandler = std::function<void(int32_t command, float value, const ZR_SaveInfo* request)>;
  // Asks for the file of a save: true with the name and the filter's index (1 DICOM RGB,
  // 2 JPEG, 3 BMP), false when cancelled. The default opens a save dialog.
  using SaveNameProvider = std::function<bool(std::string& file, int32_t& filter)>;

  TFrm_Cmpr(ZR_QtGlContext& context, QWidget* parent);

  TPaintPanel* Panel() const { return m_pPanel; }
  // Asked when the user closes the window (its close box): false keeps it open. The window
  // closing ends the pane's curve mode, as the "Curved MPR" button does.
  std::function<bool()> closeRequested;
  void SetCommandHandler(CommandHandler handler) { m_fCommand = std::move(handler); }
  void SetSaveNameProvider(SaveNameProvider provider) { m_fSaveName = std::move(provider); }
  // Whether the curve has enough points for a save (the window sends nothing otherwise).
  void SetCanSave(std::function<bool()> canSave) { m_fCanSave = std::move(canSave); }
  // The window's keys (Esc, Delete) go where the main window's go.
  void SetKeyHandler(std::function<void(QKeyEvent*)> handler) { m_fKey = std::move(handler); }

  void ShowCine(bool cine);
  void ShowCurveView(bool curveView);
  void ShowSectionSize(float millimetres);
  void ShowGap(float millimetres);
  void ShowSectionType(int32_t type);

  // The save mode of a filter index (1 DICOM RGB, 2 JPEG, 3 BMP), -1 for another.
  static int32_t ModeOfFilter(int32_t filter);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Send(int32_t command, float value = 0, const ZR_SaveInfo* request = nullptr);
  void UpdateEnabling();
  void Save();

  TPaintPanel* m_pPanel = nullptr;
  QAbstractButton* m_pCurveMode = nullptr;
  QAbstractButton* m_pSectionMode = nullptr;
  QAbstractButton* m_pThumbs = nullptr;
  QAbstractButton* m_pCine = nullptr;
  QGroupBox* m_pCineGroup = nullptr;
  TZR_NumberEdit* m_pSize = nullptr;
  TZR_NumberEdit* m_pGap = nullptr;
  QLabel* m_pSizeLabel = nullptr;
  QLabel* m_pGapLabel = nullptr;
  TZR_RadioGroup* m_pType = nullptr;
  QAbstractButton* m_pSave = nullptr;
  CommandHandler m_fCommand;
  SaveNameProvider m_fSaveName;
  std::function<bool()> m_fCanSave;
  std::function<void(QKeyEvent*)> m_fKey;
};
