#pragma once
// The "Options" dialog: edits the one settings model in place (every control writes its field
// at once). When it closes it compares the model with the copy taken when it was shown and
// tells the main window which setting items changed, so that the manager applies exactly
// those. "Cancel" puts the copy back; "Defaults" resets everything and applies it at once.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/ZR_NetworkSettings.h"
#include "settings/ZR_Vis3DSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TZR_NumberEdit;
class TZR_RadioGroup;
class TNetworkSettingsPage;

class TZR_VclSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `live` is the model edited (not owned); `mainWindow` gets the changed-list message.
  TZR_VclSettingsDialog(ZR_Vis3DSettings* live, QWidget* mainWindow);
  ~TZR_VclSettingsDialog() override;

  void SetLive(ZR_Vis3DSettings* live);
  // The items found changed at the last close (or applied by Defaults).
  const std::vector<int32_t>& ChangedItems() const { return m_aChanged; }
  // Puts the model's value of `item` into its control.
  void RefreshItem(int32_t item);
  void SetSkipThresholdRange(int32_t minimum, int32_t maximum);
  // The codes behind the compression list's items 1.. (item 0 "Default" is Cinepak).
  const std::vector<uint32_t>& CompressorCodes();

  // Something was changed through the dialog: the settings are offered for saving at exit.
  std::function<void()> markChanged;
  // The colour dialog; tests put their own answer here.
  std::function<bool(QColor* colour)> askColour;

  // The "Network" page edits the network settings file `path`; when changed values are applied
  // they are checked (the dialog stays open naming what is wrong), written, and handed to
  // `apply` (the receiver starts again with them; false with the reason when it cannot).
  using NetworkApply = std::function<bool(const ZR_NetworkSettings& settings, std::string& error)>;
  void SetNetwork(const std::string& path, NetworkApply apply);
  TNetworkSettingsPage* NetworkPage() const { return m_pNetworkPage; }

  void Apply();
  void Cancel();
  void Defaults();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  void Connect();
  // Every control from the model, as when the dialog is made.
  void LoadAll();
  void ShowColour();
  void ShowCutPlaneEnabling();
  void FillCompressors();
  void PickColour();
  void SendChangedList();
  void LoadNetwork();
  // False (the page showing why) when the changed values cannot be taken.
  bool ApplyNetwork();
  // Runs `write` on the live model unless the controls are being filled from it.
  void Write(const std::function<void(ZR_Vis3DSettings&)>& write);

  ZR_Vis3DSettings* m_pLive;
  std::unique_ptr<ZR_Vis3DSettings> m_pBackup;
  QPointer<QWidget> m_pMainWindow;
  std::vector<int32_t> m_aChanged;
  std::vector<uint32_t> m_aCompressors;
  bool m_bCompressorsListed = false;
  bool m_bLoaded = false;
  int m_nFilling = 0;

  QTabWidget* m_pPages = nullptr;
  TNetworkSettingsPage* m_pNetworkPage = nullptr;
  std::string m_sNetworkFile;
  NetworkApply m_fNetworkApply;
  ZR_NetworkSettings m_oNetworkShown;  // as loaded, to see whether the page changed them
  TZR_RadioGroup* m_pLabels = nullptr;
  QCheckBox* m_pBoundingBox = nullptr;
  QCheckBox* m_pStudyDetails = nullptr;
  QCheckBox* m_pCrosshairs = nullptr;
  QCheckBox* m_pDrawCutPlane = nullptr;
  QPushButton* m_pColour = nullptr;
  QLabel* m_pColourLabel = nullptr;
  QSlider* m_pTransparency = nullptr;
  QSpinBox* m_pTransparencySpin = nullptr;
  QCheckBox* m_pSlab = nullptr;
  QLabel* m_pSlabWidthLabel = nullptr;
  TZR_NumberEdit* m_pSlabWidth = nullptr;
  QSlider* m_pIntQuality = nullptr;
  QSlider* m_pFinalQuality = nullptr;
  QComboBox* m_pRenderer3d = nullptr;
  QComboBox* m_pDownsampling = nullptr;
  QCheckBox* m_pAutoQuality = nullptr;
  TZR_RadioGroup* m_pMprMode = nullptr;
  QSlider* m_pBrightness = nullptr;
  QSlider* m_pContrast = nullptr;
  QSlider* m_pGloss = nullptr;
  QComboBox* m_pCompression = nullptr;
  QSlider* m_pQuality = nullptr;
  QSlider* m_pFrameRate = nullptr;
  QCheckBox* m_pUndo = nullptr;
  QCheckBox* m_pSubset = nullptr;
  QSlider* m_pSkip = nullptr;
  TZR_NumberEdit* m_pSkipEdit = nullptr;
  QSlider* m_pOpacityThreshold = nullptr;
  TZR_NumberEdit* m_pOpacityThresholdEdit = nullptr;
};
