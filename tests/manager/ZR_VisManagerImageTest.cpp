// Pictures of the panels drawn by the manager and read back through ReadPanel: the three
// orthogonal slices with their labels and the four MPR views with the study details, on the
// GPU path and (MPR views) in software rendering.
//
// References: tests/manager/references/*.png, 96 x 96 RGB, made on Mesa llvmpipe; the tolerance
// absorbs rounding differences between drivers, the numeric checks carry the exact
// expectations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "settings/ZR_SettingsItems.h"
#include "settings/ZR_Vis3DSettings.h"
#include "tests/dicom/ZR_DicomSeries.h"
#include "tests/support/ZR_GlTestContext.h"
#include "tests/support/ZR_ImageCompare.h"
#include "tests/support/ZR_RecordingGl.h"
#include "tests/support/ZR_RecordingRenderPlatform.h"
#include "tests/support/ZR_RecordingVisGui.h"
#include "tests/support/ZR_TestManager.h"
#include "tests/support/ZR_TestPanels.h"
#include "tests/support/ZR_TestVolume.h"

namespace {

constexpr int32_t kPanel = 96;
constexpr int32_t kMprSide = 256;
const ZR_ImageCompare::Tolerance kTolerance{8, kPanel * kPanel / 200};

std::filesystem::path Reference(const std::string& name) {
  return std::filesystem::path(LMX_SOURCE_DIR) / "tests/manager/references" / (name + ".png");
}
std::filesystem::path OutputDir() { return std::filesystem::path(LMX_BINARY_DIR) / "test-output/core"; }

// An ellipsoid with a bright block off its centre towards +x, +y and +z that every central
// plane cuts, so that each view shows which way it is turned.
std::vector<uint16_t> MarkedPhantom(const int32_t d[3]) {
  const std::vector<uint16_t> base = ZR_TestVolume::Phantom(d);
  return ZR_TestVolume::Make(d, [&](int32_t x, int32_t y, int32_t z) -> uint16_t {
    if (x >= d[0] * 15 / 32 && x < d[0] * 25 / 32 && y >= d[1] * 14 / 32 && y < d[1] * 25 / 32 &&
        z >= d[2] * 14 / 32 && z < d[2] * 27 / 32)
      return 3500;
    return base[(size_t(z) * d[1] + y) * d[0] + x];
  });
}

class PanelImages : public ::testing::Test {
 protected:
  void Start(ZR_RenderPlatform* platform = nullptr, const ZR_SliceStack& geometry = ZR_SliceStack{}) {
    gl = ZR_GlTestContext::Get();
    ASSERT_NE(gl, nullptr) << ZR_GlTestContext::Error();
    panels = std::make_unique<ZR_TestPanels>(*gl, kPanel);
    manager = std::make_unique<ZR_TestManager>(&gui, shared, text);
    manager->SetRenderPlatform(platform ? platform : &panels->platform);
    manager->SetSettingsModel(&settings);
    ASSERT_EQ(manager->OnCreate(&panels->table), VR_OK);
    const int32_t dims[3] = {64, 64, 40};
    const float scale[3] = {1, 1, 1.25f};
    ASSERT_EQ(manager->ShowVolume(dims, scale, MarkedPhantom(dims), geometry, StudyFile()), "");
    ZR_Lut& lut = shared.GetLut();
    lut.SetValueMapping(1, -1024);
    lut.SetRawRange(0, 4095);
    lut.BuildGreyRamp(1800, 500);
    shared.SelectLutTable(false);
  }
  // The study's first file, whose details the views show: a name that is a format string, a
  // description far too long for a view, and an institution outside ASCII (UTF-8).
  static std::string StudyFile() {
    const std::vector<std::string> files =
        ZR_DicomSeries::Write("panel_images_study", 1, ZR_DicomSeries::Flat(0), [](int32_t, ZR_DcmImage& image) {
          image.Attributes().Add(0x0008, 0x0005, "ISO_IR 192");
          image.SetName("%n%s%s");
          image.Attributes().Add(0x0010, 0x0040, "O");
          image.SetStudyDescription(std::string(1000, 'D'));
          image.Attributes().Add(0x0008, 0x0020, "20100628");
          image.Attributes().Add(0x0008, 0x0080, "M\xC3\xBCller");
        });
    return files.at(0);
  }
  ZR_TestImage Read(int32_t index) {
    int32_t w = 0, h = 0;
    auto pixels = manager->ReadPanel(index, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
    if (!pixels) return {};
    return ZR_TestImage::FromBottomUp(w, h, 3, pixels.get());
  }
  ::testing::AssertionResult Matches(const ZR_TestImage& image, const std::string& name) {
    return ZR_ImageCompare::Matches(image, Reference(name), OutputDir(), kTolerance);
  }
  // Each MPR view against its reference, with the voxel-size and window lines at its lower
  // left.
  void CheckMprViews(const std::string& prefix) {
    // Views of the smallest size the texts are laid out for.
    for (int32_t index = ZR_Panel::Mpr0; index <= ZR_Panel::Mpr3; ++index)
      ASSERT_TRUE(panels->Resize(index, kMprSide, kMprSide));
    ASSERT_TRUE(manager->ShowMprScreen());
    manager->RedrawViews(false);
    for (int32_t index = ZR_Panel::Mpr0; index <= ZR_Panel::Mpr3; ++index) {
      const ZR_TestImage image = Read(index);
      ASSERT_EQ(image.nWidth, kMprSide);
      EXPECT_GT(Lit(image, 0, 200, 100, 256), 10) << index;
      // The first study line at the top.
      EXPECT_GT(Lit(image, 0, 3, 60, 24), 10) << index;
      EXPECT_TRUE(Matches(image, prefix + std::to_string(index)));
    }
  }
  static int Lit(const ZR_TestImage& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = image.At(x, y);
        count += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
      }
    return count;
  }

