// What the preset editor window relies on outside Qt: preset names that stay inside their
// folder, the chart's scale and hit-test, and the subtraction range.

#include <gtest/gtest.h>

#include "presets/ZR_PresetChart.h"
#include "presets/ZR_PresetName.h"
#include "presets/ZR_Subtraction.h"

TEST(PresetName, RefusesNamesThatLeaveTheFolderOrHide) {
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {
      {"Bone", true},          {"My Bone 2", true},      {"a.b", true},       {"Knochen-ÄÖÜ", true},
      {"../Presets/Bone", false}, {"sub/name", false},   {"a\\b", false},     {".hidden", false},
      {".", false},            {"..", false},            {"tab\there", false}, {"line\n", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZR_PresetName::Problem(c.name).empty(), c.accepted) << c.name;
  EXPECT_EQ(ZR_PresetName::Problem(""), "ERROR! You must type a preset name.");
  EXPECT_EQ(ZR_PresetName::Problem(std::string(200, 'x')), "");
  EXPECT_NE(ZR_PresetName::Problem(std::string(201, 'x')), "");
  EXPECT_EQ(ZR_PresetName::FileIn("/p/CT/UserDefined", "Bone"), "/p/CT/UserDefined/Bone.prs");
  EXPECT_EQ(ZR_PresetName::FileIn("/p/CT/UserDefined/", "Bone"), "/p/CT/UserDefined/Bone.prs");
}

TEST(PresetChart, ScaleIsFractionalAndSurvivesAnEmptyExtent) {
  // 512 pixels over 4000 bins: 0.128 each, not 0 (every marker would sit at x = 0).
  EXPECT_FLOAT_EQ(ZR_PresetChart::PixelsPerBin(512, 4000), 0.128f);
  EXPECT_EQ(ZR_PresetChart::IndexToX(2000.0f, ZR_PresetChart::PixelsPerBin(512, 4000)), 256);
  EXPECT_EQ(ZR_PresetChart::IndexToX(4000.0f, ZR_PresetChart::PixelsPerBin(512, 4000)), 512);
  // No data above the cleared bins: finite, one bin the chart's width.
  EXPECT_FLOAT_EQ(ZR_PresetChart::PixelsPerBin(512, 0), 512.0f);
  EXPECT_FLOAT_EQ(ZR_PresetChart::PixelsPerBin(512, 256), 2.0f);
}

TEST(PresetChart, HitTestFindsEdgesFirstThenPoints) {
  const int32_t edges[4] = {100, 200, 300, 400};
  // y upwards from the bottom of a 200-pixel chart.
  const ZR_ChartPoint points[7] = {{0, 0}, {50, 0}, {150, 16}, {250, 166}, {350, 200}, {456, 200}, {512, 200}};
  using H = ZR_PresetChart::Hit;
  struct Case {
    int x, y;
    H hit;
  };
  const Case cases[] = {
      {100, 100, {0, ZR_PresetChart::kEdge}},  // on edge 0
      {204, 100, {1, ZR_PresetChart::kEdge}},  // 4 pixels off still hits
      {205, 100, {}},                          // 5 pixels off misses
      {300, 5, {2, ZR_PresetChart::kEdge}},    // highest row the edges reach
      {300, 199, {2, ZR_PresetChart::kEdge}},  // lowest row
      {250, 34, {3, ZR_PresetChart::kPoint}},  // point 3 at 166 up = 34 down
      {150, 184, {2, ZR_PresetChart::kPoint}}, // point 2, 16 up
      {300, 4, {}},                            // above the edges' reach, no point there
      {52, 198, {1, ZR_PresetChart::kPoint}},  // point 1 sits on the bottom
      {456, 3, {5, ZR_PresetChart::kPoint}},
      {30, 100, {}},
  };
  for (const Case& c : cases) {
    const H hit = ZR_PresetChart::HitTest(edges, points, c.x, c.y, 200);
    EXPECT_EQ(hit, c.hit) << c.x << "," << c.y << " -> " << hit.nIndex << "/" << hit.nKind;
  }
  EXPECT_TRUE(ZR_PresetChart::IsOnChart(0, 0, 512, 200));
  EXPECT_TRUE(ZR_PresetChart::IsOnChart(511, 200, 512, 200));
  EXPECT_FALSE(ZR_PresetChart::IsOnChart(512, 100, 512, 200));
  EXPECT_FALSE(ZR_PresetChart::IsOnChart(-1, 100, 512, 200));
  EXPECT_FALSE(ZR_PresetChart::IsOnChart(10, 201, 512, 200));
}

TEST(Subtraction, TypedRangesAreTakenWithinTheBinsAndRefusedWhenInverted) {
  ZR_Subtraction s;
  EXPECT_EQ(s.Start(), 0);
  EXPECT_EQ(s.End(), 100);
  EXPECT_FALSE(s.IsOn());
  // A typed range is taken (nothing could be typed when the widest range allowed was 0).
  EXPECT_TRUE(s.SetEnd(3000));
  EXPECT_TRUE(s.SetStart(1000));
  EXPECT_EQ(s.Get().nStart, 1000);
  EXPECT_EQ(s.Get().nEnd, 3000);
  // Start at or past the end, end at or before the start: refused, the old value stays.
  EXPECT_FALSE(s.SetStart(3000));
  EXPECT_FALSE(s.SetEnd(1000));
  EXPECT_EQ(s.Start(), 1000);
  EXPECT_EQ(s.End(), 3000);
  // Beyond the table: clamped to its bins, so the widest range is the whole table.
  EXPECT_TRUE(s.SetEnd(65555));
  EXPECT_EQ(s.End(), 4095);
  EXPECT_TRUE(s.SetStart(-2000));
  EXPECT_EQ(s.Start(), 0);
  EXPECT_EQ(s.ScrollMaximum(), 0);
}

TEST(Subtraction, ScrollingKeepsTheWidthInsideTheTable) {
  ZR_Subtraction s;
  ASSERT_TRUE(s.SetEnd(600));
  ASSERT_TRUE(s.SetStart(500));
  s.ScrollTo(1000);
  EXPECT_EQ(s.Start(), 1000);
  EXPECT_EQ(s.End(), 1100);
  EXPECT_EQ(s.ScrollMaximum(), 3995);
  s.ScrollTo(5000);
  EXPECT_EQ(s.Start(), 3995);
  EXPECT_EQ(s.End(), 4095);
  s.ScrollTo(-7);
  EXPECT_EQ(s.Start(), 0);
  EXPECT_EQ(s.End(), 100);
}

TEST(Subtraction, BlanksItsInclusiveRangeOnlyWhileOnAndKeepsTheScaleNonNegative) {
  ZR_Subtraction s;
  ASSERT_TRUE(s.SetEnd(20));
  ASSERT_TRUE(s.SetStart(10));
  EXPECT_FALSE(s.Blanks(15));
  s.SetOn(true);
  EXPECT_FALSE(s.Blanks(9));
  EXPECT_TRUE(s.Blanks(10));
  EXPECT_TRUE(s.Blanks(20));
  EXPECT_FALSE(s.Blanks(21));
  s.SetScale(-3.0f);
  EXPECT_EQ(s.Scale(), 0.0f);
  s.SetScale(1.25f);
  EXPECT_EQ(s.Get().fScale, 1.25f);
}
