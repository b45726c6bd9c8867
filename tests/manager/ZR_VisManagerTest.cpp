// The manager's messages, questions and panel bookkeeping, seen through the recording doubles.
#include "manager/ZR_VisManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/ZR_Log.h"
#include "tests/support/ZR_RecordingMovie.h"
#include "tests/support/ZR_RecordingProgressBar.h"
#include "tests/support/ZR_RecordingVisGui.h"
#include "tests/support/ZR_TestData.h"

// Pins every default a new manager starts with; the last check shows the constructor makes no call
// on the window.
TEST(Manager, ConstructionSetsTheDocumentedDefaults) {
  ZR_RecordingVisGui gui;
  ZR_VisManager m(&gui);
  EXPECT_EQ(m.Viewports(), nullptr);
  EXPECT_EQ(m.RepaintFlags(), nullptr);
  EXPECT_FALSE(m.IsOffscreenReady());
  // True before any offscreen size is set; SetOffscreenSize later makes it follow the height asked
  // for.
  EXPECT_TRUE(m.IsLargeViewport());
  EXPECT_EQ(m.ScreenState().nRenderQuality, 0);
  EXPECT_EQ(m.ScreenState().nStillQuality, 3);
  EXPECT_EQ(m.ScreenState().nRepaintQuality, 3);
  EXPECT_FALSE(m.IsBusy());
  EXPECT_FALSE(m.IsInitialised());
  EXPECT_FALSE(m.IsVolumeLoaded());
  EXPECT_TRUE(m.ScreenState().bAutoQuality);
  EXPECT_TRUE(m.LoadState().bRegionEditing);
  EXPECT_TRUE(m.MprLayout().bCrosshair);
  EXPECT_EQ(m.VolumeState().nReduction, 1);
  EXPECT_FALSE(m.ScreenState().bShading);
  EXPECT_EQ(m.ScreenState().nScreen, ZR_Screen::Mpr);
  EXPECT_EQ(m.ScreenState().nRenderMode, ZR_RenderMode::Colour);
  EXPECT_TRUE(m.MprLayout().bGray);
  EXPECT_EQ(m.MprLayout().nTool, ZR_MprTool::WindowLevel);
  EXPECT_EQ(m.ScreenState().nFinalMethod, 2);
  EXPECT_EQ(m.VolumeState().nSubsample, 1);
  // The trackball starts sized for a 1024 by 768 panel until SetupPanelView resizes it.
  EXPECT_EQ(m.ScreenState().oTrackball.nWidth, 1024);
  EXPECT_EQ(m.ScreenState().oTrackball.nHeight, 768);
  EXPECT_EQ(m.ScreenState().oTrackball.dRadius, 512.0);
  EXPECT_EQ(m.ScreenState().nTool3d, ZR_Tool3d::Rotate);
  // The three signs are summed so one expectation covers all of them.
  EXPECT_EQ(m.VolumeState().aAxisSign[0] + m.VolumeState().aAxisSign[1] + m.VolumeState().aAxisSign[2], 3);
  EXPECT_EQ(m.MprLayout().nActiveView, 6);
  EXPECT_EQ(m.MprLayout().nViewLimit, 12);
  EXPECT_EQ(m.MprLayout().nMaximisedSlot, 5);
  EXPECT_EQ(m.MprLayout().nMainView, 6);
  EXPECT_EQ(m.MprLayout().nMeasureView, 12);
  EXPECT_EQ(m.PointerState().nPickTolerance, 12);
  EXPECT_FALSE(m.ScreenState().bSnapshotMode);
  EXPECT_FALSE(m.MprLayout().bMprDisplay);
  EXPECT_TRUE(m.AppDir().empty());
  EXPECT_TRUE(m.CaptureDir().empty());
  EXPECT_TRUE(gui.calls.empty());  // construction does not touch the window
}