  ZR_GlTestContext* gl = nullptr;
  std::unique_ptr<ZR_TestPanels> panels;
  ZR_RecordingVisGui gui;
  ZR_Vis3DSettings settings;
  RenderShared shared;
  OpenGlText text;
  ZR_ViewportTable unnamed;  // the platform double needs no panel names here
  std::unique_ptr<ZR_RecordingGl> recordingGl;
  std::unique_ptr<ZR_RecordingRenderPlatform> recordingPlatform;
  std::unique_ptr<ZR_TestManager> manager;
};

TEST_F(PanelImages, OrthogonalSlicesWithTheirLabels) {
  Start();
  // Panels of the smallest size the texts are laid out for.
  constexpr int32_t kOrtho = 256;
  for (int32_t axis = 0; axis < 3; ++axis) ASSERT_TRUE(panels->Resize(ZR_Panel::Ortho0 + axis, kOrtho, kOrtho));
  manager->Show3DScreen();
  manager->SetRenderMode(ZR_RenderMode::Grayscale, false);  // the slices through the grey ramp
  const char* names[3] = {"ortho-sagittal", "ortho-coronal", "ortho-axial"};
  std::vector<ZR_TestImage> labelled, plain;
  for (int32_t labels : {0, 2}) {
    settings.Display().labelMode = labels;
    manager->ApplySetting(ZR_SettingItem::Labels);
    manager->RedrawViews(true);
    for (int32_t axis = 0; axis < 3; ++axis) (labels == 0 ? labelled : plain).push_back(Read(ZR_Panel::Ortho0 + axis));
  }
  for (int32_t axis = 0; axis < 3; ++axis) {
    ASSERT_EQ(labelled[axis].nWidth, kOrtho);
    // The title in the upper left corner and the left side letter, gone without labels.
    EXPECT_GT(Lit(labelled[axis], 0, 0, 100, 24), Lit(plain[axis], 0, 0, 100, 24) + 10) << names[axis];
    EXPECT_GT(Lit(labelled[axis], 0, 112, 24, 144), Lit(plain[axis], 0, 112, 24, 144)) << names[axis];
    EXPECT_TRUE(Matches(labelled[axis], std::string(names[axis]) + "-labels"));
  }
}

TEST_F(PanelImages, MprViewsWithTheStudyDetails) {
  Start();
  CheckMprViews("mpr-");
  // The active view (6) has the red frame (away from the vertical crosshair line and the
  // texts).
  const ZR_TestImage active = Read(ZR_Panel::Mpr2);
  // (The frame lies one extent unit in from the edge: 4 pixels here, between the texts.)
  bool red = false;
  for (int32_t y = 2; y <= 6; ++y) red = red || (active.At(90, y)[0] > 128 && active.At(90, y)[1] < 64);
  EXPECT_TRUE(red);
}

TEST_F(PanelImages, SoftwareMprViewsShowTheSameVolume) {
  ZR_GlTestContext* context = ZR_GlTestContext::Get();
  ASSERT_NE(context, nullptr) << ZR_GlTestContext::Error();
  recordingGl = std::make_unique<ZR_RecordingGl>(&context->Gl());
  recordingGl->extensions = "GL_EXT_blend_minmax GL_ARB_multitexture";
  recordingGl->version = "1.1 Mesa";
  recordingPlatform = std::make_unique<ZR_RecordingRenderPlatform>(unnamed, &recordingGl->Table());
  Start(recordingPlatform.get());
  ASSERT_TRUE(manager->IsSoftwareRendering());
  CheckMprViews("mpr-software-");
}

// The letters at an MPR view's edges name the patient sides the picture shows: the phantom's
// bright block lies towards +x, +y and +z of the volume, which the files' geometry (rows
// along +x, columns along +y, slices along +z) makes the patient's left, posterior and
// superior; wherever a view shows the block, the letter of that edge names one of those
// sides and the opposite edge the other way. The transverse view reads as the axial slice of
// the 3D screen does: R left, L right, A top, P bottom. The slice position is the plane's
// patient z, worked out from the slice geometry.
TEST_F(PanelImages, MprViewsNameThePatientSidesTheyShowAndTheirPosition) {
  ZR_SliceStack geometry;
  geometry.afOrigin = {-30, -40, 100};
  geometry.fSliceDistance = 1.25;
  Start(nullptr, geometry);
  constexpr int32_t kSide = 256;
  for (int32_t index = ZR_Panel::Mpr0; index <= ZR_Panel::Mpr3; ++index)
    ASSERT_TRUE(panels->Resize(index, kSide, kSide));
  ASSERT_TRUE(manager->ShowMprScreen());
  manager->ResetMpr();
  manager->RedrawViews(false);
  const std::string positive = "LPS", negative = "RAI";
  for (int32_t index = ZR_Panel::Mpr0; index <= ZR_Panel::Mpr3; ++index) {
    const ZR_TestImage image = Read(index);
    ASSERT_EQ(image.nWidth, kSide);
    // The block's centre, from the picture (rows top first).
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (image.At(x, y)[0] > 240 && image.At(x, y)[1] > 240 && image.At(x, y)[2] > 240) {
          sx += x;
          sy += y;
          ++n;
        }
    ASSERT_GT(n, 100) << index;
    const double dx = sx / n - kSide / 2.0, dy = sy / n - kSide / 2.0;
    // The edge letters: the texts at the middle of each edge.
    std::string left, right, top, bottom;
    const int32_t advance = manager->Text().Metrics().nAdvance;
    int32_t highest = 0, lowest = kSide;
    for (const ZR_PlacedText& t : manager->OverlayTexts(index)) {
      const int32_t middle = t.nX + static_cast<int32_t>(t.sText.size()) * advance / 2;
      const bool middleRow = std::abs(t.nY - kSide / 2) < 12, middleColumn = std::abs(middle - kSide / 2) < 4;
      if (middleRow && t.nX < kSide / 4) left = t.sText;
      if (middleRow && t.nX > kSide * 3 / 4) right = t.sText;
      // The top and the bottom letter: centred, nearest their edge.
      if (middleColumn && t.nY > highest) {
        highest = t.nY;
        top = t.sText;
      }
      if (middleColumn && t.nY < lowest) {
        lowest = t.nY;
        bottom = t.sText;
      }
    }
    ASSERT_FALSE(left.empty() || right.empty() || top.empty() || bottom.empty()) << index;
    const std::string towards = std::abs(dx) > std::abs(dy) ? (dx > 0 ? right : left) : (dy > 0 ? bottom : top);
    const std::string away = std::abs(dx) > std::abs(dy) ? (dx > 0 ? left : right) : (dy > 0 ? top : bottom);
    ASSERT_GT(std::max(std::abs(dx), std::abs(dy)), 8) << index;
    EXPECT_NE(positive.find(towards[0]), std::string::npos) << index << ": " << towards;
    EXPECT_NE(negative.find(away[0]), std::string::npos) << index << ": " << away;
    if (index == ZR_Panel::Mpr2) {
      EXPECT_EQ(left, "R");
      EXPECT_EQ(right, "L");
      EXPECT_EQ(top, "A");
      EXPECT_EQ(bottom, "P");
    }
  }
  // The transverse view moved 10 units (mm here: the pixel spacing is 1) up its normal: the
  // volume's centre, voxel 19.5 of 40 slices 1.25 mm apart from z = 100, plus 10.
  manager->MoveMprView(ZR_Panel::Mpr2, 10);
  ASSERT_FLOAT_EQ(manager->MprView(ZR_Panel::Mpr2).Position()[2], 10);
  auto texts = [&](int32_t index) {
    std::vector<std::string> all;
    for (const ZR_PlacedText& t : manager->OverlayTexts(index)) all.push_back(t.sText);
    return all;
  };
  const std::vector<std::string> shown = texts(ZR_Panel::Mpr2);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "S 134.4 mm"), shown.end());  // 100 + 19.5 x 1.25 + 10
  // "Labels: None" takes the letters and the position away.
  settings.Display().labelMode = 2;
  manager->ApplySetting(ZR_SettingItem::Labels);
  for (const std::string& t : texts(ZR_Panel::Mpr2)) EXPECT_NE(t, "R");
}

}  // namespace
