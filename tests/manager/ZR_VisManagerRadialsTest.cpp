// Radial series through the manager: frame k of a captured series is the MIP after the start
// angle and k + 1 steps about the axis, as a rotation built here (independently of the loop)
// and rendered directly shows it; the view's own turn comes back afterwards. Movies made by
// the real writer are checked with ffprobe.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/ZR_Ids.h"
#include "dicom/ZR_DcmImage.h"
#include "dicom/ZR_DcmImages.h"
#include "dicom/ZR_DicomVolume.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_RadialsSettings.h"
#include "output/ZR_SaveInfo.h"
#include "output/ZR_WinMovie.h"
#include "output/ZR_WinSeries.h"
#include "render/ZR_Matrix4.h"
#include "tests/manager/ZR_LoadingFixture.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_RecordingRadialsGui.h"
#include "tests/support/ZR_RecordingSeries.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
class Radials : public ZR_LoadingFixture {
 protected:
  void LoadCube() {
    // The series leaves the box out; the views it is compared with do too.
    settings.Display().showBoundingBox = false;
    const std::vector<std::string> files = Files("radials", 12, 32);
    int32_t count = static_cast<int32_t>(files.size());
    ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
    ASSERT_EQ(LoadRange(0, 11), VR_OK);
    ASSERT_TRUE(manager->Show3DScreen());
    manager->SetRenderMode(ZR_RenderMode::Mip, false);
    manager->SetSeriesPause(0);
  }

  // The rotation of frame k: from the volume's axes (z looked along after -90 degrees about
  // x), the start angle and k + 1 steps about the axis.
  static std::array<float, 16> FrameRotation(const ZR_RadialsSettings& s, int32_t k) {
    const double a[3] = {s.nAxis == 0 ? 1.0 : 0.0, s.nAxis == 1 ? 1.0 : 0.0, s.nAxis == 2 ? 1.0 : 0.0};
    ZR_Matrix4 m = ZR_Matrix4::Rotation(s.nAxis == 2 ? -90 : 0, 1, 0, 0);
    m = m * ZR_Matrix4::Rotation(s.nStartAngle + (k + 1) * static_cast<double>(s.fAngleStep), a[0], a[1], a[2]);
    std::array<float, 16> out{};
    m.ToFloats(out.data());
    return out;
  }

  // The share of bytes that differ by more than 2 between a capture and the view drawn now.
  double Differing(const std::vector<uint8_t>& capture) {
    manager->RenderFullQuality();
    int32_t w = 0, h = 0;
    const auto shown = manager->ReadPanel(ZR_Panel::View3D, &w, &h, GL_BGR, GL_UNSIGNED_BYTE, 3, 1, false);
    if (!shown || capture.size() != static_cast<size_t>(w) * h * 3) return 1;
    size_t off = 0;
    for (size_t i = 0; i < capture.size(); ++i) off += std::abs(capture[i] - shown[i]) > 2;
    return static_cast<double>(off) / static_cast<double>(capture.size());
  }
};

TEST_F(Radials, FrameKIsTheMipAfterTheStartAngleAndKPlusOneSteps) {
  LoadCube();
  ZR_RecordingSeries writer;
  manager->SetSeriesWriter(&writer);
  const std::vector<float> before(shared.Rotation(), shared.Rotation() + 16);
  for (int32_t axis : {2, 0}) {
    ZR_RadialsSettings s;
    s.nStartAngle = 30;
    s.fAngleStep = 25;
    s.nFrames = 4;
    s.nAxis = axis;
    ASSERT_EQ(manager->RenderRadials(ZR_VisManager::kRadialStoreAll, s, nullptr), VR_OK);
    ASSERT_EQ(writer.cleared.size(), 4u) << "axis " << axis;
    EXPECT_EQ(std::vector<float>(shared.Rotation(), shared.Rotation() + 16), before);
    // The frames differ from one another, and each is the directly rendered turn.
    for (int32_t k : {0, 3}) {
      const std::array<float, 16> r = FrameRotation(s, k);
      shared.SetRotation(r.data());
      manager->CurrentRenderer()->Invalidate();
      EXPECT_LT(Differing(writer.cleared[static_cast<size_t>(k)].m_aPixels), 0.01) << "axis " << axis << " frame " << k;
    }
    EXPECT_NE(writer.cleared[0].m_aPixels, writer.cleared[3].m_aPixels);
    shared.SetRotation(before.data());
  }
}

// The window turns the 3D view's MIP: another mode or the MPR screen closes it.
TEST_F(Radials, TheWindowClosesWhenThe3DViewLeavesMip) {
  ZR_RecordingRadialsGui dialog;
  manager->SetRadialsGui(&dialog);
  LoadCube();
  const struct {
    const char* what;
    std::function<void()> leave;
  } ways[] = {{"colour", [&] { manager->SetRenderMode(ZR_RenderMode::Colour, false); }},
              {"grey", [&] { manager->SetRenderMode(ZR_RenderMode::Grayscale, false); }},
              {"MPR screen", [&] { ASSERT_TRUE(manager->ShowMprScreen()); }}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_TRUE(manager->Show3DScreen());
    manager->SetRenderMode(ZR_RenderMode::Mip, false);
    manager->StartRadialSeries();
    ASSERT_TRUE(dialog.Has(ZR_Call("SetVisible", true)));
    dialog.Clear();
    manager->SetRenderMode(ZR_RenderMode::Mip, true);  // the MPR screen's own view: stays
    EXPECT_FALSE(dialog.Has(ZR_Call("Hide")));
    way.leave();
    EXPECT_TRUE(dialog.Has(ZR_Call("Hide")));
    dialog.Clear();
  }
  manager->SetRadialsGui(nullptr);
}

