// What every control, menu item and panel event of the main window calls. Numbered commands
// go to the manager's Command entry, whose number is the sending control's id; the others call
// the manager's operation, or a dialog of the window's own, directly.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <cmath>
#include <cstring>

#include "core/ZR_Keys.h"
#include "core/ZR_Vocabulary.h"
#include "gui/TAboutDialog.h"
#include "gui/TFileBrowseDialog.h"
#include "gui/THelpWindow.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_RadioGroup.h"
#include "gui/Tfrm_Visualization.h"
#include "gui/ZR_BcMipThresholdDialog.h"
#include "gui/ZR_BcAppGui.h"
#include "manager/engine/ZR_Engine.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_SaveInfo.h"
#include "output/ZR_SeriesFiles.h"
#include "presets/ZR_PresetEditorGui.h"
#include "gui/ZR_BcSettings.h"

namespace {
// Sent when the fly-through page becomes active; it has no control of its own.
constexpr int32_t kFlyThruPageCommand = 5;
// How far a right click may move and still open the pop-up menu, in device pixels.
constexpr int kClickSlop = 4;

// qobject_cast gives null for a null control or one of another type, so every caller tests the
// result before connecting or using it.
template <typename T>
T* As(QWidget* control) {
  return qobject_cast<T*>(control);
}
}  // namespace

// True while this window's own load or subset command is running, or while the manager reports
// work in progress. With no manager, only the window's flag counts.
bool Tfrm_Visualization::Busy() const { return m_bImporting || (m_pManager && m_pManager->IsBusy()); }

// Sends a command with no payload. Every Send helper does nothing when no manager is attached.
void Tfrm_Visualization::Send(int32_t command) {
  if (m_pManager) m_pManager->Command(command, nullptr);
}
// The flag travels as one byte, 1 or 0, behind a pointer to a local. The pointer is valid only for
// the length of the Command call.
void Tfrm_Visualization::SendByte(int32_t command, bool value) {
  const uint8_t byte = value ? 1 : 0;
  if (m_pManager) m_pManager->Command(command, &byte);
}
// The payload pointer addresses this function's copy of the value, so the manager must read it
// during the call.
void Tfrm_Visualization::SendInt(int32_t command, int32_t value) {
  if (m_pManager) m_pManager->Command(command, &value);
}
void Tfrm_Visualization::SendFloat(int32_t command, float value) {
  if (m_pManager) m_pManager->Command(command, &value);
}

