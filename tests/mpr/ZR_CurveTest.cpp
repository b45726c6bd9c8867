// The curve of the curved reformat: its points and lengths, the sections at vertices and at
// intervals, hit tests, navigation and the capacity.
#include <gtest/gtest.h>

#include <cmath>

#include "mpr/MprViewInfo.h"
#include "mpr/ZR_Curve.h"

namespace {

ZR_Curve Polyline(std::initializer_list<ZR_Curve::Point> points, float gap = 0.05f) {
  ZR_Curve curve;
  curve.Start(256, 400);
  curve.SetGap(gap);
  for (const auto& p : points) EXPECT_TRUE(curve.AddPoint(p.x, p.y));
  return curve;
}

TEST(Curve, FreshCurveHasTheDocumentedDefaults) {
  ZR_Curve curve;
  EXPECT_EQ(curve.PointCount(), 0);
  EXPECT_EQ(curve.SectionCount(), 0);
  EXPECT_FLOAT_EQ(curve.SectionWidth(), 1);
  EXPECT_FLOAT_EQ(curve.SectionHeight(), 1);
  EXPECT_FLOAT_EQ(curve.Gap(), 0.05f);
  EXPECT_EQ(curve.SectionType(), ZR_Curve::kAtVertices);
  EXPECT_TRUE(curve.CurveView());
  EXPECT_FALSE(curve.Cine());
  EXPECT_FALSE(curve.FlipHorizontal());
  EXPECT_FALSE(curve.FlipVertical());
  EXPECT_EQ(curve.GridSide(), 0);
}

TEST(Curve, LengthsAndSectionCountFollowAddsAndMoves) {
  ZR_Curve curve = Polyline({{0.1f, 0.1f}, {0.4f, 0.5f}, {0.4f, 0.7f}});
  EXPECT_FLOAT_EQ(curve.SegmentLength(0), 0);
  EXPECT_FLOAT_EQ(curve.SegmentLength(1), 0.5f);
  EXPECT_FLOAT_EQ(curve.SegmentLength(2), 0.2f);
  EXPECT_FLOAT_EQ(curve.TotalLength(), 0.7f);
  // floor(0.5 / 0.05) + 1 + floor(0.2 / 0.05) + 1
  EXPECT_EQ(curve.SectionCount(), 11 + 5);
  EXPECT_EQ(curve.CurrentSection(), 2);  // the newest point's index

  // The middle point moves: both segments next to it change.
  ASSERT_TRUE(curve.MovePoint(1, 0.1f, 0.4f));
  EXPECT_NEAR(curve.SegmentLength(1), 0.3f, 1e-6);
  EXPECT_NEAR(curve.SegmentLength(2), std::hypot(0.3f, 0.3f), 1e-6);
  EXPECT_NEAR(curve.TotalLength(), 0.3f + std::hypot(0.3f, 0.3f), 1e-6);
  EXPECT_EQ(curve.SectionCount(), 7 + 9);
  EXPECT_FALSE(curve.MovePoint(3, 0, 0));

  // A new gap recounts.
  curve.SetGap(1.0f);
  EXPECT_EQ(curve.SectionCount(), 2);
  curve.SetGap(0);  // refused
  EXPECT_FLOAT_EQ(curve.Gap(), 1.0f);
}

TEST(Curve, SectionCountTable) {
  struct Case {
    std::initializer_list<ZR_Curve::Point> points;
    float gap;
    int32_t sections;
    int32_t vertexSlots;
    int32_t gridVertices;
    int32_t gridIntervals;
  };
  const Case cases[] = {
      {{{0.5f, 0.5f}}, 0.05f, 0, 0, 1, 0},                          // one point: nothing to cut
      {{{0.1f, 0.5f}, {0.9f, 0.5f}}, 0.1f, 9, 1, 2, 3},             // 0.8 / 0.1 = 8 steps, both ends
      {{{0.1f, 0.5f}, {0.2f, 0.5f}, {0.25f, 0.5f}}, 0.5f, 2, 2, 2, 2},  // gap longer than every segment
      {{{0.1f, 0.5f}, {0.1f, 0.5f}, {0.3f, 0.5f}}, 0.1f, 3, 2, 2, 2},   // zero-length segment: none
      {{{0.2f, 0.2f}, {0.2f, 0.2f}}, 0.1f, 0, 1, 2, 0},             // only a zero-length segment
  };
  for (const Case& c : cases) {
    ZR_Curve curve = Polyline(c.points, c.gap);
    SCOPED_TRACE(curve.PointCount());
    EXPECT_EQ(curve.SectionCount(), c.sections);
    EXPECT_EQ(static_cast<int32_t>(curve.Sections(ZR_Curve::kAtIntervals).size()), c.sections);
    curve.SetSectionType(ZR_Curve::kAtVertices);
    EXPECT_EQ(curve.SlotCount(), c.vertexSlots);
    EXPECT_EQ(curve.GridSide(), c.gridVertices);
    curve.SetSectionType(ZR_Curve::kAtIntervals);
    EXPECT_EQ(curve.SlotCount(), c.sections);
    EXPECT_EQ(curve.GridSide(), c.gridIntervals);
  }
}

TEST(Curve, SectionsLieOnTheCurveAndNeverHaveAnUndefinedDirection) {
  // The middle point dragged onto its neighbour: that segment has no direction.
  ZR_Curve curve = Polyline({{0.1f, 0.5f}, {0.3f, 0.5f}, {0.3f, 0.8f}}, 0.1f);
  ASSERT_TRUE(curve.MovePoint(1, 0.1f, 0.5f));
  for (int32_t type : {ZR_Curve::kAtVertices, ZR_Curve::kAtIntervals}) {
    for (const auto& s : curve.Sections(type)) {
      EXPECT_TRUE(std::isfinite(s.dx) && std::isfinite(s.dy));
      EXPECT_NEAR(std::hypot(s.dx, s.dy), 1.0f, 1e-6);
    }
  }
  // At vertices: point 0 has no section (its segment is empty), point 1 points along the
  // second segment; slots keep the point numbers.
  const auto vertices = curve.Sections(ZR_Curve::kAtVertices);
  ASSERT_EQ(vertices.size(), 1u);
  EXPECT_EQ(vertices[0].slot, 1);
  EXPECT_NEAR(vertices[0].dx, 0.2f / std::hypot(0.2f, 0.3f), 1e-6);
  EXPECT_NEAR(vertices[0].dy, 0.3f / std::hypot(0.2f, 0.3f), 1e-6);
  // At intervals: the second segment (length 0.36) from its first point, one every 0.1.
  const auto intervals = curve.Sections(ZR_Curve::kAtIntervals);
  ASSERT_EQ(intervals.size(), 4u);
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(intervals[static_cast<size_t>(k)].slot, k);
    const float along = 0.1f * static_cast<float>(k) / std::hypot(0.2f, 0.3f);
    EXPECT_NEAR(intervals[static_cast<size_t>(k)].x, 0.1f + 0.2f * along, 1e-6);
    EXPECT_NEAR(intervals[static_cast<size_t>(k)].y, 0.5f + 0.3f * along, 1e-6);
  }
}