TEST(Manager, WiringStoresEachCollaboratorAndGivesTheMovieWriterItsSettings) {
  ZR_RecordingVisGui gui, previewGui;
  ZR_RecordingProgressBar progress;
  ZR_RecordingMovie recordingMovie;
  ZR_VisManager m(&gui);
  // Distinct placeholder addresses, so any mix-up between setters and getters shows.
  auto* settings = reinterpret_cast<ZR_Settings*>(0x10);
  auto* gallery = reinterpret_cast<ZR_ImageGallery*>(0x20);
  // The movie writer is a real recording double because SetMovie passes it options at once.
  ZR_Movie* movie = &recordingMovie;
  auto* series = reinterpret_cast<ZR_Series*>(0x40);
  m.SetSettings(settings);
  m.SetImageGallery(gallery);
  m.SetMovie(movie);
  m.SetSeriesWriter(series);
  m.SetProgressBar(&progress);
  m.SetVolumePreviewGui(&previewGui);
  EXPECT_EQ(m.Settings(), settings);
  EXPECT_EQ(m.ImageGallery(), gallery);
  EXPECT_EQ(m.Movie(), movie);
  EXPECT_EQ(m.SeriesWriter(), series);
  EXPECT_EQ(m.ProgressBar(), &progress);
  EXPECT_EQ(m.VolumePreviewGui(), &previewGui);
  // Storing the collaborators calls none of them except the movie writer.
  EXPECT_TRUE(gui.calls.empty());
  EXPECT_TRUE(previewGui.calls.empty());
  EXPECT_TRUE(progress.calls.empty());
  // Without a settings model the writer gets the defaults ("cvid", 100 %, 5 frames a second).
  EXPECT_EQ(recordingMovie.calls, std::vector<std::string>{"SetOptions 1684633187 100 5"});
}

// VR_OK leaves everything as it was, including a visible progress bar.
TEST(ManagerReportResult, SuccessShowsNothingAndLeavesTheProgressBarOpen) {
  ZR_RecordingVisGui gui;
  ZR_RecordingProgressBar progress;
  ZR_VisManager m(&gui);
  m.SetProgressBar(&progress);
  progress.Show(true);
  m.ReportResult(VR_OK);
  EXPECT_TRUE(gui.calls.empty());
  EXPECT_TRUE(progress.visible);
}

TEST(ManagerReportResult, ClosesTheProgressBarBeforeTheMessage) {
  ZR_RecordingVisGui gui;
  ZR_RecordingProgressBar progress;
  ZR_VisManager m(&gui);
  m.SetProgressBar(&progress);
  progress.Show(true);
  bool closedBeforeMessage = false;
  // Called on each recorded window call; it notes whether the progress bar was already hidden when
  // the message went out.
  gui.onCall = [&](const std::string& call) {
    if (call.rfind("ShowMessage(", 0) == 0) closedBeforeMessage = !progress.visible;
  };
  m.ReportResult(VR_LD_TOO_FEW_SLICES);
  EXPECT_TRUE(closedBeforeMessage);
  EXPECT_EQ(gui.calls,
            (std::vector<std::string>{"ShowMessage(\"ERROR! Failed to load volume (too few slices).\")"}));
}

// A null progress bar is skipped and the message is still shown once.
TEST(ManagerReportResult, WorksWithoutAProgressBar) {
  ZR_RecordingVisGui gui;
  ZR_VisManager m(&gui);
  m.ReportResult(VR_NO_MEMORY);
  EXPECT_EQ(gui.Messages().size(), 1u);
}

TEST(ManagerReportResult, ShadingFailureUnchecksShadingAndSwitchesItOffFirst) {
  ZR_RecordingVisGui gui;
  ZR_VisManager m(&gui);
  m.SetShading(true, false);
  ASSERT_TRUE(m.IsShading());
  // Clears the calls from switching shading on, so only ReportResult's calls remain.
  gui.Clear();
  bool shadingOffAtMessage = false;
  // Checks the manager's shading state at the moment the message is shown.
  gui.onCall = [&](const std::string& call) {
    if (call.rfind("ShowMessage(", 0) == 0) shadingOffAtMessage = !m.IsShading();
  };
  m.ReportResult(VR_OG_SHADING);
  EXPECT_TRUE(shadingOffAtMessage);
  // Control 12 is unchecked before the message appears.
  EXPECT_EQ(gui.calls,
            (std::vector<std::string>{
                "SetChecked(12,false)",
                "ShowMessage(\"ERROR! Failed to enable Shaded Rendering. Try reducing number of "
                "slices.\")"}));
}