// Wires each control, menu item and tab change to its handler. Each call adds another set of Qt
// connections, so a second call would run every handler twice per click. Controls missing from the
// table, or of an unexpected type, are skipped.
void Tfrm_Visualization::ConnectControls() {
  // The control's id is its index in the control table; the same id is usually also the command
  // number that gets sent.
  auto control = [this](int32_t id) { return m_apControls[static_cast<size_t>(id)].data(); };
  // A handler may take the clicked signal's checked flag or take nothing; Qt drops the argument a
  // handler does not accept.
  auto onClick = [&](int32_t id, auto&& handler) {
    if (auto* button = As<QAbstractButton>(control(id))) connect(button, &QAbstractButton::clicked, this, handler);
  };
  // A button of an exclusive group sends its command when it is pressed.
  auto onPress = [&](int32_t id, int32_t command) { onClick(id, [this, command] { Send(command); }); };
  // Choosing any of these tools first releases the seed button, so the seed tool's button is not
  // left down beside the new tool.
  auto tool = [&](int32_t id, ZR_Tool3d tool3d) {
    onClick(id, [this, tool3d] {
      m_pAppGui->SetButtonDown(ZR_Ctl::SBtn_ZapSeed, false);
      if (m_pManager) m_pManager->Select3dTool(tool3d);
    });
  };

  // Main buttons.
  onClick(ZR_Ctl::btn_Inbox, [this] { (void)ImportDicom(); });
  // The flag is raised around the command so Busy() is true while it runs; a second click arriving
  // during it returns at the guard. The title is refreshed afterwards because the study in view
  // may have changed.
  onClick(ZR_Ctl::Btn_Subset, [this] {
    if (Busy()) return;
    m_bImporting = true;
    Send(ZR_Ctl::Btn_Subset);
    m_bImporting = false;
    UpdateTitle();
  });
  onClick(ZR_Ctl::sbtn_3D, [this] { On3dScreen(); });
  onClick(ZR_Ctl::sbtn_MPR, [this] { OnMprScreen(); });

  // The 3D screen.
  connect(m_pGvr, &QAbstractButton::clicked, this, [this] { OnRenderMode(ZR_RenderMode::Grayscale); });
  // Each of the three render buttons also changes which 3D controls are visible, through
  // OnRenderMode.
  connect(m_pCvr, &QAbstractButton::clicked, this, [this] { OnRenderMode(ZR_RenderMode::Colour); });
  connect(m_pMip, &QAbstractButton::clicked, this, [this] { OnRenderMode(ZR_RenderMode::Mip); });
  using T = ZR_Tool3d;
  // Each volume-rendering button and its surface-rendering twin select the same tool. For example,
  // SBtn_Zoom and SBtn_SsdZoom both select Zoom.
  for (auto [id, t] : {std::pair{ZR_Ctl::SBtn_Rotate, T::Rotate}, {ZR_Ctl::SBtn_SsdRotate, T::Rotate},
                       {ZR_Ctl::SBtn_Zoom, T::Zoom}, {ZR_Ctl::SBtn_SsdZoom, T::Zoom}, {ZR_Ctl::SBtn_Pan, T::Pan},
                       {ZR_Ctl::SBtn_SsdPan, T::Pan}, {ZR_Ctl::SBtn_Wl, T::WindowLevel},
                       {ZR_Ctl::SBtn_OpacityWl, T::OpacityWindowLevel}, {ZR_Ctl::SBtn_CutPlane, T::CutPlane},
                       {ZR_Ctl::SBtn_Roi, T::Roi}})
    tool(id, t);
  // Only pressing the seed button selects the seed tool. Releasing it sends nothing, so the
  // manager keeps whatever tool it had.
  onClick(ZR_Ctl::SBtn_ZapSeed, [this](bool down) {
    if (down && m_pManager) m_pManager->Select3dTool(ZR_Tool3d::Seed);
  });
  onClick(ZR_Ctl::SBtn_CutView, [this](bool down) { OnCutView(down); });
  // A full-quality render is not started while a load or other work is running.
  onClick(ZR_Ctl::Btn_FinalRender, [this] {
    if (m_pManager && !Busy()) m_pManager->RenderFullQuality();
  });
  // The checkbox sends its own id as the command, with the new state as a byte.
  if (auto* shading = As<QCheckBox>(control(ZR_Ctl::chk_ShadedVR)))
    connect(shading, &QCheckBox::clicked, this, [this](bool on) { SendByte(ZR_Ctl::chk_ShadedVR, on); });
  onClick(ZR_Ctl::Sbtn_Voi, [this](bool down) { SendByte(ZR_Ctl::Sbtn_Voi, down); });
  // The position and size buttons send their own ids as commands whenever they are pressed,
  // whatever their state.
  onPress(ZR_Ctl::Sbtn_VoiPos, ZR_Ctl::Sbtn_VoiPos);
  onPress(ZR_Ctl::Sbtn_VoiSize, ZR_Ctl::Sbtn_VoiSize);
  // The volume and MPR preset buttons open the same preset editor.
  for (int32_t id : {ZR_Ctl::Btn_Presets, ZR_Ctl::Btn_MprPresets})
    onClick(id, [this] {
      if (m_pPresetEditorGui) m_pPresetEditorGui->ShowEditor(true);
    });
  // The id is captured by value so that OnMovie receives the very button that was pressed.
  for (int32_t id : {ZR_Ctl::SBtn_Movie, ZR_Ctl::SBtn_SsdMovie})
    onClick(id, [this, id] { OnMovie(As<QAbstractButton>(m_apControls[static_cast<size_t>(id)])); });
  // The fly-through movie button is a member of the window rather than a table entry, so it is
  // wired separately.
  connect(m_pFtMovie, &QAbstractButton::clicked, this, [this] { OnMovie(m_pFtMovie); });
  // The three snapshot buttons pass their checked state. A press while busy changes the button but
  // not the manager's mode.
  for (int32_t id : {ZR_Ctl::SBtn_SnapShot, ZR_Ctl::SBtn_MprSnap, ZR_Ctl::SBtn_SsdSnap})
    onClick(id, [this](bool down) {
      if (m_pManager && !Busy()) m_pManager->SetSnapshotMode(down);
    });
  connect(m_pFtSnap, &QAbstractButton::clicked, this, [this](bool down) {
    if (m_pManager && !Busy()) m_pManager->SetSnapshotMode(down);
  });
  for (int32_t id : {ZR_Ctl::Btn_Ortho, ZR_Ctl::Btn_SsdOrtho})
    onClick(id, [this] {
      if (m_pManager && !Busy()) m_pManager->AlignToAxes();
    });
  for (int32_t id : {ZR_Ctl::Btn_ResetVolume, ZR_Ctl::Btn_SsdReset})
    onClick(id, [this] {
      if (m_pManager && !Busy()) m_pManager->ResetView();
    });
  onClick(ZR_Ctl::Btn_DoRadialMIP, [this] {
    if (m_pManager && !Busy()) m_pManager->StartRadialSeries();
  });
  onClick(ZR_Ctl::Btn_Undo, [this] {
    if (m_pManager && !Busy()) m_pManager->UndoSculpt();
  });
  onClick(ZR_Ctl::Btn_RegionSelectSettings, [this] {
    if (m_pManager && !Busy()) m_pManager->OpenRegionSettings();
  });
  onClick(ZR_Ctl::Btn_MipThreshold, [this] {
    if (m_pMipThresholdDialog && !Busy()) m_pMipThresholdDialog->Show();
  });
  // "Snaps" and "Remove selected region" have no action.
  connect(m_pPages, &QTabWidget::currentChanged, this, [this](int page) {
    // Page 0 is the 3D screen. The fly-through page has no control of its own, so it sends a fixed
    // command instead. Any other page sends nothing.
    if (page == 0)
      On3dScreen();
    else if (page == m_nFlyThruPage)
      Send(kFlyThruPageCommand);
  });

  // The MPR screen.
  for (auto [id, command] : {std::pair{ZR_Ctl::SBtn_MprWl, ZR_Ctl::SBtn_MprWl}, {ZR_Ctl::Sbtn_Rot, ZR_Ctl::Sbtn_Rot},
                             {ZR_Ctl::Sbtn_MprZoom, ZR_Ctl::Sbtn_MprZoom}, {ZR_Ctl::Sbtn_MprPan, ZR_Ctl::Sbtn_MprPan},
                             {ZR_Ctl::Sbtn_ColourMpr, ZR_Ctl::Sbtn_ColourMpr},
                             {ZR_Ctl::Sbtn_GrayMpr, ZR_Ctl::Sbtn_GrayMpr}, {ZR_Ctl::Sbtn_Single, ZR_Ctl::Sbtn_Single},
                             {ZR_Ctl::Sbtn_Multi, ZR_Ctl::Sbtn_Multi}, {ZR_Ctl::Sbtn_Slab, ZR_Ctl::Sbtn_Slab},
                             {ZR_Ctl::Btn_MultiPreview, ZR_Ctl::Btn_MultiPreview},
                             {ZR_Ctl::Btn_MultiStore, ZR_Ctl::Btn_MultiStore}})
    onPress(id, command);
  // The crosshair button sends its checked state as a byte.
  onClick(ZR_Ctl::Sbtn_MprXhair, [this](bool down) { SendByte(ZR_Ctl::Sbtn_MprXhair, down); });
  if (auto* slices = As<TZR_NumberEdit>(control(ZR_Ctl::Ed_Slices)))
    connect(slices, &TZR_NumberEdit::editingFinished, this, [this, slices] {
      // The number is cut toward zero before sending. For example, 12.7 sends 12 and -1.5 sends
      // -1. Only a finished edit sends; each keystroke does not.
      SendInt(ZR_Ctl::Ed_Slices, static_cast<int32_t>(std::trunc(slices->value())));
    });
  // Thickness and slab size each send their value as a float, with the edit's own id as the
  // command.
  for (int32_t id : {ZR_Ctl::Ed_Thickness, ZR_Ctl::Ed_SlabSize})
    if (auto* edit = As<TZR_NumberEdit>(control(id)))
      connect(edit, &TZR_NumberEdit::editingFinished, this,
              [this, edit, id] { SendFloat(id, static_cast<float>(edit->value())); });
  // The radio group sends the index of the chosen item. The slab menu items below send 0 to 2
  // under the same command.
  if (auto* slab = As<TZR_RadioGroup>(control(ZR_Ctl::Rg_SlabMode)))
    connect(slab, &TZR_RadioGroup::itemChosen, this, [this](int index) { SendInt(ZR_Ctl::Rg_SlabMode, index); });
  onClick(ZR_Ctl::Btn_MultiSave, [this] { OnMultiSave(); });
  onClick(ZR_Ctl::ToolBtn_Measures, [this] { OnMeasures(); });
  onClick(ZR_Ctl::Btn_Reset, [this] {
    if (m_pManager && !Busy()) m_pManager->ResetMpr();
  });
  // Cutaway and cut-plane dragging pass their state directly to the manager, even while it is
  // busy.
  if (auto* cutaway = As<QCheckBox>(control(ZR_Ctl::cb_Cutaway)))
    connect(cutaway, &QCheckBox::clicked, this, [this](bool on) {
      if (m_pManager) m_pManager->SetCutaway(on);
    });
  connect(m_pDragCutPlane, &QCheckBox::clicked, this, [this](bool on) {
    if (m_pManager) m_pManager->SetCutPlaneDrag(on);
  });
  if (auto* curve = As<QAbstractButton>(control(ZR_Ctl::Sbtn_Curve)))
    connect(curve, &QAbstractButton::clicked, this, [this](bool on) {
      if (m_pManager && !Busy()) m_pManager->SetCurvedMpr(on);
    });

  // Menus.
  auto item = [this](const char* name) { return findChild<QAction*>(name); };
  // findChild returns null for an unknown name, and Qt then refuses the connection with a warning,
  // so that menu item stays inert.
  connect(item("Mi_Exit"), &QAction::triggered, this, [this] { close(); });
  connect(item("Mi_Contents"), &QAction::triggered, this, [this] { OpenHelp(); });
  connect(item("Mi_About"), &QAction::triggered, this, [this] { ShowAbout(); });
  connect(item("Mi_Settings"), &QAction::triggered, this, [this] {
    if (m_pSettings && !Busy()) m_pSettings->Show();
  });
  // The manager is told before the MPR pop-up shows, whether or not it is busy.
  connect(m_pMprPopup, &QMenu::aboutToShow, this, [this] {
    if (m_pManager) m_pManager->MprPopupCommand(ZR_Menu::PopupOpening);
  });
  // The quick-window range is inclusive at both ends. Each item's id is its index in the menu
  // table and is also the value passed to MprPopupCommand.
  for (int32_t id = ZR_Menu::Mi_QuickWindow0; id <= ZR_Menu::Mi_QuickWindowLast; ++id)
    connect(m_apMenus[static_cast<size_t>(id)].data(), &QAction::triggered, this, [this, id] {
      if (m_pManager && !Busy()) m_pManager->MprPopupCommand(id);
    });
  // These four items reach the manager even while it is busy, unlike the quick-window items above.
  for (int32_t id : {ZR_Menu::Mi_LockActiveView, ZR_Menu::Mi_MprRot3D, ZR_Menu::Mi_MprRotH, ZR_Menu::Mi_MprRotV})
    connect(m_apMenus[static_cast<size_t>(id)].data(), &QAction::triggered, this, [this, id] {
      if (m_pManager) m_pManager->MprPopupCommand(id);
    });
  // Choosing window/level from the menu also presses the matching toolbar button, so the two stay
  // in step.
  connect(m_apMenus[ZR_Menu::Mi_MprWL].data(), &QAction::triggered, this, [this] {
    m_pAppGui->SetButtonDown(ZR_Ctl::SBtn_MprWl, true);
    if (m_pManager) m_pManager->MprPopupCommand(ZR_Menu::Mi_MprWL);
  });
  // Each layout item is paired with the toolbar button command that selects the same layout.
  for (auto [menu, command] : {std::pair{ZR_Menu::Mi_MPR_Slice, ZR_Ctl::Sbtn_Single},
                               {ZR_Menu::Mi_MultiMPRSeries, ZR_Ctl::Sbtn_Multi}, {ZR_Menu::Mi_MPR_Slab, ZR_Ctl::Sbtn_Slab}})
    connect(m_apMenus[static_cast<size_t>(menu)].data(), &QAction::triggered, this,
            [this, menu, command] { OnMprPopupLayout(menu, command); });
  // The values 0, 1 and 2 are the same indexes the slab-mode radio group sends.
  for (auto [menu, value] : {std::pair{ZR_Menu::Mi_MPVR, 0}, {ZR_Menu::Mi_MIP, 1}, {ZR_Menu::Mi_MinIP, 2}})
    connect(m_apMenus[static_cast<size_t>(menu)].data(), &QAction::triggered, this,
            [this, menu, value] { OnMprPopupSlab(menu, value); });
  connect(m_apMenus[ZR_Menu::Mi_PreviewMPRSeries].data(), &QAction::triggered, this,
          [this] { Send(ZR_Ctl::Btn_MultiPreview); });
  // Each measure item's data holds its integer tag, which OnMeasureItem receives.
  for (QAction* measure : m_pMeasuresPopup->actions())
    connect(measure, &QAction::triggered, this, [this, measure] { OnMeasureItem(measure->data().toInt()); });
}