TEST(Curve, HitTestTable) {
  // A point at (0.25, 0.5) of a 200 x 100 pane lies at pixel (50, 50); the second at (150, 20).
  ZR_Curve curve = Polyline({{0.25f, 0.5f}, {0.75f, 0.2f}});
  struct Case {
    int32_t x, y, hit;
  };
  const Case cases[] = {
      {50, 50, 0}, {55, 45, 0}, {45, 55, 0}, {56, 50, -1}, {50, 44, -1}, {150, 20, 1}, {146, 24, 1}, {100, 35, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(curve.HitTest(c.x, c.y, 200, 100), c.hit) << c.x << "," << c.y;
}

TEST(Curve, DrawingCoordinatesAreCentredBoxUnits) {
  ZR_Curve curve;
  curve.Start(200, 300);
  ASSERT_TRUE(curve.AddPoint(0.5f, 0.5f));
  ASSERT_TRUE(curve.AddPoint(0.0f, 1.0f));
  ASSERT_TRUE(curve.AddPoint(0.2575f, 0.7425f));
  EXPECT_EQ(curve.DrawX(0), 0);
  EXPECT_EQ(curve.DrawY(0), 0);
  EXPECT_EQ(curve.DrawX(1), -100);
  EXPECT_EQ(curve.DrawY(1), 100);
  EXPECT_EQ(curve.DrawX(2), -48);  // -48.5 and 48.5, truncated towards zero
  EXPECT_EQ(curve.DrawY(2), 48);
  EXPECT_FLOAT_EQ(curve.DrawingScale(), 200);
  EXPECT_EQ(curve.PaneSize(), 300);
}

TEST(Curve, NavigationTable) {
  ZR_Curve curve = Polyline({{0.1f, 0.5f}, {0.3f, 0.5f}, {0.5f, 0.5f}, {0.7f, 0.5f}}, 0.1f);
  // At vertices: points 0..2 carry sections.
  curve.SetSectionType(ZR_Curve::kAtVertices);
  struct Step {
    char op;
    int32_t expected;
  };
  const Step vertexSteps[] = {{'f', 0}, {'p', 0}, {'n', 1}, {'n', 2}, {'n', 2}, {'l', 2}, {'p', 1}, {'f', 0}};
  auto apply = [&](const Step& s) {
    switch (s.op) {
      case 'n': curve.Step(1); break;
      case 'p': curve.Step(-1); break;
      case 'f': curve.First(); break;
      case 'l': curve.Last(); break;
    }
    return curve.Current();
  };
  for (const Step& s : vertexSteps) EXPECT_EQ(apply(s), s.expected) << s.op;
  EXPECT_EQ(curve.CurrentPoint(), 0);
  // At intervals: 3 sections per segment, 9 in all.
  curve.SetSectionType(ZR_Curve::kAtIntervals);
  ASSERT_EQ(curve.SectionCount(), 9);
  const Step intervalSteps[] = {{'l', 8}, {'n', 8}, {'p', 7}, {'f', 0}, {'p', 0}, {'n', 1}};
  for (const Step& s : intervalSteps) EXPECT_EQ(apply(s), s.expected) << s.op;
}

TEST(Curve, CapacityAndRemovalAreSafeAtTheirLimits) {
  ZR_Curve curve;
  curve.Start(128, 128);
  EXPECT_FALSE(curve.RemoveLast());  // nothing to remove: the count stays 0
  EXPECT_EQ(curve.PointCount(), 0);
  for (int32_t i = 0; i < ZR_Curve::kCapacity; ++i)
    ASSERT_TRUE(curve.AddPoint(static_cast<float>(i % 2), static_cast<float>(i) / ZR_Curve::kCapacity));
  EXPECT_FALSE(curve.AddPoint(0.5f, 0.5f));
  EXPECT_EQ(curve.PointCount(), ZR_Curve::kCapacity);
  EXPECT_FALSE(curve.AddPoint(NAN, 0.5f));
  while (curve.RemoveLast()) {
  }
  EXPECT_EQ(curve.PointCount(), 0);
  EXPECT_FLOAT_EQ(curve.TotalLength(), 0);
  EXPECT_EQ(curve.SectionCount(), 0);
}

TEST(Curve, AViewResetForgetsItsCurve) {
  MprViewInfo view;
  view.oCurve.Start(100, 100);
  ASSERT_TRUE(view.oCurve.AddPoint(0.1f, 0.1f));
  view.bHasCurve = true;
  view.bNewCurve = false;
  view.Reset();
  EXPECT_EQ(view.oCurve.PointCount(), 0);
  EXPECT_FALSE(view.bHasCurve);
  EXPECT_TRUE(view.bNewCurve);
}

}  // namespace
