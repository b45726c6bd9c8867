// The CPU ray caster through the manager: in software mode it draws the 3D screen's view and
// the MPR screen's 3D view (panel 8), and what the radial series, movies and snapshots take
// is its picture. Each output is compared with the caster's own picture of the same view,
// drawn directly; the caster's pictures themselves are checked against the voxels in
// tests/render.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ZR_Ids.h"
#include "output/ZR_ImageGallery.h"
#include "output/ZR_RadialsSettings.h"
#include "render/ZR_Matrix4.h"
#include "tests/manager/ZR_LoadingFixture.h"
#include "tests/support/ZR_RecordingMovie.h"
#include "tests/support/ZR_RecordingSeries.h"
#include "tests/support/ZR_TestData.h"

namespace {

class Caster : public ZR_LoadingFixture {
 protected:
  // Twelve 32 x 32 files, value 100 + 10 (x + y) + k in file k, shown on the 3D screen in
  // MIP by the caster (no bounding box nor study details: the panel shows the caster's picture alone).
  void LoadCube(bool software = false) {
    if (software) RestartInSoftware();
    settings.Renderer().renderer3d = ZR_RendererChoice::kAutomatic;
    if (!software) settings.Renderer().renderer3d = ZR_RendererChoice::kCpu;
    settings.Display().showBoundingBox = false;
    settings.Display().showStudyDetails = false;
    const std::vector<std::string> files = Files("caster", 12, 32);
    int32_t count = static_cast<int32_t>(files.size());
    ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
    ASSERT_EQ(LoadRange(0, 11), VR_OK);
    ASSERT_TRUE(manager->Show3DScreen());
    manager->SetRenderMode(ZR_RenderMode::Mip, false);
    manager->SetSeriesPause(0);
    manager->RenderFullQuality();
    ASSERT_EQ(manager->CurrentRenderer(), &Caster3D());
  }
  ZR_CpuRayCaster& Caster3D() { return manager->RendererChoice().Caster(); }

