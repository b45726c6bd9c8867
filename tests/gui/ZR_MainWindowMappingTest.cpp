// Every control, menu item and panel event of the main window against a recording engine:
// what each one asks of the manager (a numbered command with its argument, or a direct
// operation), the window's own enabling and visibility rules around them, and the order in
// which the window wires the engine at start and takes everything down at the end.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/ZR_Ids.h"
#include "core/ZR_Keys.h"
#include "gui/TAboutDialog.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_RadioGroup.h"
#include "gui/TZR_VclSettingsDialog.h"
#include "gui/TfrmDirSelect.h"
#include "gui/ZR_BcAppGui.h"
#include "gui/ZR_BcMipThresholdDialog.h"
#include "gui/TZR_VclMipThresholdDialog.h"
#include "output/ZR_ImageWriter.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_RecordingVisManager.h"
#include "tests/support/ZR_TestData.h"

namespace {
using Calls = std::vector<std::string>;

// Receives what the window opens through the desktop.
class UrlSink : public QObject {
  Q_OBJECT
 public:
  QUrl opened;
 public slots:
  void Open(const QUrl& url) { opened = url; }
};

bool ShownTopLevel(const char* objectName) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == objectName && widget->isVisible()) return true;
  return false;
}
}  // namespace

class MainWindowMapping : public ZR_AppTestFixture {
 protected:
  // Starts the window on a recording engine; actions are recorded, not carried out, and the
  // engine says a volume is loaded (the movie and series buttons ask for one).
  void StartRecording() {
    makeManager = [this](ZR_BcAppGui* gui) {
      auto manager = std::make_unique<ZR_RecordingVisManager>(gui);
      recording = manager.get();
      return manager;
    };
    Start();
    ASSERT_NE(recording, nullptr);
    recording->quiet = {"SetupPanelView", "SetOffscreenSize"};
    recording->engine = false;
    recording->volumeLoaded = true;
    // Every page and control reachable, as after a load: the mapping is tested here, the
    // enabling rules below.
    for (int32_t id : {ZR_Ctl::pc_3D, ZR_Ctl::ts_Volume, ZR_Ctl::ts_SSD, ZR_Ctl::sbtn_MPR})
      window->AppGui()->EnableControl(id, true);
    Find<QWidget>("ts_FlyThru")->setEnabled(true);
    (void)recording->Take();
  }
  QAbstractButton* Button(const char* name) {
    auto* button = Find<QAbstractButton>(name);
    if (button) button->setEnabled(true);
    return button;
  }
  void Click(const char* name) {
    if (QAbstractButton* button = Button(name)) button->click();
  }
  void Trigger(const char* name) {
    auto* item = Find<QAction>(name);
    if (!item) return;
    item->setEnabled(true);
    item->trigger();
  }
  // A number entered and the field left (typing itself is tested with the locales).
  void Enter(const char* name, double value) {
    auto* edit = Find<TZR_NumberEdit>(name);
    if (!edit) return;
    edit->setValue(value);
    emit edit->editingFinished();
  }
  bool Visible(int32_t id) { return window->AppGui()->IsControlVisible(id); }
  bool Enabled(int32_t id) { return window->AppGui()->IsControlEnabled(id); }

  ZR_RecordingVisManager* recording = nullptr;
};

