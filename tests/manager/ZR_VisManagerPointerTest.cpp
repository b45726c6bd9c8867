// The manager driven through its pointer operations as the window calls them, on headless
// panels: crosshair lines grabbed and dragged, planes turned, the active and the target view,
// double clicks and repeated positions, the release rules of "Auto High-Quality" and the
// wheel. State and pictures are both checked.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ZR_Ids.h"
#include "mpr/ZR_MprCrosshair.h"
#include "presets/ZR_PresetEditor.h"
#include "settings/ZR_SettingsItems.h"
#include "tests/manager/ZR_MprTestManager.h"
#include "tests/support/ZR_ImageCompare.h"
#include "tests/support/ZR_MprTestMatrices.h"
#include "tests/support/ZR_RecordingPresetEditorGui.h"
#include "tests/support/ZR_RecordingProgressBar.h"
#include "tests/support/ZR_RecordingSeries.h"

namespace {
using ZR_MprTestMatrices::IsRotation;

class Pointer : public ZR_MprFixture {
 protected:
  void SetUp() override { StartPhantom(); }
  const MprViewInfo& View(int32_t panel) { return manager->MprView(panel); }
  void Click(int32_t panel, int32_t x, int32_t y) {
    manager->PointerMove(panel, x, y);
    manager->LeftDown(panel, x, y);
    manager->LeftUp(panel);
  }
};

TEST_F(Pointer, DraggingTheSagittalLineInTheAxialViewMovesTheSagittalPlaneWithIt) {
  // Both lines cross at the centre of the axial view (on the edge between two pixels); the
  // sagittal one is vertical.
  ASSERT_NEAR(LineColumn(Read(ZR_Panel::Mpr2)), 32, 1);
  ASSERT_NEAR(LineRow(Read(ZR_Panel::Mpr2)), 32, 1);
  manager->PointerMove(ZR_Panel::Mpr2, 32, 10);
  EXPECT_EQ(manager->CrosshairDrag(), ZR_MprCrosshair::PlaneCode(4));
  EXPECT_TRUE(gui.Has("SetPanelCursor(6,13)"));
  manager->LeftDown(ZR_Panel::Mpr2, 32, 10);
  EXPECT_EQ(manager->MainMprView(), 4);  // panel 8 shows the grabbed line's plane
  // 10 pixels of a 64-pixel view of a 64-unit box: 10 units along the view's right (x).
  manager->PointerMove(ZR_Panel::Mpr2, 42, 14);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr0).Position()[0], 10);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr0).Position()[1], 0);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr0).Position()[2], 0);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr1).Position()[1], 0);  // the coronal plane stays
  manager->LeftUp(ZR_Panel::Mpr2);
  // The line is drawn where the plane now is, in the axial and in the coronal view; the
  // sagittal view itself shows the other slice of the volume.
  EXPECT_NEAR(LineColumn(Read(ZR_Panel::Mpr2)), 42, 1);
  EXPECT_NEAR(LineColumn(Read(ZR_Panel::Mpr1)), 42, 1);
  // A second drag grabs it where it is now.
  manager->PointerMove(ZR_Panel::Mpr2, 43, 50);
  EXPECT_EQ(manager->CrosshairDrag(), ZR_MprCrosshair::PlaneCode(4));
  manager->PointerMove(ZR_Panel::Mpr2, 20, 50);
  EXPECT_EQ(manager->CrosshairDrag(), ZR_MprCrosshair::kNone);
}