// The fly-through page is hidden and shading enabled before the manager is asked, and the drawing
// size is computed first so the manager sees the current panel sizes. If the manager refuses, the
// method returns with those first steps kept.
void Tfrm_Visualization::On3dScreen() {
  if (!m_pManager || Busy()) return;
  m_pPages->setTabVisible(m_nFlyThruPage, false);
  m_pAppGui->EnableControl(ZR_Ctl::chk_ShadedVR, true);
  ComputeDrawingSize();
  if (!m_pManager->Show3DScreen()) return;
  // Leaving a maximised view clears both the view limit and the maximised slot.
  if (m_nMaximised != ZR_Panel::None) {
    m_nMaximised = ZR_Panel::None;
    m_pManager->SetMprViewLimit(ZR_Panel::None);
    m_pManager->SetMaximisedSlot(5);
  }
  {
    // Blocking signals stops the tab change from re-entering On3dScreen through the currentChanged
    // handler.
    const QSignalBlocker block(m_pPages);
    m_pPages->setCurrentIndex(0);
  }
  m_pManager->SetRepaintQuality(0);
  m_nScreenShown = ZR_Screen::View3d;
  m_pAppGui->SetButtonDown(ZR_Ctl::sbtn_3D, true);
  ArrangeCurrentScreen();
}