TEST_F(MainWindowMapping, EveryControlAndMenuItemReachesItsOperation) {
  StartRecording();
  bool movieNamed = true;
  window->askMovieName = [&](std::string* name) {
    *name = "turn.avi";
    return movieNamed;
  };
  window->askSeriesName = [](std::string* name, int32_t* mode) {
    *name = "cut.dcm";
    *mode = ZR_ImageWriter::kDicomRgb;
    return true;
  };
  // A folder of files for the picker (the recording engine reads none of them).
  const std::filesystem::path picked = ZR_TestData::ScratchDir("mapping-picker");
  for (int i = 0; i < 12; ++i) std::ofstream(picked / ("s" + std::to_string(10 + i) + ".dcm")) << "x";

  const struct Row {
    const char* what;
    std::function<void()> act;
    Calls expected;
  } rows[] = {
      // The main buttons and the screens.
      {"btn_Inbox",
       [&] {
         WhenDialogAppears<TfrmDirSelect>([&](TfrmDirSelect* picker) {
           picker->SetDirectory(QString::fromStdString(picked.string()));
           picker->SelectAllButton()->click();
           picker->OkButton()->click();
         });
         Click("btn_Inbox");
       },
       {"LoadStudy(12,12)"}},
      {"Btn_Subset", [&] { Click("Btn_Subset"); }, {"Command(8)"}},
      {"sbtn_3D", [&] { Click("sbtn_3D"); }, {"Show3DScreen()", "SetRepaintQuality(0)"}},
      {"Btn_Output", [&] { Click("Btn_Output"); }, {}},
      // The 3D screen.
      {"Sbtn_GVR", [&] { Click("Sbtn_GVR"); }, {"SetRenderMode(0,0)"}},
      {"Sbtn_CVR", [&] { Click("Sbtn_CVR"); }, {"SetRenderMode(1,0)"}},
      {"Sbtn_MIP", [&] { Click("Sbtn_MIP"); }, {"SetRenderMode(2,0)"}},
      {"SBtn_Zoom", [&] { Click("SBtn_Zoom"); }, {"Select3dTool(0)"}},
      {"SBtn_Rotate", [&] { Click("SBtn_Rotate"); }, {"Select3dTool(1)"}},
      {"SBtn_Pan", [&] { Click("SBtn_Pan"); }, {"Select3dTool(2)"}},
      {"SBtn_SsdZoom", [&] { Click("SBtn_SsdZoom"); }, {"Select3dTool(0)"}},
      {"SBtn_SsdRotate", [&] { Click("SBtn_SsdRotate"); }, {"Select3dTool(1)"}},
      {"SBtn_SsdPan", [&] { Click("SBtn_SsdPan"); }, {"Select3dTool(2)"}},
      {"SBtn_CutPlane", [&] { Click("SBtn_CutPlane"); }, {"Select3dTool(3)"}},
      {"SBtn_Roi", [&] { Click("SBtn_Roi"); }, {"Select3dTool(4)"}},
      {"SBtn_ZapSeed", [&] { Click("SBtn_ZapSeed"); }, {"Select3dTool(5)"}},
      {"SBtn_Wl", [&] { Click("SBtn_Wl"); }, {"Select3dTool(6)"}},
      {"SBtn_OpacityWl", [&] { Click("SBtn_OpacityWl"); }, {"Select3dTool(7)"}},
      {"SBtn_CutView on", [&] { Click("SBtn_CutView"); }, {"SetCutView(1)"}},
      {"SBtn_CutView off", [&] { Click("SBtn_CutView"); }, {"SetCutView(0)", "Select3dTool(1)"}},
      {"Btn_Sculpt", [&] { Click("Btn_Sculpt"); }, {}},
      {"Btn_Undo", [&] { Click("Btn_Undo"); }, {"UndoSculpt()"}},
      {"Btn_RegionSelectSettings", [&] { Click("Btn_RegionSelectSettings"); }, {"OpenRegionSettings()"}},
      {"Btn_ResetVolume", [&] { Click("Btn_ResetVolume"); }, {"ResetView()"}},
      {"Btn_SsdReset", [&] { Click("Btn_SsdReset"); }, {"ResetView()"}},
      {"Btn_Ortho", [&] { Click("Btn_Ortho"); }, {"AlignToAxes()"}},
      {"Btn_SsdOrtho", [&] { Click("Btn_SsdOrtho"); }, {"AlignToAxes()"}},
      {"Btn_FinalRender", [&] { Click("Btn_FinalRender"); }, {"RenderFullQuality()"}},
      {"Btn_DoRadialMIP", [&] { Click("Btn_DoRadialMIP"); }, {"StartRadialSeries()"}},
      {"chk_ShadedVR", [&] { Click("chk_ShadedVR"); }, {"Command(12,1)"}},
      {"Sbtn_Voi on", [&] { Click("Sbtn_Voi"); }, {"Command(31,1)"}},
      {"Sbtn_VoiPos", [&] { Click("Sbtn_VoiPos"); }, {"Command(32)"}},
      {"Sbtn_VoiSize", [&] { Click("Sbtn_VoiSize"); }, {"Command(33)"}},
      {"Sbtn_Voi off", [&] { Click("Sbtn_Voi"); }, {"Command(31,0)"}},
      {"SBtn_SnapShot", [&] { Click("SBtn_SnapShot"); }, {"SetSnapshotMode(1)"}},
      {"SBtn_SsdSnap", [&] { Click("SBtn_SsdSnap"); }, {"SetSnapshotMode(1)"}},
      {"SBtn_FtSnap", [&] { Click("SBtn_FtSnap"); }, {"SetSnapshotMode(1)"}},
      {"SBtn_MprSnap", [&] { Click("SBtn_MprSnap"); }, {"SetSnapshotMode(1)"}},
      {"SBtn_MprSnap off", [&] { Click("SBtn_MprSnap"); }, {"SetSnapshotMode(0)"}},
      // One capture behind the movie buttons, which all show it: on asks nothing, off asks
      // for the file (cancelled: no name, the recording goes).
      {"SBtn_Movie on", [&] { Click("SBtn_Movie"); }, {"ToggleMovie(1,)"}},
      {"SBtn_SsdMovie off", [&] { Click("SBtn_SsdMovie"); }, {"ToggleMovie(0,turn.avi)"}},
      {"Sbtn_FtMovie on", [&] { Click("Sbtn_FtMovie"); }, {"ToggleMovie(1,)"}},
      {"SBtn_Movie off, cancelled",
       [&] {
         movieNamed = false;
         Click("SBtn_Movie");
       },
       {"ToggleMovie(0,)"}},
      {"pc_3D Fly-Thru",
       [&] {
         auto* pages = Find<QTabWidget>("pc_3D");
         pages->setTabVisible(2, true);
         pages->setCurrentIndex(2);
       },
       {"Command(5)"}},
      {"pc_3D Volume Rendering",
       [&] { Find<QTabWidget>("pc_3D")->setCurrentIndex(0); },
       {"Show3DScreen()", "SetRepaintQuality(0)"}},
      // The MPR screen.
      {"sbtn_MPR", [&] { Click("sbtn_MPR"); }, {"ShowMprScreen()"}},
      {"Sbtn_MprZoom", [&] { Click("Sbtn_MprZoom"); }, {"Command(38)"}},
      {"Sbtn_MprPan", [&] { Click("Sbtn_MprPan"); }, {"Command(39)"}},
      {"SBtn_MprWl", [&] { Click("SBtn_MprWl"); }, {"Command(40)"}},
      {"Sbtn_Rot", [&] { Click("Sbtn_Rot"); }, {"Command(41)"}},
      {"Sbtn_ColourMpr", [&] { Click("Sbtn_ColourMpr"); }, {"Command(42)"}},
      {"Sbtn_GrayMpr", [&] { Click("Sbtn_GrayMpr"); }, {"Command(43)"}},
      {"Sbtn_MprXhair off", [&] { Click("Sbtn_MprXhair"); }, {"Command(44,0)"}},
      {"Sbtn_MprXhair on", [&] { Click("Sbtn_MprXhair"); }, {"Command(44,1)"}},
      {"Sbtn_Curve on", [&] { Click("Sbtn_Curve"); }, {"SetCurvedMpr(1)"}},
      {"Sbtn_Curve off", [&] { Click("Sbtn_Curve"); }, {"SetCurvedMpr(0)"}},
      {"Sbtn_Multi", [&] { Click("Sbtn_Multi"); }, {"Command(50)"}},
      {"Sbtn_Slab", [&] { Click("Sbtn_Slab"); }, {"Command(51)"}},
      {"Sbtn_Single", [&] { Click("Sbtn_Single"); }, {"Command(49)"}},
      // Numbers are sent when the field is left: the count truncated, the millimetres exact.
      {"Ed_Slices", [&] { Enter("Ed_Slices", 7.9); }, {"Command(52,7)"}},
      {"Ed_Thickness", [&] { Enter("Ed_Thickness", 2.5); }, {"Command(54,2.5)"}},
      {"Ed_SlabSize", [&] { Enter("Ed_SlabSize", 12.25); }, {"Command(57,12.25)"}},
      {"Rg_SlabMode MinIP", [&] { Find<TZR_RadioGroup>("Rg_SlabMode")->Item(2)->click(); }, {"Command(56,2)"}},
      {"Rg_SlabMode MIP", [&] { Find<TZR_RadioGroup>("Rg_SlabMode")->Item(1)->click(); }, {"Command(56,1)"}},
      {"Btn_MultiPreview", [&] { Click("Btn_MultiPreview"); }, {"Command(59)"}},
      // The chosen name loses the type's extension; DICOM RGB is write mode 2.
      {"Btn_MultiSave", [&] { Click("Btn_MultiSave"); }, {"Command(60,cut,2)"}},
      {"Btn_MultiStore", [&] { Click("Btn_MultiStore"); }, {"Command(61)"}},
      {"cb_Cutaway on", [&] { Click("cb_Cutaway"); }, {"SetCutaway(1)"}},
      {"cb_Cutaway off", [&] { Click("cb_Cutaway"); }, {"SetCutaway(0)"}},
      {"chbox_DragCutPlane",
       [&] { Click("chbox_DragCutPlane"); },
       {std::string("SetCutPlaneDrag(") + (Find<QCheckBox>("chbox_DragCutPlane")->isChecked() ? "0)" : "1)")}},
      {"Btn_Reset", [&] { Click("Btn_Reset"); }, {"ResetMpr()"}},
      // The measurement button: marked, the tool its picture shows; unmarked, 7.
      {"ToolBtn_Measures on", [&] { Click("ToolBtn_Measures"); }, {"Command(45,0)"}},
      {"ToolBtn_Measures off", [&] { Click("ToolBtn_Measures"); }, {"Command(45,7)"}},
      {"Mi_Measure2 (Angle)", [&] { Trigger("Mi_Measure2"); }, {"Command(45,2)"}},
      {"ToolBtn_Measures off again", [&] { Click("ToolBtn_Measures"); }, {"Command(45,7)"}},
      {"ToolBtn_Measures on again", [&] { Click("ToolBtn_Measures"); }, {"Command(45,2)"}},
      {"Mi_Measure0 (Pixel Value)", [&] { Trigger("Mi_Measure0"); }, {"Command(45,0)"}},
      {"Mi_Measure1 (Ruler)", [&] { Trigger("Mi_Measure1"); }, {"Command(45,1)"}},
      {"Mi_Measure3 (ROI Statistics)", [&] { Trigger("Mi_Measure3"); }, {"Command(45,3)"}},
      {"Mi_Measure4 (Clear Last)", [&] { Trigger("Mi_Measure4"); }, {"Command(45,4)"}},
      {"Mi_Measure5 (Clear current view)", [&] { Trigger("Mi_Measure5"); }, {"Command(45,5)"}},
      {"Mi_Measure6 (Clear all views)", [&] { Trigger("Mi_Measure6"); }, {"Command(45,6)"}},
      // The MPR views' pop-up menu.
      {"PopupMenu_MprPanels opening",
       [&] { emit Find<QMenu>("PopupMenu_MprPanels")->aboutToShow(); },
       {"MprPopupCommand(2)"}},
      {"Mi_LockActiveView", [&] { Trigger("Mi_LockActiveView"); }, {"MprPopupCommand(10)"}},
      {"Mi_MprWL", [&] { Trigger("Mi_MprWL"); }, {"MprPopupCommand(11)"}},
      {"Mi_MprRot3D", [&] { Trigger("Mi_MprRot3D"); }, {"MprPopupCommand(12)"}},
      {"Mi_MprRotH", [&] { Trigger("Mi_MprRotH"); }, {"MprPopupCommand(13)"}},
      {"Mi_MprRotV", [&] { Trigger("Mi_MprRotV"); }, {"MprPopupCommand(14)"}},
      {"Mi_QuickWindow0 (Brain)", [&] { Trigger("Mi_QuickWindow0"); }, {"MprPopupCommand(15)"}},
      {"Mi_QuickWindow3 (Lung)", [&] { Trigger("Mi_QuickWindow3"); }, {"MprPopupCommand(18)"}},
      {"Mi_QuickWindow5 (Bone)", [&] { Trigger("Mi_QuickWindow5"); }, {"MprPopupCommand(20)"}},
      {"Mi_QuickWindow6 (File window)", [&] { Trigger("Mi_QuickWindow6"); }, {"MprPopupCommand(21)"}},
      {"Mi_QuickWindow7 (full range)", [&] { Trigger("Mi_QuickWindow7"); }, {"MprPopupCommand(22)"}},
      {"Mi_MultiMPRSeries", [&] { Trigger("Mi_MultiMPRSeries"); }, {"Command(50)"}},
      {"Mi_MPR_Slab", [&] { Trigger("Mi_MPR_Slab"); }, {"Command(51)"}},
      {"Mi_MPR_Slice", [&] { Trigger("Mi_MPR_Slice"); }, {"Command(49)"}},
      {"Mi_MinIP", [&] { Trigger("Mi_MinIP"); }, {"Command(56,2)"}},
      {"Mi_MIP", [&] { Trigger("Mi_MIP"); }, {"Command(56,1)"}},
      {"Mi_MPVR", [&] { Trigger("Mi_MPVR"); }, {"Command(56,0)"}},
      {"Mi_PreviewMPRSeries", [&] { Trigger("Mi_PreviewMPRSeries"); }, {"Command(59)"}},
      {"Ctrl+V",
       [&] {
         // Through the window system, where shortcuts are matched.
         window->activateWindow();
         EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
         QTest::keyClick(window->windowHandle(), Qt::Key_V, Qt::ControlModifier);
       },
       {"Command(59)"}},
      // The keyboard and the wheel go to the manager with their modifiers.
      {"key Ctrl+X",
       [&] {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
         QApplication::sendEvent(window.get(), &key);
       },
       {"KeyDown(88,1,0,0)"}},
      {"key Shift+Escape",
       [&] {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier | Qt::AltModifier);
         QApplication::sendEvent(window.get(), &key);
       },
       {"KeyDown(" + std::to_string(ZR_Key::Escape) + ",0,1,1)"}},
      {"wheel",
       [&] {
         QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                           Qt::NoScrollPhase, false);
         QApplication::sendEvent(window.get(), &wheel);
       },
       {"MouseWheel(-120,0,1)"}},
      // The panels: presses, moves and releases by button; panels 1..3 take no middle button.
      {"Pnl_MprCoronal drag",
       [&] {
         QWindow* native = window->Panel(ZR_Panel::Mpr1)->NativeWindow();
         QTest::mouseMove(native, QPoint(10, 10));  // the pointer arrives first
         Settle(20);
         (void)recording->Take();
         QTest::mousePress(native, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
         QTest::mouseMove(native, QPoint(30, 30));
         QTest::mouseRelease(native, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
         QTest::mousePress(native, Qt::MiddleButton, Qt::NoModifier, QPoint(30, 30));
         QTest::mouseRelease(native, Qt::MiddleButton, Qt::NoModifier, QPoint(30, 30));
       },
       {"LeftDown(5)", "PointerMove(5)", "LeftUp(5)", "MiddleDown(5)", "MiddleUp(5)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.act();
    Settle(20);
    EXPECT_EQ(recording->Take(), row.expected);
  }
  for (const char* movie : {"SBtn_Movie", "SBtn_SsdMovie", "Sbtn_FtMovie"})
    EXPECT_FALSE(Find<QAbstractButton>(movie)->isChecked()) << movie;
  // The picker's import (recorded as a success) enabled the Options menu.
  EXPECT_TRUE(Find<QAction>("Mi_Options")->isEnabled());
}

TEST_F(MainWindowMapping, MenusOfTheWindowOpenTheirWindowsAndTheExitAsks) {
  StartRecording();
  // "Presets" on either screen and "Thresh" show their windows; nothing reaches the engine.
  for (const char* name : {"Btn_Presets", "Btn_MprPresets"}) {
    SCOPED_TRACE(name);
    Click(name);
    Settle(50);
    EXPECT_TRUE(ShownTopLevel("TEditor"));
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "TEditor") widget->hide();
  }
  Click("Btn_MipThreshold");
  Settle(50);
  EXPECT_TRUE(window->MipThresholdDialog()->Form()->isVisible());
  window->MipThresholdDialog()->Form()->hide();
  EXPECT_EQ(recording->Take(), Calls{});

  // "Options" -> "Settings": the modal settings dialog.
  bool settingsShown = false;
  WhenDialogAppears<TZR_VclSettingsDialog>([&](TZR_VclSettingsDialog* dialog) {
    settingsShown = true;
    dialog->reject();
  });
  Trigger("Mi_Settings");
  EXPECT_TRUE(settingsShown);

  // "Help" -> "&Contents": the help page of the program's folder, through the desktop.
  UrlSink sink;
  QDesktopServices::setUrlHandler("file", &sink, "Open");
  Trigger("Mi_Contents");
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(sink.opened.toLocalFile().toStdString(), window->Paths().HelpFile());
  EXPECT_TRUE(sink.opened.fragment().isEmpty());
  // F1 in the preset editor: the page's section on presets.
  Click("Btn_Presets");
  QWidget* editor = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "TEditor") editor = widget;
  ASSERT_NE(editor, nullptr);
  sink.opened.clear();
  QDesktopServices::setUrlHandler("file", &sink, "Open");
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(editor, &f1);
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(sink.opened.fragment(), "presets");
  EXPECT_EQ(sink.opened.toLocalFile().toStdString(), window->Paths().HelpFile());
  const std::string page = ZR_TestData::ReadText(window->Paths().HelpFile());
  EXPECT_NE(page.find("id=\"presets\""), std::string::npos);
  editor->hide();

  // "Help" -> "About Lumetra".
  bool aboutShown = false;
  WhenDialogAppears<TAboutDialog>([&](TAboutDialog* about) {
    aboutShown = true;
    about->accept();
  });
  Trigger("Mi_About");
  EXPECT_TRUE(aboutShown);

  // "File" -> "Exit" asks; a "Cancel" keeps the window.
  (void)recording->Take();
  Answer({false});
  Trigger("Mi_Exit");
  Settle(50);
  EXPECT_EQ(recording->Take(), Calls{"ConfirmExit(1)"});
  EXPECT_EQ(questions, std::vector<QString>{"Exit Lumetra ?"});
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowMapping, TheWindowsOwnEnablingAndVisibilityRules) {
  StartRecording();
  // The render modes: grey has the opacity window, MIP the radial series and the threshold,
  // colour none of the three.
  const struct {
    const char* button;
    bool opacity, radials, threshold;
  } modes[] = {{"Sbtn_MIP", false, true, true}, {"Sbtn_GVR", true, false, false}, {"Sbtn_CVR", false, false, false},
               {"Sbtn_GVR", true, false, false}, {"Sbtn_MIP", false, true, true}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.button);
    Click(mode.button);
    EXPECT_EQ(Visible(ZR_Ctl::SBtn_OpacityWl), mode.opacity);
    EXPECT_EQ(Visible(ZR_Ctl::Btn_DoRadialMIP), mode.radials);
    EXPECT_EQ(Visible(ZR_Ctl::Btn_MipThreshold), mode.threshold);
  }

  // The cut-plane tool exists exactly while the cut view is on; switching it off gives back
  // the rotate tool.
  Click("SBtn_CutPlane");
  window->AppGui()->EnableControl(ZR_Ctl::SBtn_CutPlane, false);
  Click("SBtn_CutView");
  EXPECT_TRUE(Enabled(ZR_Ctl::SBtn_CutPlane));
  Find<QAbstractButton>("SBtn_CutView")->click();
  EXPECT_FALSE(Enabled(ZR_Ctl::SBtn_CutPlane));
  EXPECT_TRUE(Find<QAbstractButton>("SBtn_Rotate")->isChecked());

  // The 3D screen enables "Shading" and hides the fly-through page; the MPR screen enables
  // "Curved MPR".
  window->AppGui()->EnableControl(ZR_Ctl::chk_ShadedVR, false);
  auto* pages = Find<QTabWidget>("pc_3D");
  pages->setTabVisible(2, true);
  Click("sbtn_3D");
  EXPECT_TRUE(Enabled(ZR_Ctl::chk_ShadedVR));
  EXPECT_FALSE(pages->isTabVisible(2));
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_FALSE(Enabled(ZR_Ctl::Sbtn_Curve));
  Click("sbtn_MPR");
  EXPECT_TRUE(Enabled(ZR_Ctl::Sbtn_Curve));

  // A pop-up layout or slab item checks itself and clears the other two.
  Trigger("Mi_MPR_Slab");
  EXPECT_TRUE(Find<QAction>("Mi_MPR_Slab")->isChecked());
  EXPECT_FALSE(Find<QAction>("Mi_MPR_Slice")->isChecked());
  EXPECT_FALSE(Find<QAction>("Mi_MultiMPRSeries")->isChecked());
  Trigger("Mi_MinIP");
  Trigger("Mi_MIP");
  EXPECT_TRUE(Find<QAction>("Mi_MIP")->isChecked());
  EXPECT_FALSE(Find<QAction>("Mi_MinIP")->isChecked());
  EXPECT_FALSE(Find<QAction>("Mi_MPVR")->isChecked());
  // The pop-up's "Window / Level" presses the Window / Level button.
  Click("Sbtn_Rot");
  Trigger("Mi_MprWL");
  EXPECT_TRUE(Find<QAbstractButton>("SBtn_MprWl")->isChecked());
  // A measurement tool chosen from the menu marks the button and names it.
  Trigger("Mi_Measure3");
  auto* measures = Find<QToolButton>("ToolBtn_Measures");
  EXPECT_TRUE(measures->isChecked());
  EXPECT_EQ(measures->text(), "ROI Statistics");
  Trigger("Mi_Measure5");  // a clearing item leaves the button as it was
  EXPECT_EQ(measures->text(), "ROI Statistics");

  // Without a volume the movie buttons stay up and ask for nothing.
  recording->volumeLoaded = false;
  (void)recording->Take();
  Click("SBtn_Movie");
  EXPECT_FALSE(Find<QAbstractButton>("SBtn_Movie")->isChecked());
  EXPECT_EQ(recording->Take(), Calls{});
  // A cancelled series save sends nothing.
  recording->volumeLoaded = true;
  window->askSeriesName = [](std::string*, int32_t*) { return false; };
  Click("Btn_MultiSave");
  EXPECT_EQ(recording->Take(), Calls{});
}

