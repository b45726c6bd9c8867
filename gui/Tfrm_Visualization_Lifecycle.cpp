// Bringing the application up and down: creation in its fixed order, the first activation,
// the closing questions and destruction in its fixed order.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QWindow>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cfenv>
#include <cstring>

#include "core/ZR_Log.h"
#include "gui/TFileBrowseDialog.h"
#include "gui/Tfrm_Visualization.h"
#include "gui/ZR_BcCmprGui.h"
#include "output/ZR_SaveInfo.h"
#include "gui/ZR_BcAppGui.h"
#include "gui/ZR_BcMipThresholdDialog.h"
#include "gui/ZR_BcRegionSettingsDialog.h"
#include "gui/ZR_BcProgressBar.h"
#include "gui/ZR_BcRadialsGui.h"
#include "gui/ZR_BcVolumePreviewGui.h"
#include "gui/ZR_HandoverServer.h"
#include "gui/ZR_QtGlContext.h"
#include "gui/ZR_QtRenderPlatform.h"
#include "manager/engine/ZR_Engine.h"
#include "output/ZR_WinMovie.h"
#include "output/ZR_WinSeries.h"
#include "presets/ZR_PresetEditor.h"
#include "gui/ZR_BcPresetEditorGui.h"
#include "gui/TEditor.h"
#include "gui/ZR_BcImageGallery.h"
#include "gui/ZR_BcSettings.h"
#include "settings/ZR_Vis3DSettings.h"

namespace {
constexpr double kMinimumSizeFraction = 0.7;

struct PanelName {
  int32_t index;
  const char* name;
};
constexpr PanelName kPanelNames[] = {
    {ZR_Panel::View3D, "Pnl_MainImage"},        {ZR_Panel::Ortho0, "Pnl_Sagittal"},
    {ZR_Panel::Ortho1, "Pnl_Coronal"},          {ZR_Panel::Ortho2, "Pnl_Transverse"},
    {ZR_Panel::Mpr0, "Pnl_MprSagittal"},        {ZR_Panel::Mpr1, "Pnl_MprCoronal"},
    {ZR_Panel::Mpr2, "Pnl_MprTransverse"},      {ZR_Panel::Mpr3, "Pnl_MprDoubleOblique"},
    {ZR_Panel::MprView3D, "Pnl_MprCutaway"},
};
}  // namespace

void Tfrm_Visualization::CreatePanels(std::initializer_list<int32_t> indices) {
  for (int32_t index : indices) {
    auto* panel = new TPaintPanel(kPanelNames[0].name, index, *m_pGlContext, m_pDrawArea);
    for (const PanelName& n : kPanelNames)
      if (n.index == index) panel->setObjectName(n.name);
    panel->SetViewportTable(m_pViewports.get());
    panel->SetRepaintObserver(m_aRepaintFlags.data(), [this] { ScheduleRepaint(); });
    panel->SetHandlers(
        [this](TPaintPanel& p, TPaintPanel::PointerKind kind, Qt::MouseButton button, int32_t x, int32_t y) {
          PanelPointer(p, kind, button, x, y);
        },
        [this](TPaintPanel& p, int32_t delta, Qt::KeyboardModifiers modifiers) { PanelWheel(p, delta, modifiers); },
        [this](QKeyEvent* event) { KeyDown(event); });
    // The native window exists from now on: the rendering start-up needs it.
    panel->NativeWindow()->create();
    m_pViewports->aSurfaces[index] = panel->Surface();
    m_pAppGui->RegisterPanel(index, panel);
    m_apPanels[static_cast<size_t>(index)] = panel;
  }
}