TEST_F(Pointer, TheCrossingMovesBothPlanesAndTheSagittalViewsAxialLineMovesZ) {
  manager->PointerMove(ZR_Panel::Mpr2, 33, 31);
  EXPECT_EQ(manager->CrosshairDrag(), ZR_MprCrosshair::kCrossing4 + 2);
  manager->LeftDown(ZR_Panel::Mpr2, 33, 31);
  manager->PointerMove(ZR_Panel::Mpr2, 30, 35);
  manager->LeftUp(ZR_Panel::Mpr2);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr0).Position()[0], -3);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr1).Position()[1], 4);
  // In the sagittal view the axial line is horizontal; dragging it up moves the axial plane
  // towards +z (the view's up direction runs down the pane and is -z).
  manager->PointerMove(ZR_Panel::Mpr0, 10, 32);
  ASSERT_EQ(manager->CrosshairDrag(), ZR_MprCrosshair::PlaneCode(6));
  EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr0);
  manager->LeftDown(ZR_Panel::Mpr0, 10, 32);
  manager->PointerMove(ZR_Panel::Mpr0, 10, 24);
  manager->LeftUp(ZR_Panel::Mpr0);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr2).Position()[2], 8);
  EXPECT_NEAR(LineRow(Read(ZR_Panel::Mpr0)), 24, 1);
  EXPECT_NEAR(LineRow(Read(ZR_Panel::Mpr1)), 24, 1);
}

TEST_F(Pointer, TurningTheCoronalPlaneParallelToTheSagittalOneRemovesItsLineThere) {
  ASSERT_NEAR(LineColumn(Read(ZR_Panel::Mpr0)), 32, 1);  // the coronal line in the sagittal view
  manager->SetMprTool(ZR_MprTool::RotateHorizontal);
  // From the ball's left rim to its centre: a quarter turn about the view's vertical.
  manager->PointerMove(ZR_Panel::Mpr1, 8, 20);
  ASSERT_EQ(manager->CrosshairDrag(), ZR_MprCrosshair::kNone);
  EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr1);
  manager->LeftDown(ZR_Panel::Mpr1, 8, 20);
  manager->PointerMove(ZR_Panel::Mpr1, 32, 20);
  manager->LeftUp(ZR_Panel::Mpr1);
  const float* normal = View(ZR_Panel::Mpr1).Axis(2);
  EXPECT_NEAR(std::fabs(normal[0]), 1, 1e-5);
  EXPECT_TRUE(IsRotation(View(ZR_Panel::Mpr1).Orientation()));
  // No line of plane 5 in view 4 any more, so nothing to grab where it was; the axial line
  // is still there.
  const ZR_TestImage sagittal = Read(ZR_Panel::Mpr0);
  EXPECT_EQ(LineColumn(sagittal), -1);
  EXPECT_NEAR(LineRow(sagittal), 32, 1);
  for (int32_t v : View(ZR_Panel::Mpr0).aLineRects[ZR_MprCrosshair::PlaneSlot(5)]) EXPECT_EQ(v, 0);
  manager->PointerMove(ZR_Panel::Mpr0, 32, 10);
  EXPECT_EQ(manager->CrosshairDrag(), ZR_MprCrosshair::kNone);
}

TEST_F(Pointer, TwoRimPointsInOneEventTurnThePlaneByHalfATurnWithoutBreakingIt) {
  manager->SetMprTool(ZR_MprTool::RotateHorizontal);
  manager->PointerMove(ZR_Panel::Mpr2, 1, 10);
  manager->LeftDown(ZR_Panel::Mpr2, 1, 10);
  manager->PointerMove(ZR_Panel::Mpr2, 63, 50);
  manager->LeftUp(ZR_Panel::Mpr2);
  EXPECT_TRUE(IsRotation(View(ZR_Panel::Mpr2).Orientation()));
  EXPECT_NEAR(View(ZR_Panel::Mpr2).Axis(2)[2], -1, 1e-5);
  // The view still shows the volume (mirrored), not an empty picture.
  const ZR_TestImage axial = Read(ZR_Panel::Mpr2);
  int lit = 0;
  for (int32_t y = 16; y < 48; ++y)
    for (int32_t x = 16; x < 48; ++x) lit += axial.At(x, y)[0] > 20 ? 1 : 0;
  EXPECT_GT(lit, 32 * 32 / 2);
}