// Mirrors On3dScreen, but switches no tab and computes no drawing size. The curve button is
// enabled only after the manager has accepted the MPR screen.
void Tfrm_Visualization::OnMprScreen() {
  if (!m_pManager || Busy()) return;
  if (!m_pManager->ShowMprScreen()) return;
  if (m_nMaximised != ZR_Panel::None) {
    m_nMaximised = ZR_Panel::None;
    m_pManager->SetMprViewLimit(ZR_Panel::None);
    m_pManager->SetMaximisedSlot(5);
  }
  m_nScreenShown = ZR_Screen::Mpr;
  m_pAppGui->SetButtonDown(ZR_Ctl::sbtn_MPR, true);
  ArrangeCurrentScreen();
  m_pAppGui->EnableControl(ZR_Ctl::Sbtn_Curve, true);
}

// The visibility follows the mode. For example, Colour hides all three controls, while Mip shows
// the radial and threshold buttons and hides the opacity window.
void Tfrm_Visualization::OnRenderMode(ZR_RenderMode mode) {
  if (!m_pManager) return;
  m_pManager->SetRenderMode(mode, false);
  // Grey uses the opacity window; MIP has the radial series and the threshold instead.
  m_pAppGui->ShowControl(ZR_Ctl::SBtn_OpacityWl, mode == ZR_RenderMode::Grayscale);
  m_pAppGui->ShowControl(ZR_Ctl::Btn_DoRadialMIP, mode == ZR_RenderMode::Mip);
  m_pAppGui->ShowControl(ZR_Ctl::Btn_MipThreshold, mode == ZR_RenderMode::Mip);
}

