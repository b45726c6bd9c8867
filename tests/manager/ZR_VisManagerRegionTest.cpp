// The region tools and the MIP threshold on the manager, drawn on the headless context: the
// outline clicked into the 3D view (stored where the view window puts the clicks, drawn in
// green along them, closed and cleared), the region-settings dialog's record, the restore of
// the volume from its undo copies (the textures read back), and the MIP threshold (the
// picture against the maxima of the voxels along each ray).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ZR_Keys.h"
#include "settings/ZR_SettingsItems.h"
#include "tests/dicom/ZR_TestStudy.h"
#include "tests/manager/ZR_LoadingFixture.h"
#include "tests/support/ZR_RayProjection.h"
#include "tests/support/ZR_RecordingMipThresholdDialog.h"
#include "tests/support/ZR_RecordingRegionSettingsDialog.h"
#include "tests/support/ZR_RecordingSettings.h"
#include "tests/support/ZR_TestImage.h"
#include "tests/support/ZR_TestVolume.h"

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class RegionViews : public ::testing::Test {
 protected:
  static constexpr int32_t kPanel = 64;

  void Start(const int32_t dims[3], std::vector<uint16_t> stored) {
    gl = ZR_GlTestContext::Get();
    ASSERT_NE(gl, nullptr) << ZR_GlTestContext::Error();
    panels = std::make_unique<ZR_TestPanels>(*gl, kPanel);
    manager = std::make_unique<ZR_TestManager>(&gui, shared, text);
    manager->SetRenderPlatform(&panels->platform);
    settings.Display().showStudyDetails = false;
    settings.Display().showBoundingBox = false;
    // The OpenGL path's pictures and frames; the CPU ray caster has tests of its own.
    settings.Renderer().renderer3d = 1;
    manager->SetSettingsModel(&settings);
    manager->SetSettings(&settingsService);
    ASSERT_EQ(manager->OnCreate(&panels->table), VR_OK);
    const float scale[3] = {1, 1, 1};
    ASSERT_EQ(manager->ShowVolume(dims, scale, std::move(stored)), "");
    manager->ApplySetting(ZR_SettingItem::BoundingBox);
    ZR_Lut& lut = shared.GetLut();
    lut.SetValueMapping(1, -1024);  // a CT: stored value s is the table's entry s, value s - 1024
    lut.SetRawRange(0, 4095);
    lut.BuildGreyRamp(4096, 1024);
    lut.BuildOpacityRamp(2, -2000);
    manager->Show3DScreen();
    shared.SetRotation(kIdentity);
    shared.ResetWindow(*manager->CurrentRenderer());
    shared.SelectLutTable(false);
  }
  ZR_TestImage Read() {
    int32_t w = 0, h = 0;
    auto pixels = manager->ReadPanel(ZR_Panel::View3D, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
    if (!pixels) return {};
    return ZR_TestImage::FromBottomUp(w, h, 3, pixels.get());
  }
  void Click(int32_t x, int32_t y, bool right = false) {
    if (right) {
      manager->RightDown(ZR_Panel::View3D, x, y);
      manager->RightUp(ZR_Panel::View3D);
    } else {
      manager->LeftDown(ZR_Panel::View3D, x, y);
      manager->LeftUp(ZR_Panel::View3D);
    }
  }
  // The pixel (column, row from the top) a window point falls on.
  void PixelOf(float u, float v, int32_t* x, int32_t* y) const {
    const float* w = shared.Window();
    *x = static_cast<int32_t>(std::clamp((u - w[0]) / (w[1] - w[0]) * kPanel, 0.0f, kPanel - 1.0f));
    *y = static_cast<int32_t>(std::clamp((w[3] - v) / (w[3] - w[2]) * kPanel, 0.0f, kPanel - 1.0f));
  }
  static bool Green(const uint8_t* p) { return p[1] > 230 && p[0] < 40 && p[2] < 40; }
  static bool GreenNear(const ZR_TestImage& image, int32_t x, int32_t y) {
    for (int32_t j = std::max(y - 1, 0); j <= std::min(y + 1, kPanel - 1); ++j)
      for (int32_t i = std::max(x - 1, 0); i <= std::min(x + 1, kPanel - 1); ++i)
        if (Green(image.At(i, j))) return true;
    return false;
  }
  static int32_t GreenCount(const ZR_TestImage& image) {
    int32_t n = 0;
    for (int32_t y = 0; y < image.nHeight; ++y)
      for (int32_t x = 0; x < image.nWidth; ++x) n += Green(image.At(x, y)) ? 1 : 0;
    return n;
  }

  ZR_GlTestContext* gl = nullptr;
  std::unique_ptr<ZR_TestPanels> panels;
  ZR_RecordingVisGui gui;
  RenderShared shared;
  OpenGlText text;
  ZR_Vis3DSettings settings;
  ZR_RecordingSettings settingsService;
  std::unique_ptr<ZR_TestManager> manager;
};

TEST_F(RegionViews, AnOutlineIsStoredWhereTheClicksAreDrawnInGreenAndCleared) {
  const int32_t dims[3] = {32, 32, 32};
  Start(dims, ZR_TestVolume::Make(dims, [](int32_t, int32_t, int32_t) { return uint16_t{1500}; }));
  manager->Select3dTool(ZR_Tool3d::Roi);
  ASSERT_EQ(manager->Tool3d(), ZR_Tool3d::Roi);
  const int32_t clicks[3][2] = {{12, 14}, {50, 20}, {30, 52}};
  for (const auto& c : clicks) Click(c[0], c[1]);
  EXPECT_FALSE(gui.enabled[ZR_Ctl::Btn_Sculpt]);
  Click(5, 5, true);  // closes the outline where it began; the right click adds no point
  EXPECT_TRUE(gui.enabled[ZR_Ctl::Btn_Sculpt]);

  const ZR_Roi& roi = manager->Region().Outline();
  ASSERT_TRUE(manager->Region().Shown());
  ASSERT_TRUE(roi.IsClosed());
  ASSERT_EQ(roi.PointCount(), 4);
  EXPECT_EQ(roi.SegmentCount(), 3);
  EXPECT_EQ(roi.Axis(), 2);  // an unturned view looks along z
  const float* w = shared.Window();
  ASSERT_LT(w[0], w[1]);
  const float* extent = manager->VolumeState().aExtent;
  for (int32_t i = 0; i < 4; ++i) {
    const auto& c = clicks[i % 3];
    const float u = static_cast<float>(c[0]) * (w[1] - w[0]) / kPanel + w[0];
    const float v = static_cast<float>(kPanel - c[1]) * (w[3] - w[2]) / kPanel + w[2];
    EXPECT_FLOAT_EQ(roi.ViewPointAt(i).x, u) << i;
    EXPECT_FLOAT_EQ(roi.ViewPointAt(i).y, v) << i;
    // Voxel columns and rows of an unturned view, counted from the volume's corner.
    EXPECT_EQ(roi.VoxelPointAt(i).x, static_cast<int32_t>(u + extent[0] / 2)) << i;
    EXPECT_EQ(roi.VoxelPointAt(i).y, static_cast<int32_t>(v + extent[1] / 2)) << i;
  }

  // The picture: green along each side (at its middle), not inside the triangle.
  manager->RedrawPanel(ZR_Panel::View3D);
  ZR_TestImage image = Read();
  ASSERT_EQ(image.nWidth, kPanel);
  for (int32_t i = 0; i < 3; ++i) {
    const auto& a = roi.ViewPointAt(i);
    const auto& b = roi.ViewPointAt(i + 1);
    int32_t x = 0, y = 0;
    PixelOf((a.x + b.x) / 2, (a.y + b.y) / 2, &x, &y);
    EXPECT_TRUE(GreenNear(image, x, y)) << "side " << i << " at " << x << "," << y;
  }
  EXPECT_FALSE(Green(image.At(31, 29)));
  EXPECT_GT(GreenCount(image), 60);

  // A click after closing starts a new outline.
  Click(40, 40);
  EXPECT_EQ(roi.PointCount(), 1);
  EXPECT_FALSE(roi.IsClosed());
  EXPECT_FALSE(gui.enabled[ZR_Ctl::Btn_Sculpt]);
  Click(20, 40);

  // Esc with the outline tool clears it, and the picture shows no outline any more.
  manager->KeyDown(ZR_Key::Escape, false, false, false);
  EXPECT_FALSE(manager->Region().Shown());
  EXPECT_EQ(roi.PointCount(), 0);
  EXPECT_EQ(GreenCount(Read()), 0);
}

TEST_F(RegionViews, TheOutlineToolWaitsForAVolumeAndARotationClearsTheOutline) {
  const int32_t dims[3] = {32, 32, 32};
  Start(dims, ZR_TestVolume::Make(dims, [](int32_t, int32_t, int32_t) { return uint16_t{1500}; }));
  manager->Select3dTool(ZR_Tool3d::Roi);
  Click(10, 10);
  Click(40, 10);
  ASSERT_TRUE(manager->Region().Shown());
  manager->Select3dTool(ZR_Tool3d::Rotate);
  manager->LeftDown(ZR_Panel::View3D, 20, 20);
  manager->PointerMove(ZR_Panel::View3D, 40, 25);
  manager->LeftUp(ZR_Panel::View3D);
  EXPECT_FALSE(manager->Region().Shown());
  EXPECT_EQ(manager->Region().Outline().PointCount(), 0);

  // Without a volume the tool is not taken.
  ASSERT_EQ(manager->LoadVolume(nullptr), VR_OK);
  manager->Select3dTool(ZR_Tool3d::Roi);
  EXPECT_EQ(manager->Tool3d(), ZR_Tool3d::Rotate);
}

// Choosing the outline tool again starts afresh at once: the closed outline leaves the picture
// and "Remove selected region" has nothing to remove, before any click.
TEST_F(RegionViews, ChoosingTheOutlineToolClearsTheOutlineAndItsRemoveButton) {
  const int32_t dims[3] = {32, 32, 32};
  Start(dims, ZR_TestVolume::Make(dims, [](int32_t, int32_t, int32_t) { return uint16_t{1500}; }));
  for (ZR_Tool3d between : {ZR_Tool3d::Zoom, ZR_Tool3d::Roi}) {
    manager->Select3dTool(ZR_Tool3d::Roi);
    Click(12, 14);
    Click(50, 20);
    Click(30, 52);
    Click(5, 5, true);
    ASSERT_TRUE(gui.enabled[ZR_Ctl::Btn_Sculpt]);
    manager->RedrawPanel(ZR_Panel::View3D);
    ASSERT_GT(GreenCount(Read()), 0);
    if (between != ZR_Tool3d::Roi) manager->Select3dTool(between);
    manager->Select3dTool(ZR_Tool3d::Roi);
    EXPECT_FALSE(manager->Region().Shown()) << ZR_Number(between);
    EXPECT_EQ(manager->Region().Outline().PointCount(), 0);
    EXPECT_FALSE(gui.enabled[ZR_Ctl::Btn_Sculpt]);
    EXPECT_EQ(GreenCount(Read()), 0);
  }
}

// The MIP of a volume with a bright block (3000) and a medium one (1600) in a background of
// 800, with the threshold at entry 2000: no ray through the bright block may show a grey at
// or above the threshold's; the rays that meet nothing above it must not change.
TEST_F(RegionViews, TheMipThresholdRemovesExactlyTheVoxelsAtOrAboveIt) {
  const int32_t dims[3] = {32, 32, 32};
  const auto inside = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v < hi; };
  Start(dims, ZR_TestVolume::Make(dims, [&](int32_t x, int32_t y, int32_t z) -> uint16_t {
          if (inside(y, 6, 26) && inside(z, 10, 22)) {
            if (inside(x, 3, 14)) return 3000;
            if (inside(x, 18, 29)) return 1600;
          }
          return 800;
        }));
  ZR_RecordingMipThresholdDialog dialog;
  manager->SetMipThresholdDialog(&dialog);
  manager->SetRenderMode(ZR_RenderMode::Mip, false);
  shared.SelectLutTable(false);
  manager->TextureRenderer().UploadLut();
  const std::vector<float> grey(shared.GetLut().GreyTable(), shared.GetLut().GreyTable() + 4 * 4096);

  manager->SelectQuality(0, true);
  manager->RedrawPanel(ZR_Panel::View3D);
  const ZR_TestImage before = Read();
  dialog.record.enabled = true;
  dialog.record.threshold = 2000 - 1024;  // entry 2000
  manager->MipThresholdChanged(false);
  EXPECT_TRUE(manager->MipThresholdEnabled());
  EXPECT_EQ(manager->MipThresholdIndex(), 2000);
  manager->SelectQuality(0, true);
  manager->RedrawPanel(ZR_Panel::View3D);
  const ZR_TestImage after = Read();
  ASSERT_EQ(after.nWidth, kPanel);
  // The drawing gave the table back.
  EXPECT_TRUE(std::equal(grey.begin(), grey.end(), shared.GetLut().GreyTable()));

  // Which rays meet a voxel at or above the threshold, from the voxels alone.
  const float* e = shared.Extents();
  const ZR_RayProjection::Box bright{{3 - e[0] / 2, 6 - e[1] / 2, 10 - e[2] / 2},
                                     {14 - e[0] / 2, 26 - e[1] / 2, 22 - e[2] / 2}};
  const std::vector<uint8_t> rays = ZR_RayProjection::Project(shared, kPanel, kPanel, {bright});
  const std::vector<uint8_t> volume =
      ZR_RayProjection::Project(shared, kPanel, kPanel, {ZR_RayProjection::VolumeBox(shared)});
  const int thresholdGrey = static_cast<int>(grey[4 * 2000] * 255.0f);
  int32_t removed = 0, kept = 0;
  for (int32_t y = 0; y < kPanel; ++y)
    for (int32_t x = 0; x < kPanel; ++x) {
      const size_t k = static_cast<size_t>(y) * kPanel + x;
      if (volume[k] != ZR_RayProjection::kHit || rays[k] == ZR_RayProjection::kEdge) continue;
      const int a = after.At(x, y)[0], b = before.At(x, y)[0];
      if (rays[k] == ZR_RayProjection::kHit) {
        // What is left on these rays lies below the threshold: the background (800) and the
        // samples the texture interpolates between it and the block's edge.
        EXPECT_LT(a, thresholdGrey) << x << "," << y;
        EXPECT_GE(a, grey[4 * 800] * 255.0f - 3) << x << "," << y;
        EXPECT_NEAR(b, grey[4 * 3000] * 255.0f, 3) << x << "," << y;
        ++removed;
      } else {
        EXPECT_NEAR(a, b, 2) << x << "," << y;
        ++kept;
      }
    }
  EXPECT_GT(removed, 100);
  EXPECT_GT(kept, 100);

  // At the smallest value the whole table goes: nothing is shown.
  dialog.record.threshold = -1024;
  manager->MipThresholdChanged(false);
  EXPECT_EQ(manager->MipThresholdIndex(), 0);
  manager->SelectQuality(0, true);
  manager->RedrawPanel(ZR_Panel::View3D);
  const ZR_TestImage blank = Read();
  int32_t lit = 0;
  for (int32_t y = 0; y < kPanel; ++y)
    for (int32_t x = 0; x < kPanel; ++x) lit += blank.At(x, y)[0] > 0 ? 1 : 0;
  EXPECT_EQ(lit, 0);

  // OK hides the dialog.
  manager->MipThresholdChanged(true);
  EXPECT_FALSE(dialog.visible);
}