TEST_F(Pointer, TheActiveViewFollowsThePointerUnlessItIsLocked) {
  manager->PointerMove(ZR_Panel::Mpr0, 10, 10);
  EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr0);
  EXPECT_EQ(manager->MainMprView(), 4);
  // The active view has the red frame.
  const ZR_TestImage sagittal = Read(ZR_Panel::Mpr0);
  EXPECT_GT(sagittal.At(10, 1)[0], 128);
  EXPECT_LT(sagittal.At(10, 1)[1], 64);
  manager->SetLockActiveView(true, false);
  manager->PointerMove(ZR_Panel::Mpr3, 10, 10);
  manager->LeftDown(ZR_Panel::Mpr3, 10, 10);
  manager->LeftUp(ZR_Panel::Mpr3);
  EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr0);
  EXPECT_EQ(manager->MainMprView(), 4);
}

TEST_F(Pointer, TheFirstMoveAfterADoubleClickIsIgnored) {
  manager->PanelDoubleClick(ZR_Panel::Mpr2);
  manager->PointerMove(ZR_Panel::Mpr1, 10, 10);
  EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr2);
  EXPECT_TRUE(gui.CallsTo("SetPanelCursor").empty());
  manager->PointerMove(ZR_Panel::Mpr1, 11, 10);
  EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr1);
}

TEST_F(Pointer, AMoveToTheSamePositionChangesNothingNotEvenTheCursor) {
  manager->SetMprTool(ZR_MprTool::RotateFree);
  manager->LeftDown(ZR_Panel::Mpr2, 20, 20);
  float before[16];
  std::copy_n(View(ZR_Panel::Mpr2).Orientation(), 16, before);
  gui.Clear();
  manager->PointerMove(ZR_Panel::Mpr2, 20, 20);
  EXPECT_TRUE(gui.calls.empty());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(View(ZR_Panel::Mpr2).Orientation()[i], before[i]);
  manager->PointerMove(ZR_Panel::Mpr2, 26, 20);
  EXPECT_NE(View(ZR_Panel::Mpr2).Orientation()[0], before[0]);
  EXPECT_EQ(manager->PointerState().nLastX, 26);
}

// "Rotate MPR" turns a view's plane with the left button, up and down as well as sideways;
// the right button is the view's menu and turns nothing.
TEST_F(Pointer, RotateMprTurnsThePlaneWithTheLeftButtonOnly) {
  manager->SetMprTool(ZR_MprTool::RotateFree);
  float before[16];
  std::copy_n(View(ZR_Panel::Mpr2).Orientation(), 16, before);
  // Away from the crosshair lines (through the pane's centre), an upward drag.
  manager->PointerMove(ZR_Panel::Mpr2, 14, 20);
  ASSERT_EQ(manager->CrosshairDrag(), ZR_MprCrosshair::kNone);
  manager->RightDown(ZR_Panel::Mpr2, 14, 20);
  manager->PointerMove(ZR_Panel::Mpr2, 14, 4);
  manager->RightUp(ZR_Panel::Mpr2);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(View(ZR_Panel::Mpr2).Orientation()[i], before[i]) << i;
  manager->PointerMove(ZR_Panel::Mpr2, 14, 20);
  manager->LeftDown(ZR_Panel::Mpr2, 14, 20);
  manager->PointerMove(ZR_Panel::Mpr2, 14, 4);
  manager->LeftUp(ZR_Panel::Mpr2);
  EXPECT_TRUE(IsRotation(View(ZR_Panel::Mpr2).Orientation()));
  // The plane tips up or down: its normal leaves the volume's z axis.
  EXPECT_LT(View(ZR_Panel::Mpr2).Axis(2)[2], 0.99f);
}