// Pressing enables the cut-plane tool. Releasing disables it and returns to Rotate, both on the
// button and in the manager, so the selected tool keeps an enabled button.
void Tfrm_Visualization::OnCutView(bool down) {
  if (m_pManager) m_pManager->SetCutView(down);
  m_pAppGui->EnableControl(ZR_Ctl::SBtn_CutPlane, down);
  if (!down) {
    m_pAppGui->SetButtonDown(ZR_Ctl::SBtn_Rotate, true);
    if (m_pManager) m_pManager->Select3dTool(ZR_Tool3d::Rotate);
  }
}

// The two table buttons and the fly-through button all show one capture state. A null entry is
// skipped.
void Tfrm_Visualization::OnMovie(QAbstractButton* pressed) {
  QAbstractButton* buttons[] = {As<QAbstractButton>(m_apControls[ZR_Ctl::SBtn_Movie]),
                                As<QAbstractButton>(m_apControls[ZR_Ctl::SBtn_SsdMovie]), m_pFtMovie};
  // Without a volume, or while a movie is being made, the buttons stay as the capture is.
  if (!m_pManager || !m_pManager->IsVolumeLoaded() || m_pManager->IsBusy()) {
    // With no manager, the capture counts as off, so all buttons are released.
    const bool capturing = m_pManager && m_pManager->MovieCapture();
    for (QAbstractButton* b : buttons)
      if (b) b->setChecked(capturing);
    return;
  }
  // One capture behind three buttons, which show it together: the one pressed decides (with
  // all three down, a press on one would otherwise leave the other two holding it on).
  const bool on = pressed ? pressed->isChecked() : m_pManager->MovieCapture();
  for (QAbstractButton* b : buttons)
    if (b) b->setChecked(on);
  std::string name;
  // A name is asked for only when capture stops. With no dialog callback set, the name stays
  // empty.
  if (!on && askMovieName && !askMovieName(&name)) name.clear();  // cancelled: the recording goes
  m_pManager->ToggleMovie(on, name);
}