TEST_F(RegionViews, ThresholdValuesOutsideTheVolumeAreHeldToTheTable) {
  const int32_t dims[3] = {16, 16, 16};
  Start(dims, ZR_TestVolume::Make(dims, [](int32_t, int32_t, int32_t) { return uint16_t{1000}; }));
  struct Case {
    int32_t value, index;
  };
  for (const Case c : {Case{-5000, 0}, Case{-1024, 0}, Case{0, 1024}, Case{3071, 4095}, Case{40000, 4095},
                       Case{-40000, 0}}) {
    manager->SetMipThreshold(c.value);
    EXPECT_EQ(manager->MipThresholdIndex(), c.index) << c.value;
  }
  // Drawn at either end under the address checker.
  manager->SetRenderMode(ZR_RenderMode::Mip, false);
  manager->EnableMipThreshold(true);
  for (int32_t value : {-5000, 40000}) {
    manager->SetMipThreshold(value);
    manager->RedrawPanel(ZR_Panel::View3D);
  }
}

// Switching the threshold off shows the grey table as it is now, a window changed meanwhile
// included.
TEST_F(RegionViews, SwitchingTheThresholdOffShowsTheCurrentGreyTable) {
  const int32_t dims[3] = {16, 16, 16};
  Start(dims, ZR_TestVolume::Make(dims, [](int32_t, int32_t, int32_t) { return uint16_t{1500}; }));
  manager->SetRenderMode(ZR_RenderMode::Mip, false);
  shared.SelectLutTable(false);
  manager->EnableMipThreshold(true);
  manager->SetMipThreshold(3000 - 1024);
  manager->RedrawPanel(ZR_Panel::View3D);
  // A new grey window while the threshold is on: 1500 is now white.
  ZR_Lut& lut = shared.GetLut();
  lut.BuildGreyRamp(500, 1500 - 1024 - 250);
  const float expected = lut.GreyTable()[4 * 1500];
  manager->EnableMipThreshold(false);
  manager->SelectQuality(0, true);
  manager->RedrawPanel(ZR_Panel::View3D);
  const ZR_TestImage image = Read();
  ASSERT_EQ(image.nWidth, kPanel);
  EXPECT_NEAR(image.At(kPanel / 2, kPanel / 2)[0], expected * 255.0f, 2);
  EXPECT_FLOAT_EQ(lut.GreyTable()[4 * 1500], expected);
}