  // Bytes of a bottom-up B, G, R picture that differ by more than 1 from the caster's last
  // picture (bottom-up R, G, B, A); -1 when the sizes differ.
  int64_t OffCaster(const uint8_t* bgr, size_t bytes) {
    const ZR_CpuRayCaster& caster = Caster3D();
    const size_t pixels = size_t(caster.PictureWidth()) * size_t(caster.PictureHeight());
    if (bytes != pixels * 3) return -1;
    int64_t off = 0;
    for (size_t k = 0; k < pixels; ++k)
      for (int c = 0; c < 3; ++c) off += std::abs(int(bgr[3 * k + c]) - int(caster.Pixels()[4 * k + 2 - c])) > 1;
    return off;
  }
  // Lit pixels (a channel above 20) of the caster's last picture.
  int64_t CasterLit() {
    const ZR_CpuRayCaster& caster = Caster3D();
    int64_t lit = 0;
    for (int64_t k = 0; k < int64_t{caster.PictureWidth()} * caster.PictureHeight(); ++k)
      lit += caster.Pixels()[4 * k] > 20 || caster.Pixels()[4 * k + 1] > 20 || caster.Pixels()[4 * k + 2] > 20;
    return lit;
  }
  // Lit pixels of a panel.
  int64_t PanelLit(int32_t panel) {
    int32_t w = 0, h = 0;
    const auto shown = manager->ReadPanel(panel, &w, &h, GL_BGR, GL_UNSIGNED_BYTE, 3, 1, false);
    int64_t lit = 0;
    for (int64_t k = 0; shown && k < int64_t{w} * h; ++k)
      lit += shown[3 * k] > 20 || shown[3 * k + 1] > 20 || shown[3 * k + 2] > 20;
    return lit;
  }
  int64_t PanelOffCaster(int32_t panel) {
    int32_t w = 0, h = 0;
    const auto shown = manager->ReadPanel(panel, &w, &h, GL_BGR, GL_UNSIGNED_BYTE, 3, 1, false);
    if (!shown) return -1;
    return OffCaster(shown.get(), size_t(w) * size_t(h) * 3);
  }
};

TEST_F(Caster, InSoftwareModeItDrawsTheThreeDViewAndPanelEight) {
  LoadCube(true);
  // The 3D screen's view.
  EXPECT_EQ(PanelOffCaster(ZR_Panel::View3D), 0);
  EXPECT_GT(CasterLit(), 200);
  // The MPR screen: its views from the software reslicer, panel 8 from the caster.
  ASSERT_TRUE(manager->ShowMprScreen());
  manager->RedrawViews(true);
  const int64_t frames = Caster3D().FramesDrawn();
  manager->RedrawPanel(ZR_Panel::MprView3D, true);
  EXPECT_GT(Caster3D().FramesDrawn(), frames);
  // At the still quality: a quarter of the pixels, enlarged on the panel.
  EXPECT_EQ(Caster3D().PictureWidth() * 2, kPanel);
  EXPECT_GT(CasterLit(), 50);
  EXPECT_GT(PanelLit(ZR_Panel::MprView3D), 4 * CasterLit() / 2);
  for (int32_t index : {4, 5, 6, 7}) EXPECT_GT(PanelLit(index), 200) << index;
}

// Panel 0 drawn while the MPR screen shows (a load opens it; the 3D view redraws behind it):
// the caster's picture, not a black one.
TEST_F(Caster, TheThreeDViewDrawnBehindTheMprScreenShowsThePicture) {
  LoadCube();
  ASSERT_TRUE(manager->ShowMprScreen());
  manager->RedrawPanel(ZR_Panel::MprView3D, true);
  manager->RedrawPanel(ZR_Panel::View3D, true);
  EXPECT_EQ(PanelOffCaster(ZR_Panel::View3D), 0);
  EXPECT_GT(CasterLit(), 200);
}

// Frame k of a radial series is the caster's picture after the start angle and k + 1 steps
// about the axis, drawn directly with a rotation built here.
TEST_F(Caster, RadialFramesAreTheCastersPicturesOfEachTurn) {
  LoadCube();
  ZR_RecordingSeries writer;
  manager->SetSeriesWriter(&writer);
  ZR_RadialsSettings s;
  s.nStartAngle = 20;
  s.fAngleStep = 35;
  s.nFrames = 3;
  s.nAxis = 0;
  const int64_t frames = Caster3D().FramesDrawn();
  ASSERT_EQ(manager->RenderRadials(ZR_VisManager::kRadialStoreAll, s, nullptr), VR_OK);
  ASSERT_EQ(writer.cleared.size(), 3u);
  EXPECT_GE(Caster3D().FramesDrawn(), frames + 3);
  for (int32_t k = 0; k < 3; ++k) {
    const ZR_Matrix4 m = ZR_Matrix4::Rotation(s.nStartAngle + (k + 1) * static_cast<double>(s.fAngleStep), 1, 0, 0);
    std::array<float, 16> r{};
    m.ToFloats(r.data());
    shared.SetRotation(r.data());
    manager->CurrentRenderer()->Invalidate();
    manager->RenderFullQuality();
    const std::vector<uint8_t>& frame = writer.cleared[static_cast<size_t>(k)].m_aPixels;
    EXPECT_EQ(OffCaster(frame.data(), frame.size()), 0) << "frame " << k;
    EXPECT_GT(CasterLit(), 200) << "frame " << k;
  }
  EXPECT_NE(writer.cleared[0].m_aPixels, writer.cleared[2].m_aPixels);
}

// A recorded movie's frames and a snapshot of the 3D view are the caster's pictures.
TEST_F(Caster, MovieFramesAndSnapshotsAreTheCastersPictures) {
  LoadCube();
  ZR_RecordingMovie movie;
  manager->SetMovie(&movie);
  const std::vector<float> start(shared.Rotation(), shared.Rotation() + 16);
  manager->ToggleMovie(true, "");
  manager->LeftDown(ZR_Panel::View3D, 20, 20);
  manager->PointerMove(ZR_Panel::View3D, 40, 20);
  manager->LeftUp(ZR_Panel::View3D);
  ASSERT_EQ(manager->MovieEventCount(), 1);
  const std::vector<float> turned(shared.Rotation(), shared.Rotation() + 16);
  manager->ToggleMovie(false, ZR_TestData::ScratchDir("caster-movie").string() + "/clip.avi");
  ASSERT_EQ(movie.frames, 1);
  // The only frame is the turned view.
  shared.SetRotation(turned.data());
  manager->CurrentRenderer()->Invalidate();
  manager->RenderFullQuality();
  EXPECT_EQ(OffCaster(movie.firstFrame.data(), movie.firstFrame.size()), 0);
  EXPECT_NE(turned, start);

  ZR_ImageGallery gallery;
  manager->SetImageGallery(&gallery);
  manager->SetSnapshotMode(true);
  manager->LeftDown(ZR_Panel::View3D, 10, 10);
  ASSERT_EQ(gallery.ImageCount(), 1);
  const ZR_Image& image = gallery.ImageAt(0);
  EXPECT_EQ(OffCaster(image.m_aPixels.data(), image.m_aPixels.size()), 0);
  EXPECT_GT(CasterLit(), 200);
}

}  // namespace
