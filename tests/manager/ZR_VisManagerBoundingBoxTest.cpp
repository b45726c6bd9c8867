// "Show Bounding Box" on a study loaded as the window loads one: the 3D view shows the box's
// outline where its corners project (worked out here from the rotation and the view window),
// and nothing there once Ctrl+B has switched it off.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/ZR_Keys.h"
#include "render/ZR_Matrix4.h"
#include "tests/dicom/ZR_TestStudy.h"
#include "tests/manager/ZR_LoadingFixture.h"
#include "tests/support/ZR_RayProjection.h"
#include "tests/support/ZR_TestImage.h"

namespace {
constexpr int32_t kView = 128;

class BoundingBox : public ZR_LoadingFixture {
 protected:
  ZR_TestImage Render(const ZR_Matrix4& view) {
    float rotation[16];
    view.ToFloats(rotation);
    shared.SetRotation(rotation);
    manager->RenderFullQuality();
    int32_t w = 0, h = 0;
    auto pixels = manager->ReadPanel(ZR_Panel::View3D, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
    if (!pixels) return {};
    return ZR_TestImage::FromBottomUp(w, h, 3, pixels.get());
  }
  // The box as drawn: the volume's extents grown by one voxel's scale on every side.
  ZR_RayProjection::Box Outline() const {
    const float* e = shared.Extents();
    float scale[3];
    shared.GetVoxelScale(scale);
    ZR_RayProjection::Box b{};
    for (int k = 0; k < 3; ++k) {
      b.afLow[k] = -e[k] / 2.0 - scale[k];
      b.afHigh[k] = e[k] / 2.0 + scale[k];
    }
    return b;
  }
  // The pixel (x right, y down) where a model point lands.
  std::array<double, 2> Project(const ZR_Matrix4& view, const double p[3]) const {
    const float* w = shared.Window();
    const double ex = view.At(0, 0) * p[0] + view.At(0, 1) * p[1] + view.At(0, 2) * p[2];
    const double ey = view.At(1, 0) * p[0] + view.At(1, 1) * p[1] + view.At(1, 2) * p[2];
    return {(ex - w[0]) / (w[1] - w[0]) * kView, (w[3] - ey) / (w[3] - w[2]) * kView};
  }
  static bool Lit(const ZR_TestImage& image, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= image.nWidth || y >= image.nHeight) return false;
    const uint8_t* p = image.At(x, y);
    return p[0] + p[1] + p[2] > 90;
  }
};

TEST_F(BoundingBox, TheBoxShowsAtItsProjectedOutlineUntilCtrlBSwitchesItOff) {
  ASSERT_TRUE(panels->Resize(ZR_Panel::View3D, kView, kView));
  settings.Display().showStudyDetails = false;
  ASSERT_TRUE(settings.Display().showBoundingBox);  // on by default
  // A small bright ball in the middle of 32 x 32 x 20 voxels: nothing of the volume comes
  // near the box's outline.
  ASSERT_EQ(Hand(ZR_TestStudy::Make(32, 32, 20, [](int32_t x, int32_t y, int32_t z) -> uint16_t {
              const double dx = x - 15.5, dy = y - 15.5, dz = (z - 9.5) * 1.6;
              return dx * dx + dy * dy + dz * dz < 36 ? 3000 : 0;
            })),
            VR_OK);
  ASSERT_EQ(LoadRange(0, 19), VR_OK);
  ASSERT_TRUE(manager->Show3DScreen());
  manager->SetShading(false, false);

  const std::vector<ZR_Matrix4> views = {ZR_Matrix4::Rotation(0, 0, 0, 1),
                                         ZR_Matrix4::Rotation(35, 1, 1, 0) * ZR_Matrix4::Rotation(20, 0, 0, 1)};
  for (const ZR_Matrix4& view : views) {
    const ZR_TestImage shown = Render(view);
    ASSERT_EQ(shown.nWidth, kView);
    const ZR_RayProjection::Box outline = Outline();
    const std::vector<uint8_t> rays = ZR_RayProjection::Project(shared, kView, kView, {outline}, 2.0);
    // Every corner that lies on the outline (the others may hide behind the box) has the
    // box's lines at it; nothing is lit outside the outline.
    std::vector<std::array<double, 2>> corners;
    for (int c = 0; c < 8; ++c) {
      const double p[3] = {c & 1 ? outline.afHigh[0] : outline.afLow[0], c & 2 ? outline.afHigh[1] : outline.afLow[1],
                           c & 4 ? outline.afHigh[2] : outline.afLow[2]};
      corners.push_back(Project(view, p));
    }
    int32_t onOutline = 0;
    for (const auto& c : corners) {
      const auto x = static_cast<int32_t>(std::floor(c[0])), y = static_cast<int32_t>(std::floor(c[1]));
      if (x < 0 || y < 0 || x >= kView || y >= kView) continue;
      // A corner on the outline has a ray past it that misses the box.
      bool outer = false;
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
          if (x + dx >= 0 && y + dy >= 0 && x + dx < kView && y + dy < kView)
            outer = outer || rays[static_cast<size_t>(y + dy) * kView + x + dx] == ZR_RayProjection::kMiss;
      if (!outer) continue;
      ++onOutline;
      bool lit = false;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) lit = lit || Lit(shown, x + dx, y + dy);
      EXPECT_TRUE(lit) << "corner at " << c[0] << ", " << c[1];
    }
    EXPECT_GE(onOutline, 4);
    int64_t outside = 0, band = 0, bandLit = 0;
    for (int32_t y = 0; y < kView; ++y)
      for (int32_t x = 0; x < kView; ++x) {
        const uint8_t r = rays[static_cast<size_t>(y) * kView + x];
        if (r == ZR_RayProjection::kMiss) outside += Lit(shown, x, y) ? 1 : 0;
        if (r == ZR_RayProjection::kEdge) {
          ++band;
          bandLit += Lit(shown, x, y) ? 1 : 0;
        }
      }
    EXPECT_EQ(outside, 0);
    // The lines fill a good part of the band of four pixels around the outline.
    EXPECT_GT(bandLit * 5, band);
  }

  // Ctrl+B: the setting goes off, and so does the box.
  manager->KeyDown(ZR_Key::B, true, false, false);
  EXPECT_FALSE(settings.Display().showBoundingBox);
  const ZR_TestImage plain = Render(views[1]);
  const std::vector<uint8_t> rays = ZR_RayProjection::Project(shared, kView, kView, {Outline()}, 2.0);
  int64_t bandLit = 0;
  for (int32_t y = 0; y < kView; ++y)
    for (int32_t x = 0; x < kView; ++x)
      if (rays[static_cast<size_t>(y) * kView + x] != ZR_RayProjection::kHit) bandLit += Lit(plain, x, y) ? 1 : 0;
  EXPECT_EQ(bandLit, 0);
}

}  // namespace