// --- Undo and the region dialog, on a loaded study ------------------------------------------
class RegionLoading : public ZR_LoadingFixture {
 protected:
  static uint16_t Stored(int32_t x, int32_t y, int32_t z) {
    return static_cast<uint16_t>((x * 37 + y * 11 + z * 5) % 4096);
  }
  int32_t LoadGradient() {
    const int32_t status = Hand(ZR_TestStudy::Make(16, 16, 20, Stored));
    return status != VR_OK ? status : LoadRange(2, 13);
  }
  // The texture's voxels, read back.
  std::vector<uint16_t> ReadTexture(uint32_t texture, size_t count) {
    std::vector<uint16_t> out(count, 0xFFFF);
    gl->Gl().BindTexture(GL_TEXTURE_3D, texture);
    gl->Gl().PixelStorei(GL_PACK_ALIGNMENT, 2);
    gl->Gl().GetTexImage(GL_TEXTURE_3D, 0, GL_LUMINANCE, GL_UNSIGNED_SHORT, out.data());
    gl->Gl().PixelStorei(GL_PACK_ALIGNMENT, 4);
    return out;
  }
  void Spoil(uint32_t texture, int32_t w, int32_t h, int32_t d) {
    const std::vector<uint16_t> zeros(static_cast<size_t>(w) * h * d, 0);
    gl->Gl().BindTexture(GL_TEXTURE_3D, texture);
    gl->Gl().TexSubImage3DEXT(GL_TEXTURE_3D, 0, 0, 0, 0, w, h, d, GL_LUMINANCE, GL_UNSIGNED_SHORT, zeros.data());
  }
};