bool Tfrm_Visualization::FormCreate() {
  if (m_bCreated || m_bStartupFailed) return m_bCreated;
  // 1. Floating-point exceptions stay masked (the drivers' arithmetic relies on it).
  fedisableexcept(FE_ALL_EXCEPT);
  // 2. The viewport table and the application contract with every control under its id.
  m_pViewports = std::make_unique<ZR_ViewportTable>();
  m_pAppGui = std::make_unique<ZR_BcAppGui>(this);
  RegisterControls();
  // 3. The manager.
  m_pManager = m_fMakeEngine(m_pAppGui.get());
  // 4. The log, in the program's folder or, when that is read-only, the user's.
  const bool prepared = m_oPaths.Prepare();
  m_pManager->SetCaptureDir(m_oPaths.CaptureDir());
  m_pManager->OpenLog(m_oPaths.ConfigDir());
  if (m_oPaths.IsRedirected()) ZR_Log::Entry(m_oPaths.LogNote());
  if (!prepared) ZR_Log::Entry("FormCreate(): the user's folders could not all be made under ", m_oPaths.DataDir());
  // 5. The settings.
  m_pSettings = std::make_unique<ZR_BcSettings>(m_oPaths.SettingsFile());
  m_pManager->SetSettings(m_pSettings.get());
  m_pManager->SetSettingsModel(&m_pSettings->Model());
  m_pSettings->AttachWindow(this);
  // 6. The contracts handed over now, then the subset preview's.
  m_pImageGallery = std::make_unique<ZR_BcImageGallery>(this);
  m_pManager->SetImageGallery(m_pImageGallery.get());
  m_pMovieWriter = std::make_unique<ZR_WinMovie>();
  m_pManager->SetMovie(m_pMovieWriter.get());
  m_pSeriesWriter = std::make_unique<ZR_WinSeries>();
  m_pManager->SetSeriesWriter(m_pSeriesWriter.get());
  m_pProgressBar = std::make_unique<ZR_BcProgressBar>(this);
  m_pManager->SetProgressBar(m_pProgressBar.get());
  m_pVolumePreviewGui = std::make_unique<ZR_BcVolumePreviewGui>(this);
  m_pManager->SetVolumePreviewGui(m_pVolumePreviewGui.get());
  // Handed to the manager at the first activation.
  m_pMipThresholdDialog = std::make_unique<ZR_BcMipThresholdDialog>(this, this);
  m_pRegionSettingsDialog = std::make_unique<ZR_BcRegionSettingsDialog>(this);
  m_pGlContext = std::make_unique<ZR_QtGlContext>();
  m_pPlatform = std::make_unique<ZR_QtRenderPlatform>(*m_pGlContext);
  // The radial MIP dialog draws its previews with the shared context; it is handed over at
  // the first activation.
  m_pRadialsGui = std::make_unique<ZR_BcRadialsGui>(*m_pGlContext, this);
  m_pManager->SetRenderPlatform(m_pPlatform.get());
  // 7. Captions and the start-up enabling.
  m_pAppGui->EnableControl(ZR_Ctl::Btn_Subset, false);
  setWindowTitle("Lumetra");
  if (QAction* about = findChild<QAction*>("Mi_About")) about->setText("About Lumetra");
  if (auto* inbox = qobject_cast<QPushButton*>(m_apControls[ZR_Ctl::btn_Inbox].data())) inbox->setText("Import DICOM");
  StartupEnabling();
  m_pDragCutPlane->setChecked(m_pSettings->Model().Renderer().liveCutView);
  // 8. Our cursors.
  m_pAppGui->LoadCursorFiles(QString::fromStdString(m_oPaths.ResourcesDir()));
  // 9. Panels 1, 2, 3 and 0 need their native windows, which need the window's.
  (void)winId();
  CreatePanels({ZR_Panel::Ortho0, ZR_Panel::Ortho1, ZR_Panel::Ortho2, ZR_Panel::View3D});
  auto presetEditorGui = std::make_unique<ZR_BcPresetEditorGui>(this);
  if (TEditor* editor = presetEditorGui->Editor())
    editor->helpRequested = [this] { OpenHelp(ZR_AppPaths::kHelpPresetEditor); };
  m_pPresetEditorGui = std::move(presetEditorGui);
  if (m_pManager->CreatePresetEditor(m_pPresetEditorGui.get()) == VR_OK)
    m_pManager->PresetEditor()->SetBasePath(m_oPaths.PresetBase());
  // 10. Panels 4..8, all hidden.
  CreatePanels({ZR_Panel::Mpr0, ZR_Panel::Mpr1, ZR_Panel::Mpr2, ZR_Panel::Mpr3, ZR_Panel::MprView3D});
  for (const QPointer<TPaintPanel>& panel : m_apPanels)
    if (panel) panel->hide();
  // 11. The engine's start; its failures have been shown by it.
  m_nStartupResult = m_pManager->OnCreate(m_pViewports.get());
  if (m_nStartupResult != VR_OK) {
    m_bStartupFailed = true;
    (void)ConfirmClose();
    return false;
  }
  m_bCreated = true;
  m_pAppGui->EnableMenu(ZR_Menu::Options, false);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize full = screen->availableGeometry().size();
    setMinimumSize(static_cast<int>(kMinimumSizeFraction * full.width()),
                   static_cast<int>(kMinimumSizeFraction * full.height()));
    FitToScreen();
  }
  return true;
}

