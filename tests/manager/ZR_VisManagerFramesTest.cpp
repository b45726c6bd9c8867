// How much each user action draws: every panel shown once per screen switch, one reduced 3D
// frame per drag step and one full-quality frame on the release. A frame beyond those is
// time the user waits for a picture nobody sees (seconds each on a software rasteriser).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZR_Ids.h"
#include "tests/manager/ZR_MprTestManager.h"
#include "tests/support/ZR_RecordingDrawSurface.h"

namespace {

class Frames : public ZR_MprFixture {
 protected:
  void SetUp() override {
    StartPhantom();
    // Every panel's surface recorded, the drawing forwarded to the real one.
    for (int32_t panel = 0; panel < ZR_Panel::kPanelCount; ++panel) {
      ZR_DrawSurface*& surface = panels->table.aSurfaces[panel];
      if (!surface) continue;
      recorders.push_back(std::make_unique<ZR_RecordingDrawSurface>(*surface));
      recorded[panel] = recorders.back().get();
      surface = recorders.back().get();
    }
  }
  // Swaps per panel and 3D frames since the last call.
  std::map<int32_t, int32_t> Shown() {
    std::map<int32_t, int32_t> shown;
    for (auto& [panel, recorder] : recorded) {
      int32_t swaps = 0;
      for (const std::string& call : recorder->calls) swaps += call == "SwapBuffers";
      if (swaps) shown[panel] = swaps;
      recorder->calls.clear();
    }
    return shown;
  }
  int64_t Frames3D() {
    const int64_t now = manager->FramesDrawn();
    const int64_t drawn = now - m_nFrames;
    m_nFrames = now;
    return drawn;
  }
  void Reset() {
    (void)Shown();
    (void)Frames3D();
  }

  std::vector<std::unique_ptr<ZR_RecordingDrawSurface>> recorders;
  std::map<int32_t, ZR_RecordingDrawSurface*> recorded;