TEST_F(RegionLoading, UndoRestoresBothTexturesAndTheSlicesBitForBit) {
  settings.Performance().disableUndo = false;
  ASSERT_EQ(LoadGradient(), VR_OK);
  ASSERT_TRUE(manager->LoadState().bUndoAvailable);
  ZR_Texture3dRenderer& renderer = manager->TextureRenderer();
  const uint32_t full = renderer.FullTexture(), reduced = renderer.ReducedTexture();
  // What the volume was loaded as: stored value x 16, the reduced copy every second voxel.
  std::vector<uint16_t> expectedFull, expectedReduced;
  for (int32_t z = 0; z < 12; ++z)
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) expectedFull.push_back(static_cast<uint16_t>(Stored(x, y, z + 2) * 16));
  for (int32_t z = 0; z < 6; ++z)
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) expectedReduced.push_back(static_cast<uint16_t>(Stored(2 * x, 2 * y, 2 * z + 2) * 16));
  ASSERT_EQ(ReadTexture(full, expectedFull.size()), expectedFull);
  ASSERT_EQ(ReadTexture(reduced, expectedReduced.size()), expectedReduced);

  // Something removed part of the volume: both textures and a raw slice.
  Spoil(full, 16, 16, 12);
  Spoil(reduced, 8, 8, 6);
  ZR_DicomVolume& volume = *manager->GetVolume();
  std::fill_n(volume.Slice(5), 256, uint16_t{0});
  gui.enabled[ZR_Ctl::Btn_Undo] = true;

  manager->UndoSculpt();
  EXPECT_EQ(ReadTexture(full, expectedFull.size()), expectedFull);
  EXPECT_EQ(ReadTexture(reduced, expectedReduced.size()), expectedReduced);
  for (int32_t k = 0; k < 256; ++k) ASSERT_EQ(volume.Slice(5)[k], Stored(k % 16, k / 16, 5)) << k;
  EXPECT_FALSE(gui.enabled[ZR_Ctl::Btn_Undo]);
}