// Does nothing without a loaded volume. The mode starts as 16-bit grey DICOM, and the dialog may
// change it.
void Tfrm_Visualization::OnMultiSave() {
  if (!m_pManager || !m_pManager->IsVolumeLoaded()) return;
  std::string name;
  int32_t mode = ZR_ImageWriter::kDicomGrey16;
  // A cancelled dialog saves nothing.
  if (!askSeriesName || !askSeriesName(&name, &mode)) return;
  // The writer numbers the files: "cut.dcm" names the series cut0.dcm, cut1.dcm, ...
  ZR_SaveInfo request{ZR_SeriesFiles::BaseName(name, mode), mode};
  // The request lives on this stack frame, so the manager must use it during the call.
  m_pManager->Command(ZR_Ctl::Btn_MultiSave, &request);
}

void Tfrm_Visualization::OnMeasures() {
  auto* button = As<QToolButton>(m_apControls[ZR_Ctl::ToolBtn_Measures]);
  if (!button) return;
  // A checked button sends the last measure chosen; an unchecked one sends 7.
  SendInt(ZR_Ctl::ToolBtn_Measures, button->isChecked() ? m_nMeasureImage : 7);
}

// Tags 0 to 3 become the remembered measure and the button's caption; other tags are sent without
// changing either. For example, tag 1 stores 1, captions the button "Ruler" and sends 1.
void Tfrm_Visualization::OnMeasureItem(int32_t tag) {
  if (tag >= 0 && tag <= 3) {
    static const char* const kNames[] = {"Pixel Value", "Ruler", "Angle", "ROI Statistics"};
    m_nMeasureImage = tag;
    if (auto* button = As<QToolButton>(m_apControls[ZR_Ctl::ToolBtn_Measures])) button->setText(kNames[tag]);
    m_pAppGui->SetToolButtonMarked(ZR_Ctl::ToolBtn_Measures, true);
  }
  SendInt(ZR_Ctl::ToolBtn_Measures, tag);
}

void Tfrm_Visualization::OnMprPopupLayout(int32_t menu, int32_t command) {
  for (int32_t id : {ZR_Menu::Mi_MPR_Slice, ZR_Menu::Mi_MultiMPRSeries, ZR_Menu::Mi_MPR_Slab})
    m_pAppGui->SetMenuChecked(id, id == menu);
  Send(command);
}

void Tfrm_Visualization::OnMprPopupSlab(int32_t menu, int32_t value) {
  for (int32_t id : {ZR_Menu::Mi_MPVR, ZR_Menu::Mi_MIP, ZR_Menu::Mi_MinIP}) m_pAppGui->SetMenuChecked(id, id == menu);
  SendInt(ZR_Ctl::Rg_SlabMode, value);
}