TEST_F(MainWindowMapping, ADoubleClickMaximisesAPanelAndTheScreenSwitchRestoresIt) {
  StartRecording();
  TPaintPanel* sagittal = window->Panel(ZR_Panel::Mpr0);
  const QRect placed = sagittal->geometry();
  QTest::mouseDClick(sagittal->NativeWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  Settle();
  // The manager hears which panel fills the area, its slot, and the double click.
  Calls calls = recording->Take();
  calls.erase(std::remove_if(calls.begin(), calls.end(),
                             [](const std::string& c) { return c.rfind("Left", 0) == 0 || c.rfind("Pointer", 0) == 0; }),
              calls.end());
  EXPECT_EQ(calls, (Calls{"SetMprViewLimit(4)", "SetMaximisedSlot(0)", "PanelDoubleClick(4)"}));
  EXPECT_EQ(window->MaximisedPanel(), ZR_Panel::Mpr0);
  const int side = std::min(window->DrawWidth() - qRound(0.25 * window->DrawWidth()), window->DrawHeight());
  EXPECT_NEAR(sagittal->geometry().width(), side, 2);
  EXPECT_EQ(sagittal->geometry().topLeft(), QPoint(0, 0));
  for (int32_t other : {ZR_Panel::Mpr1, ZR_Panel::Mpr2, ZR_Panel::Mpr3, ZR_Panel::MprView3D})
    EXPECT_FALSE(window->Panel(other)->isVisible()) << other;

  // The 3D screen first restores the panel; coming back shows the MPR layout whole.
  Click("sbtn_3D");
  Settle();
  EXPECT_EQ(window->MaximisedPanel(), ZR_Panel::None);
  calls = recording->Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetMprViewLimit(12)"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetMaximisedSlot(5)"), calls.end());
  Click("sbtn_MPR");
  Settle();
  EXPECT_EQ(sagittal->geometry(), placed);
  for (int32_t panel : {ZR_Panel::Mpr0, ZR_Panel::Mpr1, ZR_Panel::Mpr2, ZR_Panel::Mpr3, ZR_Panel::MprView3D})
    EXPECT_TRUE(window->Panel(panel)->isVisible()) << panel;
}