TEST_F(RegionLoading, UndoDoesNothingWithoutItsCopiesOrWhileDisabled) {
  settings.Performance().disableUndo = true;
  ASSERT_EQ(LoadGradient(), VR_OK);
  EXPECT_FALSE(manager->LoadState().bUndoAvailable);
  const uint32_t full = manager->TextureRenderer().FullTexture();
  Spoil(full, 16, 16, 12);
  manager->UndoSculpt();
  const std::vector<uint16_t> after = ReadTexture(full, 16 * 16 * 12);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint16_t v) { return v == 0; }));

  // Copies made, then "Disable Undo" switched on: they are gone and nothing is restored.
  settings.Performance().disableUndo = false;
  ASSERT_EQ(LoadGradient(), VR_OK);
  settings.Performance().disableUndo = true;
  manager->ApplySetting(ZR_SettingItem::DisableUndo);
  Spoil(full, 16, 16, 12);
  manager->UndoSculpt();
  const std::vector<uint16_t> still = ReadTexture(full, 16 * 16 * 12);
  EXPECT_TRUE(std::all_of(still.begin(), still.end(), [](uint16_t v) { return v == 0; }));
}

TEST_F(RegionLoading, TheRegionDialogStartsFromTheSettingsAndOnlyAnAcceptedChoiceIsStored) {
  settings.Region().maxDifferenceFromSeed = 900;
  ZR_RecordingRegionSettingsDialog dialog;
  ZR_RecordingMipThresholdDialog mip;
  manager->SetRegionSettingsDialog(&dialog);
  manager->SetMipThresholdDialog(&mip);
  EXPECT_EQ(dialog.record.maxDifferenceFromSeed, 900);
  EXPECT_EQ(dialog.record.maxDifferenceBetweenNeighbours, 700);

  // Every load tells both dialogs the volume's values (here stored 0..4095 without rescale).
  ASSERT_EQ(LoadGradient(), VR_OK);
  const ZR_DicomVolume& v = *manager->GetVolume();
  const int32_t low = v.m_nSmallest + v.m_nRescaleIntercept, high = v.m_nLargest + v.m_nRescaleIntercept;
  EXPECT_TRUE(dialog.Has("SetRanges(" + std::to_string(low) + "," + std::to_string(high) + "," +
                         std::to_string(high - low) + ")"));
  EXPECT_TRUE(mip.Has("SetRange(" + std::to_string(low) + "," + std::to_string(high) + ")"));

  dialog.onExecute = [](ZR_RegionSettingsRecord& r) { r.minIntensity = 42; };
  dialog.answer = false;
  manager->OpenRegionSettings();
  EXPECT_EQ(settings.Region().minIntensity, 150);  // cancelled: the settings keep theirs
  dialog.answer = true;
  manager->OpenRegionSettings();
  EXPECT_EQ(settings.Region().minIntensity, 42);
  EXPECT_EQ(settings.Region().maxDifferenceFromSeed, 900);
}
}  // namespace