TEST_F(Pointer, TheCursorShowsTheMprTool) {
  struct Case {
    ZR_MprTool tool;
    int32_t cursor;
  };
  for (const Case& c : {Case{ZR_MprTool::Zoom, ZR_Cursor::Zoom}, Case{ZR_MprTool::Pan, ZR_Cursor::Pan},
                        Case{ZR_MprTool::RotateFree, ZR_Cursor::Rotate}, Case{ZR_MprTool::RotateVertical, ZR_Cursor::Rotate},
                        Case{ZR_MprTool::WindowLevel, ZR_Cursor::WindowLevel}}) {
    const int32_t tool = static_cast<int32_t>(c.tool);
    manager->SetMprTool(c.tool);
    gui.Clear();
    manager->PointerMove(ZR_Panel::Mpr3, 10 + tool, 10);
    EXPECT_EQ(gui.cursors[ZR_Panel::Mpr3], c.cursor) << tool;
  }
  // A measurement tool keeps the cursor it has.
  manager->SetMprTool(ZR_MprTool::Ruler);
  gui.Clear();
  manager->PointerMove(ZR_Panel::Mpr3, 30, 10);
  EXPECT_TRUE(gui.CallsTo("SetPanelCursor").empty());
}

TEST_F(Pointer, ReleasingRendersPanel0AtFullQualityOnlyAfterAMoveWithAutoHighQuality) {
  manager->Show3DScreen();
  manager->RedrawViews(true);  // the orthogonal views, with their slice lines
  // A drag in panel 0 renders at interactive quality; its release at full quality.
  manager->LeftDown(ZR_Panel::View3D, 30, 30);
  manager->PointerMove(ZR_Panel::View3D, 40, 30);
  EXPECT_EQ(manager->RenderQuality(), 3);
  manager->LeftUp(ZR_Panel::View3D);
  EXPECT_EQ(manager->RenderQuality(), 0);
  // A press and release without movement does not re-render.
  manager->SelectQuality(3, true);
  manager->LeftDown(ZR_Panel::View3D, 40, 30);
  manager->LeftUp(ZR_Panel::View3D);
  EXPECT_EQ(manager->RenderQuality(), 3);
  // Without "Auto High-Quality" nothing is re-rendered.
  settings.Renderer().autoHighQuality = false;
  manager->ApplySetting(ZR_SettingItem::AutoHighQuality);
  manager->LeftDown(ZR_Panel::View3D, 40, 30);
  manager->PointerMove(ZR_Panel::View3D, 50, 30);
  manager->LeftUp(ZR_Panel::View3D);
  EXPECT_EQ(manager->RenderQuality(), 3);
  // A transfer-function drag in an orthogonal view renders panel 0 again on its release.
  settings.Renderer().autoHighQuality = true;
  manager->ApplySetting(ZR_SettingItem::AutoHighQuality);
  manager->Select3dTool(ZR_Tool3d::WindowLevel);
  manager->LeftDown(ZR_Panel::Ortho0, 5, 5);
  manager->PointerMove(ZR_Panel::Ortho0, 9, 5);
  EXPECT_EQ(manager->RenderQuality(), 3);
  manager->LeftUp(ZR_Panel::Ortho0);
  EXPECT_EQ(manager->RenderQuality(), 0);
}

TEST_F(Pointer, InTheMprScreenTheReleasePointsPanel8AtTheActiveViewWhenTheCutViewIsNotLive) {
  manager->SetCutPlaneDrag(false);
  // Panel 8 shows view 7's plane, then a drag turns view 5.
  Click(ZR_Panel::Mpr3, 10, 10);
  ASSERT_EQ(manager->MainMprView(), 7);
  manager->SetMprTool(ZR_MprTool::RotateFree);
  manager->PointerMove(ZR_Panel::Mpr1, 10, 10);
  manager->LeftDown(ZR_Panel::Mpr1, 10, 10);
  manager->PointerMove(ZR_Panel::Mpr1, 20, 10);
  EXPECT_EQ(manager->MainMprView(), 5);
  manager->LeftUp(ZR_Panel::Mpr1);
  EXPECT_EQ(manager->MainMprView(), 5);
  EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr1);
}