 private:
  int64_t m_nFrames = 0;
};

using Panels = std::map<int32_t, int32_t>;

TEST_F(Frames, SwitchingScreensShowsEachPanelOfTheNewScreenOnce) {
  Reset();
  ASSERT_TRUE(manager->Show3DScreen());
  EXPECT_EQ(Shown(), (Panels{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(Frames3D(), 1);

  ASSERT_TRUE(manager->ShowMprScreen());
  EXPECT_EQ(Shown(), (Panels{{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}));
  EXPECT_EQ(Frames3D(), 1);

  ASSERT_TRUE(manager->Show3DScreen());
  EXPECT_EQ(Shown(), (Panels{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(Frames3D(), 1);
}

// The window flags the panels of the new screen for a repaint when it lays them out, and
// each one exposed is flagged again: a panel that still holds its picture shows it again.
TEST_F(Frames, RepaintsAfterASwitchShowThePicturesAgainWithoutANewFrame) {
  uint8_t flags[ZR_Panel::kPanelCount] = {};
  manager->SetRepaintFlags(flags);
  ASSERT_TRUE(manager->Show3DScreen());
  // Unshaded (a load switches shading on where the adapter has it): a shaded view is not
  // invalidated by a repaint.
  manager->SetShading(false, false);
  manager->SetRepaintQuality(0);  // as the window's "3D" button sets it
  manager->RepaintFlagged();      // what the switch itself flagged
  Reset();
  for (int32_t panel = ZR_Panel::View3D; panel <= ZR_Panel::Ortho2; ++panel) flags[panel] = 1;
  manager->RepaintFlagged();
  manager->Repaint(ZR_Panel::View3D);  // an expose
  EXPECT_EQ(Frames3D(), 0);
  EXPECT_EQ(Shown(), (Panels{{0, 2}, {1, 1}, {2, 1}, {3, 1}}));
  // A panel of another size needs a new picture.
  ASSERT_TRUE(panels->Resize(0, 48, 48));
  manager->Repaint(ZR_Panel::View3D);
  EXPECT_EQ(Frames3D(), 1);
  manager->Repaint(ZR_Panel::View3D);
  EXPECT_EQ(Frames3D(), 0);
  // So does a changed view.
  manager->LeftDown(ZR_Panel::View3D, 30, 30);
  manager->PointerMove(ZR_Panel::View3D, 34, 30);
  manager->LeftUp(ZR_Panel::View3D);
  EXPECT_EQ(Frames3D(), 2);
  manager->Repaint(ZR_Panel::View3D);
  EXPECT_EQ(Frames3D(), 0);
  manager->SetRepaintFlags(nullptr);
}

TEST_F(Frames, ADragStepDrawsOneReducedFrameAndTheReleaseOneFullFrame) {
  ASSERT_TRUE(manager->Show3DScreen());
  manager->Select3dTool(ZR_Tool3d::Rotate);  // rotate
  Reset();
  manager->LeftDown(ZR_Panel::View3D, 30, 30);
  EXPECT_EQ(Frames3D(), 0);
  for (int32_t step = 1; step <= 3; ++step) {
    manager->PointerMove(ZR_Panel::View3D, 30 + 4 * step, 30);
    EXPECT_EQ(Frames3D(), 1) << "step " << step;
    EXPECT_EQ(manager->RenderQuality(), 3);
    EXPECT_EQ(Shown()[0], 1) << "step " << step;
  }
  manager->LeftUp(ZR_Panel::View3D);
  EXPECT_EQ(Frames3D(), 1);
  EXPECT_EQ(manager->RenderQuality(), 0);
  EXPECT_EQ(Shown()[0], 1);
}

// With full quality in parts (as the window draws it): a press shows an interactive frame at
// once, and the full one follows in parts that each return to the caller; what the parts
// make is the very picture drawn at once.
TEST_F(Frames, InPartsAScreenSwitchShowsAnInteractiveFrameAtOnceAndTheFullOneInParts) {
  manager->SetStepwiseRefinement(true);
  Reset();
  const int64_t completed = manager->RefinementsCompleted();
  ASSERT_TRUE(manager->Show3DScreen());
  EXPECT_EQ(Frames3D(), 1);
  EXPECT_TRUE(manager->LastFrameInteractive());
  EXPECT_EQ(Shown(), (Panels{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  ASSERT_TRUE(manager->RefinementPending());
  EXPECT_EQ(manager->RefinementPercent(), 0);
  const int64_t partsBefore = manager->RefinementPartsDrawn();

  // Each part returns; nothing is shown until the last one.
  int32_t parts = 0, percent = 0;
  while (manager->RefineStep()) {
    ++parts;
    EXPECT_EQ(Frames3D(), 0) << "part " << parts;
    EXPECT_TRUE(Shown().empty()) << "part " << parts;
    EXPECT_GT(manager->RefinementPercent(), percent);
    percent = manager->RefinementPercent();
    ASSERT_LT(parts, 10000);
  }
  ++parts;
  EXPECT_GE(parts, 2);
  EXPECT_EQ(manager->RefinementPartsDrawn() - partsBefore, parts);
  EXPECT_EQ(manager->RefinementsCompleted(), completed + 1);
  EXPECT_EQ(Frames3D(), 1);
  EXPECT_FALSE(manager->LastFrameInteractive());
  EXPECT_EQ(Shown(), (Panels{{0, 1}}));
  EXPECT_FALSE(manager->RefinementPending());
  EXPECT_EQ(manager->RefinementPercent(), -1);

  int32_t w = 0, h = 0, w2 = 0, h2 = 0;
  const auto inParts = manager->ReadPanel(ZR_Panel::View3D, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
  manager->RenderFullQuality();
  EXPECT_EQ(Frames3D(), 1);
  EXPECT_FALSE(manager->RefinementPending());
  const auto atOnce = manager->ReadPanel(ZR_Panel::View3D, &w2, &h2, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
  ASSERT_TRUE(inParts && atOnce);
  ASSERT_EQ(w * h, w2 * h2);
  EXPECT_EQ(std::memcmp(inParts.get(), atOnce.get(), size_t(w) * h * 3), 0);
  manager->SetStepwiseRefinement(false);
}

// An expose between the parts shows the interactive frame again; a newer action (a drag, the
// other screen) abandons the frame in parts, and a release starts its own.
TEST_F(Frames, InPartsANewerActionAbandonsThePendingFrame) {
  manager->SetStepwiseRefinement(true);
  ASSERT_TRUE(manager->Show3DScreen());
  manager->Select3dTool(ZR_Tool3d::Rotate);
  ASSERT_TRUE(manager->RefinementPending());
  const int64_t completed = manager->RefinementsCompleted();
  ASSERT_TRUE(manager->RefineStep());
  Reset();
  manager->Repaint(ZR_Panel::View3D);
  EXPECT_EQ(Frames3D(), 0);
  EXPECT_TRUE(manager->RefinementPending());
  EXPECT_EQ(recorded[0]->calls, (std::vector<std::string>{"ShowAgain"}));
  (void)Shown();

  manager->LeftDown(ZR_Panel::View3D, 30, 30);
  manager->PointerMove(ZR_Panel::View3D, 34, 30);
  EXPECT_FALSE(manager->RefinementPending());
  EXPECT_EQ(Frames3D(), 1);
  EXPECT_TRUE(manager->LastFrameInteractive());
  manager->LeftUp(ZR_Panel::View3D);
  EXPECT_EQ(Frames3D(), 1);
  EXPECT_TRUE(manager->LastFrameInteractive());
  ASSERT_TRUE(manager->RefinementPending());
  ASSERT_TRUE(manager->RefineStep());

  // The other screen: nothing more is drawn into panel 0.
  ASSERT_TRUE(manager->ShowMprScreen());
  EXPECT_FALSE(manager->RefinementPending());
  (void)Shown();
  EXPECT_FALSE(manager->RefineStep());
  EXPECT_TRUE(recorded[0]->calls.empty());
  EXPECT_EQ(manager->RefinementsCompleted(), completed);
  manager->SetStepwiseRefinement(false);
}

}  // namespace