TEST_F(Radials, ARadialMovieAndARecordedMovieAreWholeAviFiles) {
  LoadCube();
  ZR_WinMovie movie;
  manager->SetMovie(&movie);
  const fs::path dir = ZR_TestData::ScratchDir("radials-movie");
  ZR_RadialsSettings s;
  s.nFrames = 5;
  s.nOutput = 1;
  const ZR_SaveInfo request{(dir / "radial.avi").string(), 2};
  ASSERT_EQ(manager->RenderRadials(ZR_VisManager::kRadialSaveAll, s, &request), VR_OK) << movie.LastError();
  ASSERT_TRUE(fs::exists(dir / "radial.avi"));
  // With the capture folder's switch no name is asked for: the movie is numbered there.
  manager->SetCaptureDir(dir.string());
  manager->SetSaveToFolder(true);
  const ZR_SaveInfo unnamed;
  ASSERT_EQ(manager->RenderRadials(ZR_VisManager::kRadialSaveAll, s, &unnamed), VR_OK) << movie.LastError();
  EXPECT_TRUE(fs::exists(dir / "lmx-movie0.avi"));
  manager->SetSaveToFolder(false);

  manager->ToggleMovie(true, "");
  for (int32_t k = 0; k < 3; ++k) {
    manager->LeftDown(ZR_Panel::View3D, 20, 20 + 5 * k);
    manager->PointerMove(ZR_Panel::View3D, 40, 20 + 5 * k);
    manager->LeftUp(ZR_Panel::View3D);
  }
  manager->ToggleMovie(false, (dir / "turn.avi").string());
  ASSERT_TRUE(fs::exists(dir / "turn.avi")) << movie.LastError();
  EXPECT_TRUE(fs::exists(dir / "turn.txt"));

  LMX_REQUIRE_TOOL("ffprobe");
  for (const auto& [name, frames] : {std::pair{"radial.avi", 5}, std::pair{"lmx-movie0.avi", 5}, std::pair{"turn.avi", 3}}) {
    const auto r = ZR_ExternalTool::Execute("ffprobe -v error -count_frames -show_entries stream=nb_read_frames,codec_tag_string "
                                            "-of default=noprint_wrappers=1 '" + (dir / name).string() + "'");
    EXPECT_NE(r.output.find("nb_read_frames=" + std::to_string(frames)), std::string::npos) << name << ": " << r.output;
    EXPECT_NE(r.output.find("codec_tag_string=cvid"), std::string::npos) << name << ": " << r.output;
  }
}
// Saved as pictures, a radial series asks before it replaces an earlier one of its name, and
// replaces it as one series: no file of the earlier one is left beside the new one.
TEST_F(Radials, ASavedSeriesAsksAndReplacesAnEarlierOneWhole) {
  LoadCube();
  ZR_WinSeries writer;
  manager->SetSeriesWriter(&writer);
  writer.SetSourceFile(manager->GetVolume()->m_sFileName.c_str());
  const fs::path dir = ZR_TestData::ScratchDir("radials-series");
  ZR_RadialsSettings s;
  s.nFrames = 4;
  s.fAngleStep = 30;
  const ZR_SaveInfo request{(dir / "rad").string(), ZR_ImageWriter::kDicomRgb};
  gui.Clear();
  ASSERT_EQ(manager->RenderRadials(ZR_VisManager::kRadialSaveAll, s, &request), VR_OK);
  EXPECT_TRUE(gui.CallsTo("AskYesNo").empty());
  ASSERT_TRUE(fs::exists(dir / "rad3.dcm"));
  const std::string earlier = ZR_TestData::ReadText(dir / "rad0.dcm");

  s.nFrames = 12;
  gui.yesNoAnswers = {false};
  gui.Clear();
  EXPECT_EQ(manager->RenderRadials(ZR_VisManager::kRadialSaveAll, s, &request), VR_OK);
  const std::vector<std::string> asked = gui.CallsTo("AskYesNo");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("\"rad\" saved by Lumetra is in this folder: 4 files (rad0.dcm, rad1.dcm, rad2.dcm, rad3.dcm)."),
            std::string::npos)
      << asked[0];
  EXPECT_EQ(ZR_TestData::ReadText(dir / "rad0.dcm"), earlier);
  EXPECT_FALSE(fs::exists(dir / "rad00.dcm"));

  gui.yesNoAnswers = {true};
  gui.Clear();
  ASSERT_EQ(manager->RenderRadials(ZR_VisManager::kRadialSaveAll, s, &request), VR_OK);
  EXPECT_TRUE(gui.Messages().empty()) << gui.Messages()[0];
  std::set<std::string> names, uids;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.insert(e.path().filename().string());
    ZR_DcmImages back;
    back.ReadFile(e.path().string());
    uids.insert(back.Item(1)->SeriesUID());
  }
  std::set<std::string> expected;
  for (int32_t i = 0; i < 12; ++i) expected.insert(ZR_WinSeries::FileName("rad", ZR_ImageWriter::kDicomRgb, i, 12));
  EXPECT_EQ(names, expected);
  EXPECT_EQ(uids.size(), 1u);
  manager->SetSeriesWriter(nullptr);
}
}  // namespace