TEST_F(Pointer, TheWheelStepsTheTargetPlaneAlongItsNormal) {
  // D = 50 (40 slices of 1.25): plain steps are min(2, 1.25), Ctrl 2.5, Shift 0.1.
  struct Case {
    int32_t delta;
    bool ctrl, shift;
    float z;
  };
  const Case cases[] = {{120, false, false, 1.25f}, {120, true, false, 3.75f}, {-120, false, true, 3.65f},
                        {-1, true, true, 1.15f}};
  for (const Case& c : cases) {
    manager->MouseWheel(c.delta, c.ctrl, c.shift);
    EXPECT_NEAR(View(ZR_Panel::Mpr2).Position()[2], c.z, 1e-5) << c.delta << c.ctrl << c.shift;
  }
  // The target, not the active view, moves: a click on the sagittal line of the axial view
  // makes the sagittal view the target.
  Click(ZR_Panel::Mpr2, 32, 10);
  ASSERT_EQ(manager->MainMprView(), 4);
  ASSERT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr2);
  const float axial = View(ZR_Panel::Mpr2).Position()[2];
  manager->MouseWheel(120, false, false);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr0).Position()[0], -1.25f);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr2).Position()[2], axial);
  // A view in curve mode does not move.
  Click(ZR_Panel::Mpr0, 10, 50);
  ASSERT_EQ(manager->MainMprView(), 4);
  ASSERT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr0);
  manager->SetCurvedMpr(true);
  const float sagittal = View(ZR_Panel::Mpr0).Position()[0];
  manager->MouseWheel(120, false, false);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr0).Position()[0], sagittal);
  // Nor does anything move in the 3D screen.
  manager->SetCurvedMpr(false);
  manager->Show3DScreen();
  manager->MouseWheel(120, true, false);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr0).Position()[0], sagittal);
}

TEST_F(Pointer, PanelEightTurnsTheTargetPlaneWithTheLeftButtonAndTheViewWithTheRight) {
  float view[16];
  std::copy_n(shared.Rotation(), 16, view);
  manager->LeftDown(ZR_Panel::MprView3D, 32, 32);
  EXPECT_EQ(manager->Tool3d(), ZR_Tool3d::CutPlane);
  manager->PointerMove(ZR_Panel::MprView3D, 56, 32);  // a quarter turn
  manager->LeftUp(ZR_Panel::MprView3D);
  EXPECT_TRUE(IsRotation(View(ZR_Panel::Mpr2).Orientation()));
  EXPECT_LT(View(ZR_Panel::Mpr2).Axis(2)[2], 0.999f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(shared.Rotation()[i], view[i]);
  manager->RightDown(ZR_Panel::MprView3D, 32, 32);
  manager->PointerMove(ZR_Panel::MprView3D, 32, 40);
  manager->RightUp(ZR_Panel::MprView3D);
  EXPECT_NE(shared.Rotation()[5], view[5]);
}

TEST_F(Pointer, WithMovieCaptureSmallStepsAreNeitherAppliedNorRecorded) {
  manager->Show3DScreen();
  // A marked region, then movie capture on with the turning tool.
  const ZR_Tool3d turning = manager->Tool3d();
  manager->Select3dTool(ZR_Tool3d::Roi);
  Click(ZR_Panel::View3D, 20, 20);
  Click(ZR_Panel::View3D, 40, 24);
  ASSERT_TRUE(manager->Region().Shown());
  manager->Select3dTool(turning);
  manager->ToggleMovie(true, "");
  ASSERT_TRUE(manager->MovieCapture());
  ASSERT_EQ(manager->MovieEventCount(), 0);
  float start[16];
  std::copy_n(shared.Rotation(), 16, start);
  manager->LeftDown(ZR_Panel::View3D, 30, 30);
  manager->PointerMove(ZR_Panel::View3D, 40, 30);  // 10 pixels: small
  for (int i = 0; i < 16; ++i) EXPECT_EQ(shared.Rotation()[i], start[i]);
  EXPECT_EQ(manager->MovieEventCount(), 0);
  EXPECT_TRUE(manager->Region().Shown());
  manager->PointerMove(ZR_Panel::View3D, 46, 30);  // 16 pixels from the older position
  EXPECT_NE(shared.Rotation()[0], start[0]);
  // The turn clears the marked region and is recorded as one step.
  EXPECT_FALSE(manager->Region().Shown());
  EXPECT_EQ(manager->MovieEventCount(), 1);
}

TEST_F(Pointer, NoVolumeOrABusyManagerTakesNoPointerInput) {
  // Busy: the pointer moves and presses while a series of the active view is captured (the
  // window processes events while the progress moves).
  ZR_RecordingProgressBar progress;
  ZR_RecordingSeries series;
  manager->SetProgressBar(&progress);
  manager->SetSeriesWriter(&series);
  int32_t events = 0;
  progress.onProcessEvents = [&] {
    if (events++ > 0) return;
    EXPECT_TRUE(manager->IsBusy());
    manager->PointerMove(ZR_Panel::Mpr1, 10, 10);
    manager->LeftDown(ZR_Panel::Mpr1, 10, 10);
    EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr2);
  };
  EXPECT_EQ(manager->RenderMprSeries(ZR_Panel::Mpr2, ZR_VisManager::kSeriesStore, nullptr), VR_OK);
  manager->SetProgressBar(nullptr);
  manager->SetSeriesWriter(nullptr);
  EXPECT_GT(events, 0);
  EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr2);
  // No volume: the study unloaded.
  ASSERT_EQ(manager->LoadVolume(nullptr), VR_OK);
  manager->PointerMove(ZR_Panel::Mpr1, 12, 10);
  manager->MouseWheel(120, false, false);
  EXPECT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr2);
  EXPECT_FLOAT_EQ(View(ZR_Panel::Mpr2).Position()[2], 0);
}

}  // namespace