TEST(ManagerReportResult, CodesWithoutATextAreLoggedAndShownAsAGenericError) {
  const auto dir = ZR_TestData::ScratchDir("report_unknown");
  ZR_RecordingVisGui gui;
  {
    ZR_VisManager m(&gui);
    m.OpenLog(dir.string());
    // Negative and large codes as well as small ones; each gets the same generic message with its
    // own number.
    for (int32_t code : {17, 16, 15, 1, -5, 123456}) m.ReportResult(code);
  }
  const auto messages = gui.Messages();
  ASSERT_EQ(messages.size(), 6u);
  EXPECT_EQ(messages[0], "ERROR! The operation failed (result code 17).");
  // Index 4 is the fifth code, -5.
  EXPECT_EQ(messages[4], "ERROR! The operation failed (result code -5).");
  std::ifstream in(dir / "lmx_log.txt");
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find("ReportResult(): no message for result code 17\n"), std::string::npos);
  EXPECT_NE(log.str().find("ReportResult(): no message for result code 123456\n"), std::string::npos);
}

TEST(ManagerShading, SwitchingOnEnablesFullQualityAndSelectsQualityZero) {
  ZR_RecordingVisGui gui;
  ZR_VisManager m(&gui);
  m.SetShading(true, false);
  // Switching on enables control 11 and leaves quality 0 selected.
  EXPECT_EQ(gui.calls, (std::vector<std::string>{"EnableControl(11,true)"}));
  EXPECT_EQ(m.RenderQuality(), 0);
  gui.Clear();
  m.SetShading(true, true);  // unchanged: nothing happens
  EXPECT_TRUE(gui.calls.empty());
}

TEST(ManagerExit, AsksOnlyWhenTold) {
  ZR_RecordingVisGui gui;
  ZR_VisManager m(&gui);
  EXPECT_EQ(m.ConfirmExit(false), 0);
  EXPECT_TRUE(gui.calls.empty());
  // Answers are handed out in order, one per question: no, then yes.
  gui.yesNoAnswers = {false, true};
  EXPECT_EQ(m.ConfirmExit(true), 0);
  // 1 only for a yes answer; not asking at all also gives 0.
  EXPECT_EQ(m.ConfirmExit(true), 1);
  EXPECT_EQ(gui.calls, (std::vector<std::string>{"AskYesNo(\"Exit Lumetra ?\")",
                                                 "AskYesNo(\"Exit Lumetra ?\")"}));
}

TEST(ManagerPanels, ViewSlotOfEveryPanel) {
  // One entry per panel value from View3D to None, so the loop needs View3D to be 0 and None to be
  // 12; 5 is also the slot for out-of-range values such as -1.
  const int32_t expected[] = {5, 0, 1, 2, 0, 1, 2, 3, 5, 5, 5, 5, 5};
  for (int32_t panel = ZR_Panel::View3D; panel <= ZR_Panel::None; ++panel)
    EXPECT_EQ(ZR_Panel::ViewSlot(panel), expected[panel]) << panel;
  EXPECT_EQ(ZR_Panel::ViewSlot(-1), 5);
}

TEST(ManagerPanels, SetupPanelViewSizesTheTrackballFromIntegerHalves) {
  ZR_RecordingVisGui gui;
  ZR_VisManager m(&gui);
  ZR_ViewportTable viewports;
  // Odd sizes show the halves are whole numbers: 801 and 601 give 400 and 300, not 400.5 and
  // 300.5.
  viewports.SetSize(0, 801, 601);
  viewports.SetSize(8, 300, 451);
  // The window's table as start-up takes it; without a rendering platform the start fails,
  // which the panel sizes do not need.
  EXPECT_NE(m.OnCreate(&viewports), VR_OK);
  ASSERT_EQ(m.Viewports(), &viewports);
  m.SetupPanelView(0);
  EXPECT_EQ(m.Trackball().nWidth, 801);
  EXPECT_EQ(m.Trackball().nHeight, 601);
  EXPECT_DOUBLE_EQ(m.Trackball().dRadius, 150.0);  // 0.5 * min(400, 300)
  m.SetupPanelView(8);
  EXPECT_DOUBLE_EQ(m.Trackball().dRadius, 75.0);  // 0.5 * min(150, 225)
}

TEST(ManagerPanels, ViewportSizeEntriesFollowTheTableLayout) {
  // Size entry i (12..35) belongs to panel (i - 12) / 2; the radial previews are 10 and 11.
  ZR_ViewportTable t;
  // Panel 10 lands on entries 32 and 33, that is aSizes[20] and [21]; panel 11 on 34 and 35.
  t.SetSize(10, 111, 222);
  t.SetSize(11, 333, 444);
  EXPECT_EQ(t.aSizes[32 - 12], 111);
  EXPECT_EQ(t.aSizes[33 - 12], 222);
  EXPECT_EQ(t.aSizes[34 - 12], 333);
  EXPECT_EQ(t.aSizes[35 - 12], 444);
}