void Tfrm_Visualization::FormActivate() {
  if (!m_bCreated || m_bActivated || m_bDestroying) return;
  // 1. The drawing size.
  ComputeDrawingSize();
  const qreal ratio = devicePixelRatioF();
  m_pManager->SetOffscreenSize(static_cast<int32_t>(m_nW * ratio), static_cast<int32_t>(m_nH * ratio));
  // 2. Both arrangements, panel 0's view, the MPR screen's panels shown.
  m_bActivated = true;
  m_nScreenShown = ZR_Screen::Mpr;
  ArrangeCurrentScreen();
  m_pManager->SetupPanelView(ZR_Panel::View3D);
  // 3. The image gallery is a window of its own, made with the other contracts.
  // 4. The repaint flags, the radial MIP dialog (whose previews keep their viewport entries
  // up to date from now on), the curved-MPR window, the MIP-threshold and region-settings
  // dialogs.
  m_pManager->SetRepaintFlags(m_aRepaintFlags.data());
  // Full-quality 3D pictures are drawn in parts between the window's events.
  m_pManager->SetStepwiseRefinement(true);
  m_pRefineTimer->start();
  if (m_pRadialsGui) {
    m_pManager->SetRadialsGui(m_pRadialsGui.get());
    for (TPaintPanel* preview : {m_pRadialsGui->Dialog()->StartFrame(), m_pRadialsGui->Dialog()->EndFrame()})
      preview->SetViewportTable(m_pViewports.get());
  }
  CreateCmprWindow();
  m_pManager->SetMipThresholdDialog(m_pMipThresholdDialog.get());
  m_pManager->SetRegionSettingsDialog(m_pRegionSettingsDialog.get());
  ScheduleRepaint();
  if (!m_aFilesAtStart.empty()) {
    std::vector<std::string> files;
    files.swap(m_aFilesAtStart);
    QTimer::singleShot(0, this, [this, files] { (void)ImportFiles(files); });
  }
}

void Tfrm_Visualization::ImportAtStart(const std::vector<std::string>& files) {
  if (files.empty()) return;
  if (m_bActivated)
    QTimer::singleShot(0, this, [this, files] { (void)ImportFiles(files); });
  else
    m_aFilesAtStart = files;
}

bool Tfrm_Visualization::ConfirmClose() {
  // A load runs inside the event that started it: closing now would pull the window from
  // under it. The close request is simply not taken.
  if (m_bImporting || (m_pManager && m_pManager->IsBusy())) return false;
  if (m_pSettings && m_pSettings->IsChanged() && m_pAppGui) {
    const int32_t answer = m_pAppGui->Ask("Save Settings ?", {"Yes", "No", "Cancel"});
    if (answer != 0 && answer != 1 && !m_bStartupFailed) return false;
    if (answer == 0) {
      switch (SaveSettingsAtClose()) {
        case SettingsSave::Saved: QThread::msleep(kSaveSettingsPauseMs); break;
        case SettingsSave::CloseAnyway: return true;
        case SettingsSave::StayOpen: return false;
      }
    }
  }
  // A failed start ends the program whatever the answer.
  if (m_bStartupFailed) return true;
  if (!m_pManager) return true;
  return m_pManager->ConfirmExit(true) != 0;
}

Tfrm_Visualization::SettingsSave Tfrm_Visualization::SaveSettingsAtClose() {
  // The user asked for the settings to be kept: a failure is theirs to decide on, not only
  // the log's.
  while (!m_pSettings->Save()) {
    const std::string reason = std::strerror(errno);
    ZR_Log::Entry("FormClose(): the settings file could not be written: ", m_oPaths.SettingsFile() + ": " + reason);
    const int32_t answer = m_pAppGui->Ask("The settings could not be saved to \"" + m_oPaths.SettingsFile() +
                                              "\" (" + reason + ").\nRetry, or close without saving them?",
                                          {"Retry", "Close anyway"});
    if (answer == 1) return SettingsSave::CloseAnyway;
    if (answer != 0) return SettingsSave::StayOpen;
  }
  m_pSettings->ClearChanged();
  return SettingsSave::Saved;
}

