// Curved MPR through the manager: drawing a curve in an MPR pane, the window that shows its
// reformat and sections, the window's commands, and a saved section series checked by an
// independent validator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZR_CmprGui.h"
#include "core/ZR_Ids.h"
#include "core/ZR_Keys.h"
#include "dicom/ZR_DcmImage.h"
#include "dicom/ZR_DcmImages.h"
#include "dicom/ZR_DicomVolume.h"
#include "output/ZR_Image.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_SaveInfo.h"
#include "output/ZR_WinSeries.h"
#include "tests/dicom/ZR_DicomSeries.h"
#include "tests/manager/ZR_LoadingFixture.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_RecordingCmprGui.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {

class CurvedMpr : public ZR_LoadingFixture {
 protected:
  // 16 axial slices of 16 x 16 pixels, 1 mm apart: a ramp along x and z.
  void Load(const std::string& name) {
    constexpr int32_t kSide = 16, kCount = 16;
    ZR_DicomFixtures::Grey grey;
    grey.rows = grey.columns = kSide;
    grey.bitsStored = 12;
    grey.values.assign(static_cast<size_t>(kSide) * kSide, 0);
    const std::vector<std::string> files = ZR_DicomSeries::Write(name, kCount, grey, [&](int32_t k, ZR_DcmImage& image) {
      ZR_DicomSeries::Position(image, 0, 0, k);
      image.Attributes().Add(0x0028, 0x0030, std::vector<double>{1.0, 1.0});
      std::vector<uint16_t> pixels(static_cast<size_t>(kSide) * kSide);
      for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) pixels[static_cast<size_t>(y) * kSide + x] = static_cast<uint16_t>(200 + 40 * x + 100 * k);
      image.CopyPixelBuffer(pixels.data(), 1, 2, kSide * 2);
    });
    settings.Display().showStudyDetails = false;
    settings.Display().labelMode = 2;  // no letters over the views either
    int32_t n = kCount;
    ASSERT_EQ(manager->LoadStudy(files, n), VR_OK);
    ASSERT_EQ(LoadRange(0, kCount - 1), VR_OK);
    ASSERT_TRUE(manager->ShowMprScreen());
    manager->SetSeriesPause(0);
    // The window's panel is wider than tall: the picture is the square centred across it.
    ASSERT_TRUE(panels->Resize(ZR_Panel::CurvedMpr, kWindowWidth, kPanel));
    cmpr.panel = &panels->Surface(ZR_Panel::CurvedMpr);
    cmpr.panelWidth = kWindowWidth;
    cmpr.panelHeight = kPanel;
    ASSERT_EQ(manager->SetCmprGui(&cmpr), VR_OK);
    manager->PointerMove(ZR_Panel::Mpr2, kPanel / 2, kPanel / 2);
    ASSERT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr2);
  }

  void Click(int32_t panel, int32_t x, int32_t y) {
    manager->LeftDown(panel, x, y);
    manager->LeftUp(panel);
  }

  // The pane shows the curve's points where they were clicked: the newest, current one at
  // (cx, cy) yellow, the one at (fx, fy) green.
  void ExpectPointsDrawn(int32_t panel, int32_t cx, int32_t cy, int32_t fx, int32_t fy) {
    int32_t w = 0, h = 0;
    auto pane = manager->ReadPanel(panel, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
    ASSERT_TRUE(pane);
    auto at = [&](int32_t x, int32_t y) { return pane.get() + (static_cast<size_t>(h - 1 - y) * w + x) * 3; };
    const uint8_t* current = at(cx, cy);
    EXPECT_GT(current[0], 200);
    EXPECT_GT(current[1], 200);
    EXPECT_LT(current[2], 60);
    const uint8_t* first = at(fx, fy);
    EXPECT_LT(first[0], 60);
    EXPECT_GT(first[1], 200);
  }

  // The brightest red of the window's square, as shown.
  int32_t WindowLight() {
    int32_t w = 0, h = 0;
    auto pixels = manager->ReadPanel(ZR_Panel::CurvedMpr, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
    if (!pixels) return -1;
    int32_t light = 0;
    for (int32_t i = 0; i < w * h; ++i) light = std::max<int32_t>(light, pixels[static_cast<size_t>(i) * 3]);
    return light;
  }

  static constexpr int32_t kWindowWidth = 96;
  ZR_RecordingCmprGui cmpr;
};

TEST_F(CurvedMpr, DrawingACurveShowsItsReformatFromTheSecondPoint) {
  Load("curve-draw");
  manager->SetCurvedMpr(true);
  EXPECT_TRUE(cmpr.shown);
  EXPECT_NE(Log().find("ShowCmpr(): Pixel Format OK \n"), std::string::npos);
  const MprViewInfo& view = manager->MprView(ZR_Panel::Mpr2);
  ASSERT_TRUE(view.bCurveMode);

  // The first click stores one point and the window shows nothing.
  Click(ZR_Panel::Mpr2, 10, 20);
  EXPECT_EQ(view.oCurve.PointCount(), 1);
  EXPECT_FALSE(view.bHasCurve);
  EXPECT_EQ(WindowLight(), 0);
  // The second shows the reformat.
  Click(ZR_Panel::Mpr2, 50, 30);
  EXPECT_EQ(view.oCurve.PointCount(), 2);
  EXPECT_TRUE(view.bHasCurve);
  EXPECT_GT(WindowLight(), 0);
  EXPECT_FLOAT_EQ(view.oCurve.PointAt(1).x, 50.0f / kPanel);
  EXPECT_FLOAT_EQ(view.oCurve.PointAt(1).y, 30.0f / kPanel);
  // The pane draws the points where they were clicked.
  ExpectPointsDrawn(ZR_Panel::Mpr2, 50, 30, 10, 20);
  // A click within 5 pixels of a point adds none; a drag from there moves it.
  manager->LeftDown(ZR_Panel::Mpr2, 53, 27);
  EXPECT_EQ(view.oCurve.PointCount(), 2);
  manager->PointerMove(ZR_Panel::Mpr2, 40, 40);
  manager->LeftUp(ZR_Panel::Mpr2);
  EXPECT_FLOAT_EQ(view.oCurve.PointAt(1).x, 40.0f / kPanel);
  EXPECT_FLOAT_EQ(view.oCurve.PointAt(1).y, 40.0f / kPanel);
  // The wheel leaves a pane in curve mode where it is.
  const float before = view.Position()[2];
  manager->MouseWheel(120, false, false);
  EXPECT_EQ(view.Position()[2], before);

  // Delete until one point is left hides the reformat; one more makes the next click start
  // a new curve; Delete on the empty curve changes nothing.
  manager->KeyDown(ZR_Key::Delete, false, false, false);
  EXPECT_EQ(view.oCurve.PointCount(), 1);
  EXPECT_FALSE(view.bHasCurve);
  EXPECT_FALSE(view.bNewCurve);
  manager->KeyDown(ZR_Key::Delete, false, false, false);
  EXPECT_EQ(view.oCurve.PointCount(), 0);
  EXPECT_TRUE(view.bNewCurve);
  manager->KeyDown(ZR_Key::Delete, false, false, false);
  EXPECT_EQ(view.oCurve.PointCount(), 0);

  // Esc forgets a curve; switching curve mode off hides the window.
  Click(ZR_Panel::Mpr2, 10, 10);
  Click(ZR_Panel::Mpr2, 30, 10);
  manager->KeyDown(ZR_Key::Escape, false, false, false);
  EXPECT_EQ(view.oCurve.PointCount(), 0);
  EXPECT_FALSE(view.bHasCurve);
  Click(ZR_Panel::Mpr2, 10, 10);
  manager->SetCurvedMpr(false);
  EXPECT_FALSE(cmpr.shown);
  EXPECT_FALSE(view.bCurveMode);
  EXPECT_EQ(view.oCurve.PointCount(), 0);
}

// A slab pane shows its curve as a single plane does: each click is seen where it was made.
TEST_F(CurvedMpr, ASlabPaneShowsItsCurve) {
  Load("curve-slab");
  manager->Command(ZR_Ctl::Sbtn_Slab);
  const float thickness = 4;
  manager->Command(ZR_Ctl::Ed_SlabSize, &thickness);
  ASSERT_EQ(manager->MprView(ZR_Panel::Mpr2).Type(), MprViewInfo::kSlab);
  manager->SetCurvedMpr(true);
  Click(ZR_Panel::Mpr2, 10, 20);
  Click(ZR_Panel::Mpr2, 50, 30);
  ASSERT_EQ(manager->MprView(ZR_Panel::Mpr2).oCurve.PointCount(), 2);
  // The current point yellow, the other green; the study is grey.
  ExpectPointsDrawn(ZR_Panel::Mpr2, 50, 30, 10, 20);
}

TEST_F(CurvedMpr, TheWindowFollowsTheActivePanesCurveMode) {
  Load("curve-follow");
  manager->SetCurvedMpr(true);
  ASSERT_TRUE(cmpr.shown);
  manager->PointerMove(ZR_Panel::Mpr1, kPanel / 2, kPanel / 2);
  ASSERT_EQ(manager->ActiveMprView(), ZR_Panel::Mpr1);
  EXPECT_FALSE(cmpr.shown);
  EXPECT_TRUE(manager->MprView(ZR_Panel::Mpr2).bCurveMode);  // the other pane keeps its mode
  manager->PointerMove(ZR_Panel::Mpr2, kPanel / 2, kPanel / 2);
  EXPECT_TRUE(cmpr.shown);
  // The window shows the pane's settings: the default 50 mm sections, a gap of 0.05 of P.
  EXPECT_FLOAT_EQ(cmpr.sizeMm, 50);
  EXPECT_NEAR(cmpr.gapMm, 0.05f * manager->PhysicalLength(), 1e-4);
  // Two panes in curve mode: moving between them keeps the window.
  manager->PointerMove(ZR_Panel::Mpr1, kPanel / 2, kPanel / 2);
  manager->SetCurvedMpr(true);
  manager->PointerMove(ZR_Panel::Mpr2, kPanel / 2, kPanel / 2);
  EXPECT_TRUE(cmpr.shown);
  // A new load starts every pane afresh: none in curve mode, the window hidden.
  ASSERT_EQ(LoadRange(0, 15), VR_OK);
  for (int32_t panel = ZR_Panel::Mpr0; panel <= ZR_Panel::Mpr3; ++panel)
    EXPECT_FALSE(manager->MprView(panel).bCurveMode) << panel;
  EXPECT_FALSE(cmpr.shown);
}

TEST_F(CurvedMpr, APanelWithoutPixelFormatIsReportedAndLogged) {
  Load("curve-pixel-format");
  ZR_RecordingCmprGui broken;  // hands out no panel
  EXPECT_EQ(manager->SetCmprGui(&broken), VR_OG_PIXEL_FORMAT);
  manager->SetCurvedMpr(true);  // shows the window, whose panel takes no pixel format
  EXPECT_NE(Log().find("ShowCmpr(): Pixel Format invalid \n"), std::string::npos);
}

TEST_F(CurvedMpr, WindowCommandsNavigateFlipAndSwitchViews) {
  Load("curve-commands");
  manager->SetCurvedMpr(true);
  for (int32_t x : {8, 24, 40, 56}) Click(ZR_Panel::Mpr2, x, 32);
  const ZR_Curve& curve = manager->ActiveCurve();
  ASSERT_EQ(curve.PointCount(), 4);
  EXPECT_EQ(manager->CmprCommand(ZR_CmprCommand::CurveView, 0, nullptr), VR_OK);
  EXPECT_FALSE(curve.CurveView());
  // At vertices: three sections.
  struct Step {
    int32_t command;
    int32_t current;
  };
  const Step vertices[] = {{ZR_CmprCommand::First, 0}, {ZR_CmprCommand::Previous, 0}, {ZR_CmprCommand::Next, 1},
                           {ZR_CmprCommand::Last, 2},  {ZR_CmprCommand::Next, 2},     {ZR_CmprCommand::Previous, 1}};
  for (const Step& s : vertices) {
    (void)manager->CmprCommand(s.command, 0, nullptr);
    EXPECT_EQ(curve.Current(), s.current) << s.command;
  }
  // At intervals of 4 mm over segments of 4 mm (a quarter of P = 16 mm): two sections each.
  (void)manager->CmprCommand(ZR_CmprCommand::SectionType, 1, nullptr);
  (void)manager->CmprCommand(ZR_CmprCommand::Gap, 4, nullptr);
  EXPECT_EQ(curve.SectionCount(), 6);
  (void)manager->CmprCommand(ZR_CmprCommand::Last, 0, nullptr);
  EXPECT_EQ(curve.Current(), 5);
  (void)manager->CmprCommand(ZR_CmprCommand::Next, 0, nullptr);
  EXPECT_EQ(curve.Current(), 5);
  (void)manager->CmprCommand(ZR_CmprCommand::SectionSize, 8, nullptr);
  EXPECT_FLOAT_EQ(curve.SectionWidth(), 0.5f);
  EXPECT_FLOAT_EQ(curve.SectionHeight(), 0.5f);

  // A click on a thumbnail (3 x 3 cells over the square centred across the 96-wide panel)
  // selects it; a double-click shows it alone, another goes back.
  Click(ZR_Panel::CurvedMpr, 16 + 32, 10);  // middle column, top row: cell 1
  EXPECT_EQ(curve.Current(), 1);
  Click(ZR_Panel::CurvedMpr, 5, 10);  // left of the square: nothing
  EXPECT_EQ(curve.Current(), 1);
  (void)manager->CmprCommand(ZR_CmprCommand::DoubleClick, 0, nullptr);
  EXPECT_TRUE(curve.Cine());
  EXPECT_TRUE(cmpr.cine);
  (void)manager->CmprCommand(ZR_CmprCommand::DoubleClick, 0, nullptr);
  EXPECT_FALSE(curve.Cine());

  // A drag over the window's picture sets the grey window of every view.
  const ZR_Window before = shared.GetLut().GreyWindow();
  manager->LeftDown(ZR_Panel::CurvedMpr, 40, 40);
  manager->PointerMove(ZR_Panel::CurvedMpr, 60, 30);
  manager->LeftUp(ZR_Panel::CurvedMpr);
  const ZR_Window after = shared.GetLut().GreyWindow();
  EXPECT_NE(after, before);
  EXPECT_EQ(manager->MprTool(), ZR_MprTool::WindowLevel);

  // Flips toggle; play leaves the last section current.
  (void)manager->CmprCommand(ZR_CmprCommand::FlipHorizontal, 0, nullptr);
  (void)manager->CmprCommand(ZR_CmprCommand::FlipVertical, 0, nullptr);
  (void)manager->CmprCommand(ZR_CmprCommand::FlipVertical, 0, nullptr);
  EXPECT_TRUE(curve.FlipHorizontal());
  EXPECT_FALSE(curve.FlipVertical());
  EXPECT_EQ(manager->CmprCommand(ZR_CmprCommand::Play, 0, nullptr), VR_OK);
  EXPECT_EQ(curve.Current(), 5);
}

TEST_F(CurvedMpr, TheCurrentThumbnailIsFramedGreenOnBothRenderers) {
  for (const bool software : {false, true}) {
    SCOPED_TRACE(software ? "software rendering" : "texture renderer");
    if (software) RestartInSoftware();
    Load(software ? "curve-frame-software" : "curve-frame");
    manager->SetCurvedMpr(true);
    for (int32_t x : {8, 24, 40, 56}) Click(ZR_Panel::Mpr2, x, 32);
    ASSERT_EQ(manager->CmprCommand(ZR_CmprCommand::CurveView, 0, nullptr), VR_OK);
    // Three sections at the vertices in a grid of 2 x 2 cells of 32 pixels, over the square
    // centred across the 96-wide panel (x 16..80); the current one's cell alone has a frame.
    for (const auto& [command, cell] : {std::pair{ZR_CmprCommand::First, 0}, {ZR_CmprCommand::Last, 2}}) {
      (void)manager->CmprCommand(command, 0, nullptr);
      int32_t w = 0, h = 0;
      auto pixels = manager->ReadPanel(ZR_Panel::CurvedMpr, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
      ASSERT_TRUE(pixels);
      ASSERT_EQ(h, kPanel);
      int32_t green[4] = {0, 0, 0, 0};
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 16; x < 80 && x < w; ++x) {
          const uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
          if (p[1] >= 200 && p[0] <= 60 && p[2] <= 60) ++green[(y / 32) * 2 + (x - 16) / 32];
        }
      for (int32_t c = 0; c < 4; ++c) {
        if (c == cell)
          EXPECT_GE(green[c], 4 * 28) << "cell " << c;  // four sides of about 30 pixels
        else
          EXPECT_EQ(green[c], 0) << "cell " << c;
      }
    }
    manager->SetCurvedMpr(false);
  }
}

TEST_F(CurvedMpr, ThePanoramasSpacingIsAlongTheCurve) {
  Load("curve-spacing");
  manager->SetCurvedMpr(true);
  // Corner to corner and back along an edge: longer than the window, squeezed to fit.
  Click(ZR_Panel::Mpr2, 0, 0);
  Click(ZR_Panel::Mpr2, 63, 63);
  Click(ZR_Panel::Mpr2, 63, 0);
  const ZR_Curve& curve = manager->ActiveCurve();
  ASSERT_GT(curve.TotalLength(), 1.0f);
  ZR_Image image;
  ASSERT_TRUE(manager->MakeCurveCapture(&image));
  EXPECT_EQ(image.m_nWidth, kPanel);
  EXPECT_EQ(image.m_nHeight, kPanel);
  EXPECT_NEAR(image.m_fPixelSpacing, manager->PhysicalLength() * curve.TotalLength() / kPanel, 1e-4);
  // A short curve keeps P across the square.
  manager->KeyDown(ZR_Key::Escape, false, false, false);
  Click(ZR_Panel::Mpr2, 10, 10);
  Click(ZR_Panel::Mpr2, 20, 10);
  ASSERT_TRUE(manager->MakeCurveCapture(&image));
  EXPECT_NEAR(image.m_fPixelSpacing, manager->PhysicalLength() / kPanel, 1e-4);
  // A window taller than wide shows the whole picture in its width.
  ASSERT_TRUE(panels->Resize(ZR_Panel::CurvedMpr, 48, kPanel));
  ASSERT_TRUE(manager->MakeCurveCapture(&image));
  EXPECT_EQ(image.m_nWidth, 48);
  EXPECT_EQ(image.m_nHeight, 48);
  EXPECT_NEAR(image.m_fPixelSpacing, manager->PhysicalLength() / 48, 1e-4);
}

TEST_F(CurvedMpr, SavedSectionsAreAValidColourSeriesAndOnlyASuccessSaysSo) {
  Load("curve-save");
  ZR_WinSeries writer;
  manager->SetSeriesWriter(&writer);
  writer.SetSourceFile(manager->GetVolume()->m_sFileName.c_str());
  const fs::path dir = ZR_TestData::ScratchDir("curve-save-out");
  manager->SetCaptureDir(dir.string());
  manager->SetCurvedMpr(true);
  // Fewer than 2 points: nothing happens.
  Click(ZR_Panel::Mpr2, 8, 32);
  ZR_SaveInfo request{(dir / "sect").string(), ZR_ImageWriter::kDicomRgb};
  gui.Clear();
  EXPECT_EQ(manager->CmprCommand(ZR_CmprCommand::Save, 0, &request), VR_OK);
  EXPECT_TRUE(gui.Messages().empty());
  EXPECT_FALSE(fs::exists(dir / "sect0.dcm"));

  Click(ZR_Panel::Mpr2, 32, 32);
  Click(ZR_Panel::Mpr2, 56, 40);
  (void)manager->CmprCommand(ZR_CmprCommand::CurveView, 0, nullptr);
  EXPECT_EQ(manager->CmprCommand(ZR_CmprCommand::Save, 0, &request), VR_OK);
  EXPECT_EQ(gui.Messages(), std::vector<std::string>{"MPR Sections saved."});
  EXPECT_TRUE(cmpr.cine);  // the save shows the sections one at a time
  // Two sections at vertices: two files, each a square RGB picture with a lit centre.
  ASSERT_TRUE(fs::exists(dir / "sect0.dcm"));
  ASSERT_TRUE(fs::exists(dir / "sect1.dcm"));
  EXPECT_FALSE(fs::exists(dir / "sect2.dcm"));
  {
    ZR_DcmImages back;
    back.ReadFile((dir / "sect0.dcm").string());
    ZR_DcmImage& d = *back.Item(1);
    EXPECT_EQ(d.Attributes().Item(0x0028, 0x0002).Value().AsNumber(), 3);
    EXPECT_EQ(d.Attributes().Item(0x0028, 0x0010).Value().AsNumber(), kPanel);
    EXPECT_EQ(d.Attributes().Item(0x0028, 0x0011).Value().AsNumber(), kPanel);
  }

  // Automatic naming (no file name) writes colour too, to the capture folder.
  ZR_SaveInfo automatic{"", ZR_ImageWriter::kDicomGrey8};
  gui.Clear();
  EXPECT_EQ(manager->CmprCommand(ZR_CmprCommand::Save, 0, &automatic), VR_OK);
  EXPECT_EQ(gui.Messages(), std::vector<std::string>{"MPR Sections saved."});
  std::string autoFile;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("lmx-series", 0) == 0) autoFile = entry.path().string();
  ASSERT_FALSE(autoFile.empty());
  {
    ZR_DcmImages back;
    back.ReadFile(autoFile);
    EXPECT_EQ(back.Item(1)->Attributes().Item(0x0028, 0x0002).Value().AsNumber(), 3);
  }

  // A folder that cannot be made (a file is in its place): the failure is said, success is not.
  ZR_SaveInfo nowhere{(dir / "sect0.dcm" / "sect").string(), ZR_ImageWriter::kDicomRgb};
  gui.Clear();
  EXPECT_EQ(manager->CmprCommand(ZR_CmprCommand::Save, 0, &nowhere), VR_WRITE_FAILED);
  const std::vector<std::string> messages = gui.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Unable to write the series", 0), 0u) << messages[0];

  // Sections are reformats of the study's planes: MPR pictures, as an independent reader sees.
  LMX_REQUIRE_TOOL("dcmdump");
  for (const std::string& file : {(dir / "sect0.dcm").string(), autoFile}) {
    const std::string dump = ZR_ExternalTool::Execute("dcmdump +P 0008,0008 '" + file + "'").output;
    EXPECT_NE(dump.find("[DERIVED\\SECONDARY\\MPR]"), std::string::npos) << dump;
  }
  if (!ZR_ExternalTool::Have("dciodvfy")) GTEST_SKIP() << "dciodvfy is not installed (scripts/setup installs it)";
  for (const std::string& file : {(dir / "sect0.dcm").string(), (dir / "sect1.dcm").string(), autoFile})
    EXPECT_TRUE(ZR_ExternalTool::ValidatorErrors(file).empty()) << ZR_ExternalTool::Execute("dciodvfy '" + file + "'").output;
}

}  // namespace
