// The freehand outline: its capacity (every clicked point, plus the closing one, is kept in
// all three arrays), the segments and bounds it keeps, the polyline it draws, and where a
// click lands in the voxel grid for a few views whose answer is known.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "edit3d/ZR_Roi.h"

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int32_t kPlainSigns[3] = {1, 1, 1};

void AddPoint(ZR_Roi& roi, int32_t i, bool* view, bool* voxel) {
  *view = roi.AddViewPoint(static_cast<float>(i) * 0.5f, static_cast<float>(-i));
  *voxel = roi.AddVoxelPoint(i, 2 * i);
}

TEST(Roi, KeepsEveryPointUpToTheLimitAndClosesAFullOutline) {
  ZR_Roi roi;
  bool view = false, voxel = false;
  for (int32_t i = 0; i < ZR_Roi::kMaxPoints; ++i) {
    AddPoint(roi, i, &view, &voxel);
    ASSERT_TRUE(view && voxel) << i;
  }
  AddPoint(roi, 5000, &view, &voxel);
  EXPECT_FALSE(view);
  EXPECT_FALSE(voxel);
  EXPECT_EQ(roi.PointCount(), 1024);
  EXPECT_EQ(roi.SegmentCount(), 1023);
  // Points and segments far beyond what a smaller table would hold keep their values.
  EXPECT_EQ(roi.VoxelPointAt(1023).x, 1023);
  EXPECT_EQ(roi.VoxelPointAt(1023).y, 2046);
  EXPECT_EQ(roi.SegmentAt(1022).x0, 1022);
  EXPECT_EQ(roi.SegmentAt(1022).y1, 2046);
  EXPECT_FLOAT_EQ(roi.ViewPointAt(1023).x, 511.5f);

  roi.CloseRoi();
  EXPECT_TRUE(roi.IsClosed());
  EXPECT_EQ(roi.PointCount(), 1025);
  EXPECT_EQ(roi.SegmentCount(), 1024);
  const ZR_Roi::Segment closing = roi.SegmentAt(1023);
  EXPECT_EQ(closing.x0, 1023);
  EXPECT_EQ(closing.y0, 2046);
  EXPECT_EQ(closing.x1, 0);
  EXPECT_EQ(closing.y1, 0);
  EXPECT_FLOAT_EQ(roi.ViewPointAt(1024).x, 0);
  EXPECT_EQ(roi.GetBounds().nMaxX, 1023);
  EXPECT_EQ(roi.GetBounds().nMaxY, 2046);
  EXPECT_EQ(roi.GetBounds().nMinX, 0);
}

TEST(Roi, ClosingAddsTheFirstPointOnceAndResetEmptiesIt) {
  struct Case {
    int32_t points, closedPoints, closedSegments;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 2, 1}, Case{3, 4, 3}, Case{10, 11, 10}}) {
    ZR_Roi roi;
    bool view = false, voxel = false;
    for (int32_t i = 0; i < c.points; ++i) AddPoint(roi, i + 1, &view, &voxel);
    roi.CloseRoi();
    roi.CloseRoi();  // a second close adds nothing
    EXPECT_EQ(roi.PointCount(), c.closedPoints) << c.points;
    EXPECT_EQ(roi.SegmentCount(), c.closedSegments) << c.points;
    // A closed outline takes no more points until it is reset.
    AddPoint(roi, 99, &view, &voxel);
    EXPECT_EQ(view, c.points == 0) << c.points;
    roi.ResetRoi();
    EXPECT_EQ(roi.PointCount(), 0);
    EXPECT_EQ(roi.SegmentCount(), 0);
    EXPECT_FALSE(roi.IsClosed());
    EXPECT_EQ(roi.GetBounds().nMinX, ZR_Roi::kNoMin);
    EXPECT_EQ(roi.GetBounds().nMaxX, 0);
    EXPECT_EQ(roi.GetBounds().nMinY, ZR_Roi::kNoMin);
    EXPECT_EQ(roi.GetBounds().nMaxY, 0);
  }
}