namespace {
// A drag in an MPR view away from the lines, by MPR tool: zoom and pan do nothing there, the
// rotation tools turn only the view's own plane, window/level changes the grey of all four
// views and no plane.
// The preset engine over the phantom, its windows over the whole stored range (a flat
// histogram), so that window drags have a table to change.
void AttachPresetEditor(ZR_TestManager& manager, ZR_RecordingPresetEditorGui& gui) {
  ASSERT_EQ(manager.CreatePresetEditor(&gui), VR_OK);
  std::vector<uint32_t> histogram(ZR_PresetEditor::kBins, 10);
  manager.PresetEditor()->InitialiseForVolume(histogram.data(), 10 * histogram.size(), 1, 0, 0, 4095,
                                              ZR_Lut::kIndexScale, 0);
  manager.PresetEditor()->ResetBands();
  manager.PresetEditor()->ResetWindows();
}

// A left drag from (x, y) with 8 steps of 80 pixels up (the pointer may leave a panel while a
// button is held): 640 levels down make a window's change plain.
void DragUp(ZR_TestManager& manager, int32_t panel, int32_t x, int32_t y) {
  manager.LeftDown(panel, x, y);
  for (int32_t step = 1; step <= 8; ++step) manager.PointerMove(panel, x + 2 * step, y - 80 * step);
  manager.LeftUp(panel);
}

TEST_F(Pointer, WhatADragAwayFromTheLinesDoesInAnMprViewByTool) {
  ZR_RecordingPresetEditorGui presetGui;
  AttachPresetEditor(*manager, presetGui);
  struct Case {
    ZR_MprTool tool;
    bool turnsPlane;
    bool changesGrey;
  };
  for (const Case c : {Case{ZR_MprTool::Zoom, false, false}, Case{ZR_MprTool::Pan, false, false},
                       Case{ZR_MprTool::RotateFree, true, false}, Case{ZR_MprTool::RotateHorizontal, true, false},
                       Case{ZR_MprTool::RotateVertical, true, false}, Case{ZR_MprTool::WindowLevel, false, true}}) {
    SCOPED_TRACE("tool " + std::to_string(static_cast<int32_t>(c.tool)));
    manager->ResetMpr();
    manager->RedrawViews(false);
    const ZR_TestImage before6 = Read(ZR_Panel::Mpr2), before4 = Read(ZR_Panel::Mpr0);
    float planes[4][16];
    for (int32_t panel = ZR_Panel::Mpr0; panel <= ZR_Panel::Mpr3; ++panel) std::copy_n(View(panel).Orientation(), 16, planes[panel - ZR_Panel::Mpr0]);
    manager->SetMprTool(c.tool);
    manager->PointerMove(ZR_Panel::Mpr2, 12, 44);
    ASSERT_EQ(manager->CrosshairDrag(), ZR_MprCrosshair::kNone);
    DragUp(*manager, ZR_Panel::Mpr2, 12, 44);
    manager->RedrawViews(false);
    bool turned = false;
    for (int i = 0; i < 16; ++i) turned |= View(ZR_Panel::Mpr2).Orientation()[i] != planes[2][i];
    EXPECT_EQ(turned, c.turnsPlane);
    for (int32_t panel : {4, 5, 7})
      for (int i = 0; i < 16; ++i) ASSERT_EQ(View(panel).Orientation()[i], planes[panel - ZR_Panel::Mpr0][i]) << panel;
    EXPECT_TRUE(IsRotation(View(ZR_Panel::Mpr2).Orientation()));
    // The sagittal view shows a turned axial plane only through its line; its grey changes
    // with the window alone.
    const int64_t greyChanged = ZR_ImageCompare::Differing(Read(ZR_Panel::Mpr0), before4, 8);
    EXPECT_EQ(greyChanged > kPanel * kPanel / 8, c.changesGrey) << greyChanged;
    EXPECT_EQ(ZR_ImageCompare::Differing(Read(ZR_Panel::Mpr2), before6, 8) > 0, c.turnsPlane || c.changesGrey);
  }
  manager.reset();  // before the editor's window goes
}

// The 3D screen's window drags: with 3D tool 6 in panel 0, and away from the slice lines in
// an orthogonal view, the grey window changes and the views redraw with it; the opacity
// window tool leaves the grey alone.
TEST_F(Pointer, WindowDragsOfTheThreeDScreenRedrawTheViewsWithTheNewTable) {
  ZR_RecordingPresetEditorGui presetGui;
  AttachPresetEditor(*manager, presetGui);
  manager->Show3DScreen();
  manager->SetRenderMode(ZR_RenderMode::Grayscale, false);
  struct Case {
    int32_t panel;
    ZR_Tool3d tool;
    bool changesGrey;
  };
  for (const Case c : {Case{ZR_Panel::View3D, ZR_Tool3d::WindowLevel, true}, Case{ZR_Panel::Ortho2, ZR_Tool3d::Zoom, true},
                       Case{ZR_Panel::Ortho2, ZR_Tool3d::OpacityWindowLevel, false}}) {
    SCOPED_TRACE("panel " + std::to_string(c.panel) + ", tool " + std::to_string(static_cast<int32_t>(c.tool)));
    manager->PresetEditor()->ResetWindows();
    manager->RedrawViews(true);
    const ZR_TestImage before = Read(ZR_Panel::Ortho2);
    manager->Select3dTool(c.tool);
    manager->PointerMove(c.panel, 6, 58);
    DragUp(*manager, c.panel, 6, 58);
    EXPECT_EQ(manager->LineDrag(), 0);
    const int64_t changed = ZR_ImageCompare::Differing(Read(ZR_Panel::Ortho2), before, 8);
    EXPECT_EQ(changed > kPanel * kPanel / 8, c.changesGrey) << changed;
  }
  manager.reset();  // before the editor's window goes
}

}  // namespace