THelpWindow* Tfrm_Visualization::HelpWindow() const { return m_pHelpWindow; }

// The help file is opened as a local URL, with the context's anchor as its fragment when there is
// one. The browser callback is tried first, and the fallback window is created once and parented
// to this window.
void Tfrm_Visualization::OpenHelp(int32_t context) {
  QUrl page = QUrl::fromLocalFile(QString::fromStdString(m_oPaths.HelpFile()));
  const std::string anchor = ZR_AppPaths::HelpAnchor(context);
  if (!anchor.empty()) page.setFragment(QString::fromStdString(anchor));
  if (openInBrowser && openInBrowser(page)) return;
  // No browser on this machine: the page in a window of our own, or why it cannot be shown.
  if (!m_pHelpWindow) m_pHelpWindow = new THelpWindow(this);
  // If the window cannot open the page, its reason is shown as a message, provided an app GUI
  // exists.
  if (!m_pHelpWindow->Open(page.toLocalFile(), QString::fromStdString(anchor)) && m_pAppGui)
    m_pAppGui->ShowMessage(m_pHelpWindow->Problem().toStdString());
}

void Tfrm_Visualization::ShowAbout() {
  // The dialog is modal and is destroyed when this method returns.
  TAboutDialog about(this);
  about.exec();
}

bool Tfrm_Visualization::ImportDicom() {
  // The picker and the load run inside this click; while they do, a second click (or one
  // that arrives from events processed by a progress window) does nothing.
  if (!m_pManager || Busy()) return false;
  // A cancelled picker returns false and loads nothing.
  if (!m_pDataSetOpenDialog->Execute()) return false;
  std::vector<std::string> files;
  for (const QString& path : m_pDataSetOpenDialog->Files()) files.push_back(path.toStdString());
  // A whole folder chosen (a CD, an export): its series are listed unless it holds just one.
  const QString folder = m_pDataSetOpenDialog->LastDir();
  // A folder counts as chosen whole when its count of files equals the number picked. For example,
  // 40 files picked from a folder of 40 are browsed as studies, while 39 of them are loaded
  // directly.
  if (!folder.isEmpty() && QDir(folder).entryList(QDir::Files).size() == m_pDataSetOpenDialog->Files().size()) {
    return BrowseStudies(folder.toStdString(), true, files);
  }
  return ImportFiles(files);
}

// Busy() is true during LoadStudy because of the flag. Success needs VR_OK, a loaded volume and a
// change in the count of studies shown, so a load that leaves the count as it was returns false.
bool Tfrm_Visualization::ImportFiles(const std::vector<std::string>& files) {
  if (!m_pManager || Busy()) return false;
  m_bImporting = true;
  const int64_t before = m_pManager->StudiesShown();
  int32_t count = static_cast<int32_t>(files.size());
  const int32_t result = m_pManager->LoadStudy(files, count);
  m_bImporting = false;
  // The Options menu is only enabled here, never disabled.
  if (result == VR_OK) m_pAppGui->EnableMenu(ZR_Menu::Options, true);
  UpdateTitle();
  return result == VR_OK && m_pManager->IsVolumeLoaded() && m_pManager->StudiesShown() != before;
}

void Tfrm_Visualization::UpdateTitle() {
  QString title = "Lumetra";
  // The study in view names the window; one offered and not loaded does not.
  if (m_pManager && m_pManager->IsVolumeLoaded()) {
    // Empty parts are skipped. For example, a patient name with no description gives the base
    // title, a dash and the name.
    for (const std::string& part : {m_pManager->PatientName(), m_pManager->StudyDescription()})
      if (!part.empty()) title += " - " + QString::fromStdString(part);
  }
  setWindowTitle(title);
}

