// The setting items as the "Options" dialog handles them: the changed list, what Defaults
// applies, and the mapping of sliders and lists onto stored values.

#include "settings/ZR_SettingsItems.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "settings/ZR_Vis3DSettings.h"

using Items = ZR_SettingsItems;

// Two default-built settings give no changed items; the five fields set next have no item, so
// changing them still leaves the list empty.
TEST(SettingsItems, NoChangeGivesAnEmptyList) {
  ZR_Vis3DSettings a, b;
  EXPECT_TRUE(Items::Changed(a, b).empty());
  // The thresholds and region defaults are not setting items.
  b.Performance().skipThreshold = 40;
  b.Performance().opacityThreshold = 0.5f;
  b.Region().minIntensity = 3;
  b.Display().lockActiveView = true;
  b.Renderer().liveCutView = false;
  EXPECT_TRUE(Items::Changed(a, b).empty());
}

// Each case changes one field away from its default and expects exactly its item, so each value
// set here must differ from the default; the cut plane's red, blue and opacity all fall under item
// 6.
TEST(SettingsItems, EachFieldNamesItsItem) {
  struct Case {
    std::function<void(ZR_Vis3DSettings&)> change;
    int32_t item;
  };
  const std::vector<Case> cases = {
      {[](ZR_Vis3DSettings& s) { s.Display().labelMode = 2; }, 0},
      {[](ZR_Vis3DSettings& s) { s.Display().showBoundingBox = false; }, 1},
      {[](ZR_Vis3DSettings& s) { s.Display().showStudyDetails = false; }, 2},
      {[](ZR_Vis3DSettings& s) { s.Display().showMprCrosshairs = false; }, 3},
      {[](ZR_Vis3DSettings& s) { s.CutPlane().showCutPlane = false; }, 5},
      {[](ZR_Vis3DSettings& s) { s.CutPlane().red = 1.0f; }, 6},
      {[](ZR_Vis3DSettings& s) { s.CutPlane().blue = 0.5f; }, 6},
      {[](ZR_Vis3DSettings& s) { s.CutPlane().opacity = 0.5f; }, 6},
      {[](ZR_Vis3DSettings& s) { s.CutPlane().slab = true; }, 7},
      {[](ZR_Vis3DSettings& s) { s.CutPlane().slabWidth = 5.0f; }, 8},
      {[](ZR_Vis3DSettings& s) { s.Renderer().interactionQuality = 4; }, 9},
      {[](ZR_Vis3DSettings& s) { s.Renderer().finalQuality = 0; }, 10},
      {[](ZR_Vis3DSettings& s) { s.Renderer().downsampling = 2; }, 11},
      {[](ZR_Vis3DSettings& s) { s.Renderer().autoHighQuality = false; }, 12},
      {[](ZR_Vis3DSettings& s) { s.Renderer().mprDisplayMode = 1; }, 14},
      {[](ZR_Vis3DSettings& s) { s.Renderer().brightness = 3.0f; }, 15},
      {[](ZR_Vis3DSettings& s) { s.Renderer().contrast = 1.0f; }, 16},
      {[](ZR_Vis3DSettings& s) { s.Renderer().glossiness = 0.0f; }, 17},
      {[](ZR_Vis3DSettings& s) { s.Avi().compressor = 0; }, 18},
      {[](ZR_Vis3DSettings& s) { s.Avi().quality = 50; }, 19},
      {[](ZR_Vis3DSettings& s) { s.Avi().frameRate = 30; }, 20},
      {[](ZR_Vis3DSettings& s) { s.Performance().disableUndo = false; }, 21},
      {[](ZR_Vis3DSettings& s) { s.Performance().disableSubset = true; }, 22},
  };
  for (const Case& c : cases) {
    ZR_Vis3DSettings before, after;
    c.change(after);
    EXPECT_EQ(Items::Changed(before, after), std::vector<int32_t>{c.item}) << "item " << c.item;
  }
}

// Changed lists items in the order they are applied, not by number: slab (7) comes before
// showCutPlane (5), and slabWidth (8) before the colour (6), whatever order the fields were set
// in. DefaultsApplied runs from 0 to 20 and then 23, so items 21 and 22 are not reset by Defaults.
TEST(SettingsItems, SeveralChangesComeInApplicationOrder) {
  ZR_Vis3DSettings before, after;
  after.Performance().disableSubset = true;
  after.CutPlane().green = 0.0f;
  after.CutPlane().slabWidth = 7.0f;
  after.CutPlane().showCutPlane = false;
  after.CutPlane().slab = true;
  after.Avi().frameRate = 10;
  after.Display().labelMode = 1;
  EXPECT_EQ(Items::Changed(before, after), (std::vector<int32_t>{0, 7, 5, 8, 6, 20, 22}));
  EXPECT_EQ(Items::DefaultsApplied(),
            (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23}));
}