TEST_F(MainWindowMapping, StartsAndEndsInItsOrder) {
  makeManager = [this](ZR_BcAppGui* gui) {
    auto manager = std::make_unique<ZR_RecordingVisManager>(gui);
    recording = manager.get();
    return manager;
  };
  Start();
  ASSERT_NE(recording, nullptr);
  Calls wiring;
  for (const std::string& call : recording->calls)
    if (call != "SetupPanelView(0)" && call != "SetupPanelView(8)" && call.rfind("SetRepaintQuality", 0) != 0)
      wiring.push_back(call);
  // Creation: log, settings, gallery, movie, series, progress, subset preview, preset engine,
  // start; the first activation: drawing size, repaint flags, radial series, curved MPR, MIP
  // threshold, region settings.
  const Calls started = {"OpenLog()",
                         "SetSettings(1)",
                         "SetImageGallery(1)",
                         "SetMovie(1)",
                         "SetSeriesWriter(1)",
                         "SetProgressBar(1)",
                         "SetVolumePreviewGui(1)",
                         "CreatePresetEditor(1)",
                         "OnCreate()",
                         "SetOffscreenSize()",
                         "SetRepaintFlags(1)",
                         "SetRadialsGui(1)",
                         "SetCmprGui(1)",
                         "SetMipThresholdDialog(1)",
                         "SetRegionSettingsDialog(1)"};
  ASSERT_GE(wiring.size(), started.size());
  EXPECT_EQ(Calls(wiring.begin(), wiring.begin() + static_cast<std::ptrdiff_t>(started.size())), started);

  // Destruction: every contract and panel is gone, each handed back first, when the manager
  // goes last.
  Calls ended;
  bool everythingGone = false;
  const Tfrm_Visualization* w = window.get();  // the fixture's pointer is cleared before the delete
  recording->onDestroy = [&] {
    ended = recording->Take();
    everythingGone = !w->AppGui() && !w->ImageGallery() && !w->ProgressBar() && !w->RadialsGui() &&
                     !w->MipThresholdDialog() && !w->RegionSettingsDialog() && !w->SettingsService() && !w->CmprGui() &&
                     !w->VolumePreviewGui();
    for (int32_t panel = 0; panel <= ZR_Panel::MprView3D; ++panel) everythingGone = everythingGone && !w->Panel(panel);
  };
  recording->quiet = {"SetupPanelView", "SetOffscreenSize"};
  (void)recording->Take();
  window.reset();
  EXPECT_TRUE(everythingGone);
  EXPECT_EQ(ended, (Calls{"SetImageGallery(0)", "SetProgressBar(0)", "SetMovie(0)", "SetSeriesWriter(0)",
                          "SetRadialsGui(0)", "SetMipThresholdDialog(0)", "SetRegionSettingsDialog(0)",
                          "SetSettings(0)", "SetCmprGui(0)", "SetVolumePreviewGui(0)"}));
}

#include "ZR_MainWindowMappingTest.moc"