void Tfrm_Visualization::FormDestroy() {
  if (m_bDestroying) return;
  if (m_pRefineTimer) m_pRefineTimer->stop();
  // No study may arrive for a window on its way out.
  m_pHandoverServer.reset();
  if (m_pManager) m_pManager->DropPendingHandover();
  // 1. The panels' surfaces leave the viewport table.
  if (m_pViewports)
    for (ZR_DrawSurface*& surface : m_pViewports->aSurfaces) surface = nullptr;
  // 2. The contracts (those that exist), the application's first. The manager goes last and
  // is told of each one that goes, so that it never holds a pointer to a destroyed object.
  m_pAppGui.reset();
  if (m_pManager) m_pManager->SetImageGallery(nullptr);
  m_pImageGallery.reset();
  m_pPresetEditorGui.reset();
  if (m_pManager) m_pManager->SetProgressBar(nullptr);
  m_pProgressBar.reset();
  if (m_pManager) m_pManager->SetMovie(nullptr);
  m_pMovieWriter.reset();
  if (m_pManager) m_pManager->SetSeriesWriter(nullptr);
  m_pSeriesWriter.reset();
  // The driver goes with its dialog: nothing may reach it once the dialog is gone.
  if (m_pManager) m_pManager->SetRadialsGui(nullptr);
  m_pRadialsGui.reset();
  if (m_pManager) m_pManager->SetMipThresholdDialog(nullptr);
  m_pMipThresholdDialog.reset();
  if (m_pManager) m_pManager->SetRegionSettingsDialog(nullptr);
  m_pRegionSettingsDialog.reset();
  if (m_pManager) {
    m_pManager->SetSettings(nullptr);
    m_pManager->SetSettingsModel(static_cast<ZR_Vis3DSettings*>(nullptr));
  }
  m_pSettings.reset();
  if (m_pManager) (void)m_pManager->SetCmprGui(nullptr);
  m_pCmprGui.reset();
  // 3. The panels in their order, then the subset preview's contract.
  for (int32_t index : {ZR_Panel::Ortho0, ZR_Panel::Ortho1, ZR_Panel::Ortho2, ZR_Panel::View3D, ZR_Panel::Mpr0,
                        ZR_Panel::Mpr1, ZR_Panel::Mpr2, ZR_Panel::Mpr3, ZR_Panel::MprView3D})
    delete m_apPanels[static_cast<size_t>(index)].data();
  if (m_pManager) m_pManager->SetVolumePreviewGui(nullptr);
  m_pVolumePreviewGui.reset();
  // 4. The manager releases its textures and programs: the context must be current, and no
  // panel is left to make it current on.
  if (m_pGlContext && m_pGlContext->IsCreated() && !m_pGlContext->MakeOffscreenCurrent())
    ZR_Log::Entry("FormDestroy(): the rendering context could not be made current for the release");
  // (The engine lets go of this context's entry points as it goes.)
  m_pManager.reset();
  m_pPlatform.reset();
  m_pGlContext.reset();
  m_pViewports.reset();
  // 5.
  m_bDestroying = true;
}

void Tfrm_Visualization::MarkSettingsChanged() {
  if (m_pSettings) m_pSettings->MarkChanged();
}

const ZR_Vis3DSettings* Tfrm_Visualization::Settings() const { return m_pSettings ? &m_pSettings->Model() : nullptr; }

void Tfrm_Visualization::CreateCmprWindow() {
  if (m_pCmprGui || !m_pGlContext || !m_pManager) return;
  m_pCmprGui = std::make_unique<ZR_BcCmprGui>(*m_pGlContext, this);
  TFrm_Cmpr* form = m_pCmprGui->Form();
  TPaintPanel* panel = form->Panel();
  panel->SetViewportTable(m_pViewports.get());
  panel->SetRepaintObserver(m_aRepaintFlags.data(), [this] { ScheduleRepaint(); });
  panel->SetHandlers(
      [this](TPaintPanel& p, TPaintPanel::PointerKind kind, Qt::MouseButton button, int32_t x, int32_t y) {
        // A double click on the window's picture is its own command.
        if (kind == TPaintPanel::DoubleClick) {
          if (m_pManager && !Busy()) (void)m_pManager->CmprCommand(ZR_CmprCommand::DoubleClick, 0, nullptr);
          return;
        }
        PanelPointer(p, kind, button, x, y);
      },
      [](TPaintPanel&, int32_t, Qt::KeyboardModifiers) {}, [this](QKeyEvent* event) { KeyDown(event); });
  form->SetCommandHandler([this](int32_t command, float value, const ZR_SaveInfo* request) {
    if (m_pManager && !Busy()) (void)m_pManager->CmprCommand(command, value, request);
  });
  form->SetCanSave([this] { return m_pManager && m_pManager->ActiveCurvePoints() >= 2; });
  form->SetKeyHandler([this](QKeyEvent* event) { KeyDown(event); });
  form->closeRequested = [this] {
    if (!m_pManager || Busy()) return false;
    m_pManager->SetCurvedMpr(false);
    return true;
  };
  if (m_pViewports) m_pViewports->aSurfaces[ZR_Panel::CurvedMpr] = panel->Surface();
  m_pManager->ReportResult(m_pManager->SetCmprGui(m_pCmprGui.get()));
}