void Tfrm_Visualization::PanelPointer(TPaintPanel& panel, TPaintPanel::PointerKind kind, Qt::MouseButton button,
                                      int32_t x, int32_t y) {
  const int32_t index = panel.Index();
  // Panels 1..3 (the 3D screen's orthogonal views) take no middle button; the MPR screen's
  // views and the 3D views do.
  const bool middleTaken = index == ZR_Panel::View3D || (index >= ZR_Panel::Mpr0 && index <= ZR_Panel::MprView3D);
  // Only panels from View3D to MprView3D respond to a double click; the others ignore it.
  if (kind == TPaintPanel::DoubleClick) {
    if (index < ZR_Panel::View3D || index > ZR_Panel::MprView3D) return;
    ToggleMaximised(index);
    // The panel's size changed under the pointer: the manager skips the move that follows.
    if (m_pManager) m_pManager->PanelDoubleClick(index);
    return;
  }
  const bool mprView = index >= ZR_Panel::Mpr0 && index <= ZR_Panel::Mpr3;
  // The right press position is kept so that the release can tell a click from a drag.
  if (kind == TPaintPanel::Press && button == Qt::RightButton) m_oRightPress = QPoint(x, y);
  if (m_pManager) {
    // The manager handles the release before any pop-up opens below. Buttons other than left,
    // right and an accepted middle are dropped.
    switch (kind) {
      case TPaintPanel::Press:
        if (button == Qt::LeftButton)
          m_pManager->LeftDown(index, x, y);
        else if (button == Qt::RightButton)
          m_pManager->RightDown(index, x, y);
        else if (button == Qt::MiddleButton && middleTaken)
          m_pManager->MiddleDown(index, x, y);
        break;
      case TPaintPanel::Move:
        m_pManager->PointerMove(index, x, y);
        break;
      case TPaintPanel::Release:
        if (button == Qt::LeftButton)
          m_pManager->LeftUp(index);
        else if (button == Qt::RightButton)
          m_pManager->RightUp(index);
        else if (button == Qt::MiddleButton && middleTaken)
          m_pManager->MiddleUp(index);
        break;
      case TPaintPanel::DoubleClick:
        break;
    }
  }
  // A right click that did not drag (a right drag rotates) opens the views' pop-up menu.
  if (kind == TPaintPanel::Release && button == Qt::RightButton && mprView &&
      (QPoint(x, y) - m_oRightPress).manhattanLength() <= kClickSlop)
    m_pMprPopup->popup(QCursor::pos());
}

void Tfrm_Visualization::PanelWheel(TPaintPanel&, int32_t delta, Qt::KeyboardModifiers modifiers) {
  // A zero delta is ignored. Control and Shift are passed on; Alt is not.
  if (m_pManager && delta != 0)
    m_pManager->MouseWheel(delta, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier));
}

// Keys with no mapping return 0, which KeyDown drops.
int32_t Tfrm_Visualization::EngineKey(int qtKey) {
  // Letters and digits are their ASCII codes in both tables; the rest keep the values of the
  // virtual keys the engine's codes come from.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
  // Function keys keep their order. For example, Qt::Key_F5 maps to ZR_Key::F1 plus 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return ZR_Key::F1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Escape: return ZR_Key::Escape;
    case Qt::Key_Delete: return ZR_Key::Delete;
    case Qt::Key_Backspace: return ZR_Key::Backspace;
    case Qt::Key_Tab: return ZR_Key::Tab;
    case Qt::Key_Return:
    // The main Return key and the keypad Enter key both map to Return.
    case Qt::Key_Enter: return ZR_Key::Return;
    case Qt::Key_Space: return ZR_Key::Space;
    case Qt::Key_PageUp: return ZR_Key::PageUp;
    case Qt::Key_PageDown: return ZR_Key::PageDown;
    case Qt::Key_End: return ZR_Key::End;
    case Qt::Key_Home: return ZR_Key::Home;
    case Qt::Key_Left: return ZR_Key::Left;
    case Qt::Key_Up: return ZR_Key::Up;
    case Qt::Key_Right: return ZR_Key::Right;
    case Qt::Key_Down: return ZR_Key::Down;
    case Qt::Key_Insert: return ZR_Key::Insert;
    default: return 0;
  }
}

// Unmapped keys, or a missing manager, send nothing; otherwise Control, Alt and Shift are passed
// with the key.
void Tfrm_Visualization::KeyDown(QKeyEvent* event) {
  const int32_t key = EngineKey(event->key());
  if (!m_pManager || key == 0) return;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  m_pManager->KeyDown(key, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::AltModifier),
                      modifiers.testFlag(Qt::ShiftModifier));
}
