// The MPR views' grey window on the real studies: the window the files suggest when a study
// opens, drags that cover the study's range across the view, and the quick windows on keys
// 1 to 6 and in the views' menu. The expectations come from the files (their Window Center /
// Width and value range, as ct-head-108.expected.json gives them), not from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZR_Ids.h"
#include "dicom/ZR_DicomVolume.h"
#include "presets/ZR_PresetEditor.h"
#include "presets/ZR_QuickWindows.h"
#include "tests/manager/ZR_LoadingFixture.h"
#include "tests/support/ZR_TestData.h"

namespace {
// ct-head-108: stored values 0..4010 with rescale intercept -1024, so -1024..2986 HU; every
// file suggests W 400 / L 40.
constexpr int32_t kCtRange = 4010;
constexpr int32_t kCtLowest = -1024, kCtHighest = 2986;
constexpr int32_t kCtFileWidth = 400, kCtFileLevel = 40;

class Windows : public ZR_LoadingFixture {
 protected:
  void Load(const std::filesystem::path& dir) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    int32_t count = static_cast<int32_t>(files.size());
    ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
    ASSERT_NE(manager->VolumePreview(), nullptr);
    manager->VolumePreview()->Event(ZR_PreviewEvent::Load);
    ASSERT_TRUE(manager->IsVolumeLoaded());
    ASSERT_EQ(manager->Screen(), ZR_Screen::Mpr);
  }
  ZR_Window Shown() { return shared.GetLut().GreyWindow(); }
  // A left drag in a view by (dx, dy) pixels with the MPR tool in place, from near its corner
  // (its middle holds the crosshair, whose lines a drag would move).
  void Drag(int32_t panel, int32_t dx, int32_t dy) {
    const int32_t x = 6, y = 6;
    manager->PointerMove(panel, x, y);
    manager->LeftDown(panel, x, y);
    manager->PointerMove(panel, x + dx, y + dy);
    manager->LeftUp(panel);
  }
  void Key(char digit) { manager->KeyDown(digit, false, false, false); }
};

TEST_F(Windows, TheMprViewsOpenOnTheWindowTheFilesSuggest) {
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  Load(dir);
  EXPECT_EQ(Shown().nWidth, kCtFileWidth);
  EXPECT_EQ(Shown().nLevel, kCtFileLevel);
  EXPECT_EQ(manager->PresetEditor()->GreyWindow().nWidth, kCtFileWidth);  // the editor's boxes agree
  EXPECT_EQ(presetGui.numberValues[ZR_PresetCtl::Edit_Width], kCtFileWidth);
  EXPECT_EQ(presetGui.numberValues[ZR_PresetCtl::Edit_Level], kCtFileLevel);
}

TEST_F(Windows, EachScreenKeepsItsOwnGreyWindow) {
  // The 3D view's grey rendering keeps the window of the study's range; the MPR views keep
  // theirs, whatever happens in the other screen.
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  Load(dir);
  ASSERT_TRUE(manager->Show3DScreen());
  const ZR_Window range = Shown();
  EXPECT_NE(range.nWidth, kCtFileWidth);
  ASSERT_TRUE(manager->ShowMprScreen());
  EXPECT_EQ(Shown().nWidth, kCtFileWidth);
  EXPECT_EQ(Shown().nLevel, kCtFileLevel);
  Key('6');  // bone
  ASSERT_TRUE(manager->ShowMprScreen());  // pressed again: nothing changes
  EXPECT_EQ(Shown().nWidth, 2500);
  ASSERT_TRUE(manager->Show3DScreen());
  EXPECT_EQ(Shown().nWidth, range.nWidth);
  EXPECT_EQ(Shown().nLevel, range.nLevel);
  ASSERT_TRUE(manager->ShowMprScreen());
  EXPECT_EQ(Shown().nWidth, 2500);
  EXPECT_EQ(Shown().nLevel, 480);
}

TEST_F(Windows, FilesSuggestingAnEmptyWindowOpenOnTheDataRange) {
  // The MR files carry Window Center and Width 0: no window to show.
  LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
  Load(dir);
  EXPECT_GT(Shown().nWidth, 100);
  EXPECT_FALSE(manager->QuickWindowAvailable(ZR_QuickWindows::kFileWindow));
}

TEST_F(Windows, ADragAcrossTheViewCoversTheStudysRange) {
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  Load(dir);
  ASSERT_EQ(manager->MprTool(), ZR_MprTool::WindowLevel);
  // Width follows the motion across the view, level the motion down it; both by the range
  // over the view's size per pixel, rounded, and kept within the range.
  struct Case {
    int32_t dx, dy;
    int32_t width, level;
  };
  const double perPixel = static_cast<double>(kCtRange) / kPanel;
  const auto round = [](double v) { return static_cast<int32_t>(std::floor(v + 0.5)); };
  const Case cases[] = {
      {5, 0, round(kCtFileWidth + 5 * perPixel), kCtFileLevel},
      {0, -3, kCtFileWidth, round(kCtFileLevel - 3 * perPixel)},
      {7, 2, round(kCtFileWidth + 7 * perPixel), round(kCtFileLevel + 2 * perPixel)},
      {-20, 0, 0, kCtFileLevel},          // no width below 0
      {0, 50, kCtFileWidth, kCtHighest},  // no level above the highest value
      {kPanel, 0, kCtRange, kCtFileLevel},  // across the whole view: the whole range
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(manager->ApplyQuickWindow(ZR_QuickWindows::kFileWindow));
    Drag(ZR_Panel::Mpr2, c.dx, c.dy);
    EXPECT_EQ(Shown().nWidth, std::min(c.width, kCtRange)) << c.dx << "," << c.dy;
    EXPECT_EQ(Shown().nLevel, std::clamp(c.level, kCtLowest, kCtHighest)) << c.dx << "," << c.dy;
  }
}