// Slider position p stands for 10p percent: 7 gives 70 and 11 is held at 100; 75 maps back to 7,
// the default quality maps to 10, and every position from 0 to 10 round-trips.
TEST(SettingsItems, QualitySliderStepsAreTenPercent) {
  // Full quality is 100 %, not the slider's 10.
  EXPECT_EQ(Items::QualityOfPosition(10), 100);
  EXPECT_EQ(Items::QualityOfPosition(7), 70);
  EXPECT_EQ(Items::QualityOfPosition(0), 0);
  EXPECT_EQ(Items::QualityOfPosition(11), 100);
  EXPECT_EQ(Items::PositionOfQuality(AviSettings{}.quality), 10);
  EXPECT_EQ(Items::PositionOfQuality(75), 7);
  for (int p = 0; p <= 10; ++p) EXPECT_EQ(Items::PositionOfQuality(Items::QualityOfPosition(p)), p);
}

// Position 5 is each shading default: brightness 2.0 (3.0 at 10), contrast 2.5 (1.0 at 0) and
// glossiness 16. Transparency is 100 times one minus opacity, rounded: 1 - 0.2f in float is just
// under 0.8, so truncating would give 79.
TEST(SettingsItems, ShadingAndTransparencyScalesRoundTripTheirDefaults) {
  const RendererSettings r;
  EXPECT_EQ(Items::PositionOfBrightness(r.brightness), 5);
  EXPECT_EQ(Items::PositionOfContrast(r.contrast), 5);
  EXPECT_EQ(Items::PositionOfGlossiness(r.glossiness), 5);
  EXPECT_FLOAT_EQ(Items::BrightnessOfPosition(5), 2.0f);
  EXPECT_FLOAT_EQ(Items::ContrastOfPosition(5), 2.5f);
  EXPECT_FLOAT_EQ(Items::GlossinessOfPosition(5), 16.0f);
  EXPECT_FLOAT_EQ(Items::BrightnessOfPosition(10), 3.0f);
  EXPECT_FLOAT_EQ(Items::ContrastOfPosition(0), 1.0f);
  // Opacity 0.2 is 80 % transparency, not 79.
  EXPECT_EQ(Items::TransparencyOfOpacity(CutPlaneSettings{}.opacity), 80);
  EXPECT_FLOAT_EQ(Items::OpacityOfTransparency(80), 0.2f);
  EXPECT_FLOAT_EQ(Items::OpacityOfTransparency(0), 1.0f);
}

// The list has three entries, with item 2 standing for a factor of 4; a stored factor the list
// lacks, such as 3, shows as item 0.
TEST(SettingsItems, DownsamplingShowsEveryFactorItStores) {
  for (int item = 0; item < 3; ++item) EXPECT_EQ(Items::ItemOfDownsampling(Items::DownsamplingOfItem(item)), item);
  EXPECT_EQ(Items::DownsamplingOfItem(2), 4);
  EXPECT_EQ(Items::ItemOfDownsampling(3), 0);
}

// Item 0 is the default compressor and each item k from 1 on is codes[k - 1], so the trailing 0
// entry is item 3; an item past the list gives the default, and a code that is neither the default
// nor listed gives -1.
TEST(SettingsItems, CompressorItemZeroIsCinepakAndItemKTheKthListed) {
  const uint32_t cvid = AviSettings{}.compressor;
  const std::vector<uint32_t> codes = {0x44495658 /* XVID */, 0x47504a4d /* MJPG */, 0};
  EXPECT_EQ(Items::CompressorOfItem(codes, 0), cvid);
  EXPECT_EQ(Items::CompressorOfItem(codes, 1), codes[0]);
  EXPECT_EQ(Items::CompressorOfItem(codes, 3), 0u);
  EXPECT_EQ(Items::CompressorOfItem(codes, 4), cvid);
  EXPECT_EQ(Items::ItemOfCompressor(codes, cvid), 0);
  EXPECT_EQ(Items::ItemOfCompressor(codes, codes[1]), 2);
  EXPECT_EQ(Items::ItemOfCompressor(codes, 0), 3);
  EXPECT_EQ(Items::ItemOfCompressor(codes, 0x31637661 /* avc1 */), -1);
  for (int item = 0; item <= 3; ++item)
    EXPECT_EQ(Items::ItemOfCompressor(codes, Items::CompressorOfItem(codes, item)), item);
}