TEST(Roi, DrawsOneLinePerSegmentInWindowCoordinates) {
  ZR_Roi roi;
  const float points[3][2] = {{-10, 5}, {20.5f, 5}, {0, -30}};
  for (const auto& p : points) {
    ASSERT_TRUE(roi.AddViewPoint(p[0], p[1]));
    ASSERT_TRUE(roi.AddVoxelPoint(0, 0));
  }
  roi.CloseRoi();
  auto flat = [](const std::vector<ZR_Roi::ViewPoint>& ends) {
    std::vector<float> out;
    for (const ZR_Roi::ViewPoint& p : ends) out.insert(out.end(), {p.x, p.y});
    return out;
  };
  // Three segments, the last closing back to the first point.
  EXPECT_EQ(flat(roi.SegmentEnds()), (std::vector<float>{-10, 5, 20.5f, 5, 20.5f, 5, 0, -30, 0, -30, -10, 5}));

  // An outline of one point has nothing to draw.
  ZR_Roi single;
  ASSERT_TRUE(single.AddViewPoint(1, 1) && single.AddVoxelPoint(1, 1));
  EXPECT_TRUE(single.SegmentEnds().empty());
}

TEST(Roi, AClickLandsOnTheVoxelUnderItOnTheNearFaceOfTheVolume) {
  const float extent[3] = {256, 256, 128};
  const float scale[3] = {1, 1, 2};
  // Looking down -z unrotated: the axis is z, no shear; the window's origin is the volume's
  // centre, so (u, v) lands on voxel (u + 128, v + 128).
  const ZR_Roi::Projection straight = ZR_Roi::Project(kIdentity, kPlainSigns, nullptr);
  EXPECT_EQ(straight.axis, 2);
  EXPECT_FLOAT_EQ(straight.shear[0], 0);
  EXPECT_FLOAT_EQ(straight.shear[1], 0);
  const ZR_Roi::VoxelPoint centre = ZR_Roi::VoxelOf(straight, kIdentity, kPlainSigns, nullptr, 0, 0, extent, scale);
  EXPECT_EQ(centre.x, 128);
  EXPECT_EQ(centre.y, 128);
  const ZR_Roi::VoxelPoint corner = ZR_Roi::VoxelOf(straight, kIdentity, kPlainSigns, nullptr, -100.5f, 27.9f, extent, scale);
  EXPECT_EQ(corner.x, 27);
  EXPECT_EQ(corner.y, 155);
  // A flipped x axis sign mirrors the column.
  const int32_t flipped[3] = {-1, 1, 1};
  const ZR_Roi::VoxelPoint mirrored = ZR_Roi::VoxelOf(straight, kIdentity, flipped, nullptr, -100.5f, 27.9f, extent, scale);
  EXPECT_EQ(mirrored.x, 228);

  // Turned 90 degrees about y (column-major: x' = -z, z' = x): the view looks along x.
  const float aboutY[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  const ZR_Roi::Projection side = ZR_Roi::Project(aboutY, kPlainSigns, nullptr);
  EXPECT_EQ(side.axis, 0);
  // The plane of the axis is (y, z): u runs along z (in voxels of scale 2), v along y.
  const ZR_Roi::VoxelPoint onSide = ZR_Roi::VoxelOf(side, aboutY, kPlainSigns, nullptr, 20, 10, extent, scale);
  EXPECT_EQ(onSide.x, 138);  // y = 10 + 128
  EXPECT_EQ(onSide.y, 42);   // z = (20 + 64) / 2

  // Half way between y and z (45 degrees about x): the later axis wins the tie, and the
  // shear is the in-plane step per unit along it.
  const float c = std::sqrt(0.5f);
  const float aboutX[16] = {1, 0, 0, 0, 0, c, c, 0, 0, -c, c, 0, 0, 0, 0, 1};
  const ZR_Roi::Projection tilted = ZR_Roi::Project(aboutX, kPlainSigns, nullptr);
  EXPECT_EQ(tilted.axis, 2);
  EXPECT_NEAR(std::fabs(tilted.shear[1]), 1.0f, 1e-6f);
  EXPECT_NEAR(tilted.shear[0], 0.0f, 1e-6f);
}
}  // namespace