TEST_F(Windows, KeysOneToSixAndTheMenuSetTheCtWindows) {
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  Load(dir);
  struct Case {
    const char* name;
    int32_t width, level;
  };
  const Case ct[] = {{"Brain", 80, 40},       {"Subdural", 200, 75}, {"Stroke", 40, 40},
                     {"Lung", 1500, -600},     {"Soft tissue", 400, 40}, {"Bone", 2500, 480}};
  for (int32_t k = 0; k < 6; ++k) {
    ASSERT_TRUE(manager->ApplyQuickWindow(ZR_QuickWindows::kFullRange));
    Key(static_cast<char>('1' + k));
    EXPECT_EQ(Shown().nWidth, ct[k].width) << ct[k].name << " key";
    EXPECT_EQ(Shown().nLevel, ct[k].level) << ct[k].name << " key";
    EXPECT_EQ(ZR_QuickWindows::Get(k).name, ct[k].name);
    ASSERT_TRUE(manager->ApplyQuickWindow(ZR_QuickWindows::kFullRange));
    manager->MprPopupCommand(ZR_Menu::Mi_QuickWindow0 + k);
    EXPECT_EQ(Shown().nWidth, ct[k].width) << ct[k].name << " menu";
    EXPECT_EQ(Shown().nLevel, ct[k].level) << ct[k].name << " menu";
  }
  // The files' window and the full range (its middle, rounded down).
  manager->MprPopupCommand(ZR_Menu::Mi_QuickWindow0 + ZR_QuickWindows::kFileWindow);
  EXPECT_EQ(Shown().nWidth, kCtFileWidth);
  EXPECT_EQ(Shown().nLevel, kCtFileLevel);
  manager->MprPopupCommand(ZR_Menu::Mi_QuickWindow0 + ZR_QuickWindows::kFullRange);
  EXPECT_EQ(Shown().nWidth, kCtHighest - kCtLowest);
  EXPECT_EQ(Shown().nLevel, (kCtLowest + kCtHighest) / 2);
  // Every quick window is offered for a CT study whose files suggest a window.
  gui.Clear();
  manager->MprPopupCommand(ZR_Menu::PopupOpening);
  for (int32_t menu = ZR_Menu::Mi_QuickWindow0; menu <= ZR_Menu::Mi_QuickWindowLast; ++menu)
    EXPECT_TRUE(gui.Has("EnableMenu(" + std::to_string(menu) + ",true)")) << menu;
  // Keys 7 and on pick nothing; neither do the digits in the 3D screen.
  Key('7');
  EXPECT_EQ(Shown().nWidth, kCtHighest - kCtLowest);
  ASSERT_TRUE(manager->Show3DScreen());
  Key('1');
  EXPECT_NE(Shown().nWidth, 80);
}

TEST_F(Windows, AQuickWindowMakesColouredMprViewsGrey) {
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  Load(dir);
  manager->Command(ZR_Ctl::Sbtn_ColourMpr);
  ASSERT_FALSE(manager->MprLayout().bGray);
  Key('1');
  EXPECT_TRUE(manager->MprLayout().bGray);
  EXPECT_FALSE(shared.ColourTableSelected());
  EXPECT_TRUE(gui.Has("SetButtonDown(43,true)"));
  EXPECT_EQ(Shown().nWidth, 80);
}

TEST_F(Windows, AnMrStudyOffersTheFilesWindowAndTheFullRangeOnly) {
  LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
  Load(dir);
  const ZR_DicomVolume& volume = *manager->GetVolume();
  const ZR_Window opened = Shown();
  // The Hounsfield windows do nothing, on keys or in the menu; neither does the files' window
  // of files that suggest none.
  for (char key : {'1', '3', '4', '5', '6'}) {
    Key(key);
    EXPECT_EQ(Shown().nWidth, opened.nWidth) << key;
    EXPECT_EQ(Shown().nLevel, opened.nLevel) << key;
  }
  manager->MprPopupCommand(ZR_Menu::Mi_QuickWindow0);
  EXPECT_EQ(Shown().nWidth, opened.nWidth);
  gui.Clear();
  manager->MprPopupCommand(ZR_Menu::PopupOpening);
  for (int32_t k = 0; k < ZR_QuickWindows::kCount; ++k)
    EXPECT_TRUE(gui.Has("EnableMenu(" + std::to_string(ZR_Menu::Mi_QuickWindow0 + k) + "," +
                        (k == ZR_QuickWindows::kFullRange ? "true" : "false") + ")"))
        << k;
  // Key 2: the study's whole range of values.
  Key('2');
  const double low = volume.m_nSmallest * static_cast<double>(volume.m_fRescaleSlope) + volume.m_nRescaleIntercept;
  const double high = volume.m_nLargest * static_cast<double>(volume.m_fRescaleSlope) + volume.m_nRescaleIntercept;
  EXPECT_EQ(Shown().nWidth, static_cast<int32_t>(std::lround(high - low)));
  EXPECT_EQ(Shown().nLevel, static_cast<int32_t>(std::floor((low + high) / 2)));
}
}  // namespace
