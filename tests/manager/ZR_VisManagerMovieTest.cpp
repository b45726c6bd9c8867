// Movies through the manager: capture on records large enough drags of the 3D view from the
// state it had; capture off replays them into the movie writer, one frame each, from that
// state, writes the study's summary beside the movie and gives the view back as it was.
// Cancel and a frame that cannot be written leave no movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/ZR_Ids.h"
#include "output/ZR_RadialsSettings.h"
#include "output/ZR_SaveInfo.h"
#include "presets/ZR_PresetEditor.h"
#include "tests/manager/ZR_LoadingFixture.h"
#include "tests/support/ZR_RecordingMovie.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
class Movie : public ZR_LoadingFixture {
 protected:
  void LoadCube() {
    const std::vector<std::string> files = Files("movie", 12, 32);
    int32_t count = static_cast<int32_t>(files.size());
    ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
    ASSERT_EQ(LoadRange(0, 11), VR_OK);
    ASSERT_TRUE(manager->Show3DScreen());
    manager->SetMovie(&movie);
    movie.calls.clear();  // the settings' options, handed over with the writer
    dir = ZR_TestData::ScratchDir("movie-out");
  }

  // A left drag in the 3D view through the points.
  void Drag(const std::vector<std::array<int32_t, 2>>& path) {
    manager->LeftDown(ZR_Panel::View3D, path[0][0], path[0][1]);
    for (size_t i = 1; i < path.size(); ++i) manager->PointerMove(ZR_Panel::View3D, path[i][0], path[i][1]);
    manager->LeftUp(ZR_Panel::View3D);
  }

  std::vector<float> Rotation() const { return {shared.Rotation(), shared.Rotation() + 16}; }

  std::unique_ptr<uint8_t[]> Shown(int32_t* w, int32_t* h) {
    return manager->ReadPanel(ZR_Panel::View3D, w, h, GL_BGR, GL_UNSIGNED_BYTE, 3, 1, false);
  }

  ZR_RecordingMovie movie;
  fs::path dir;
};

TEST_F(Movie, ItsFramesAreTheRecordedDragsReplayedFromTheStartAndTheViewComesBack) {
  LoadCube();
  const std::vector<float> start = Rotation();
  manager->ToggleMovie(true, "");
  ASSERT_TRUE(manager->MovieCapture());
  // 14 pixels in all: neither applied nor recorded; one more makes one event of 15.
  Drag({{20, 20}, {27, 20}, {34, 20}});
  EXPECT_EQ(Rotation(), start);
  EXPECT_EQ(manager->MovieEventCount(), 0);
  Drag({{20, 20}, {27, 20}, {34, 20}, {35, 20}});
  EXPECT_EQ(manager->MovieEventCount(), 1);
  EXPECT_NE(Rotation(), start);
  Drag({{30, 30}, {30, 50}, {30, 70}});
  ASSERT_EQ(manager->MovieEventCount(), 3);
  // Whatever the view shows when capture stops is what it shows after the movie.
  const std::vector<float> before = Rotation();

  const std::string name = (dir / "clip.avi").string();
  manager->ToggleMovie(false, name);
  EXPECT_FALSE(manager->MovieCapture());
  EXPECT_EQ(manager->MovieEventCount(), 0);
  ASSERT_EQ(movie.calls.size(), 5u);
  EXPECT_EQ(movie.calls.front().rfind("Open " + name + " ", 0), 0u) << movie.calls.front();
  EXPECT_EQ(movie.calls[1], "AddFrame 0");
  EXPECT_EQ(movie.calls[3], "AddFrame 2");
  EXPECT_EQ(movie.calls.back(), "Close");
  EXPECT_EQ(Rotation(), before);
  const std::string text = ZR_TestData::ReadText(dir / "clip.txt");
  EXPECT_EQ(text.rfind("Patient Name: ", 0), 0u) << text;

  // The first frame is the start state turned by the first drag, drawn directly.
  manager->ToggleMovie(true, "");
  float turned[16];
  std::copy(start.begin(), start.end(), turned);
  shared.SetRotation(turned);
  Drag({{20, 20}, {35, 20}});
  manager->RenderFullQuality();
  int32_t w = 0, h = 0;
  const auto direct = Shown(&w, &h);
  ASSERT_NE(direct, nullptr);
  ASSERT_EQ(movie.firstFrame.size(), static_cast<size_t>(w) * h * 3);
  int32_t differing = 0;
  for (size_t k = 0; k < movie.firstFrame.size(); ++k) differing += std::abs(movie.firstFrame[k] - direct[k]) > 2;
  EXPECT_EQ(differing, 0);
  manager->ToggleMovie(false, "");  // a cancelled dialog: nothing made
  EXPECT_EQ(movie.frames, 3);
}

// A recording never carries over from the MPR screen: back on the 3D screen it has stopped
// without a movie, the buttons are up and the 3D controls it held are back.
TEST_F(Movie, ARecordingStopsWhenThe3DScreenComesBackFromTheMprScreen) {
  LoadCube();
  manager->ToggleMovie(true, "");
  Drag({{20, 20}, {40, 20}});
  ASSERT_EQ(manager->MovieEventCount(), 1);
  EXPECT_FALSE(gui.enabled[ZR_Ctl::Btn_ResetVolume]);
  ASSERT_TRUE(manager->ShowMprScreen());
  EXPECT_TRUE(manager->MovieCapture());
  gui.Clear();
  ASSERT_TRUE(manager->Show3DScreen());
  EXPECT_FALSE(manager->MovieCapture());
  EXPECT_EQ(manager->MovieEventCount(), 0);
  EXPECT_TRUE(movie.calls.empty());
  EXPECT_TRUE(gui.Has(ZR_Call("SetButtonDown", ZR_Ctl::SBtn_Movie, false)));
  EXPECT_TRUE(gui.enabled[ZR_Ctl::Btn_ResetVolume]);
  EXPECT_TRUE(gui.enabled[ZR_Ctl::sbtn_MPR]);
}

TEST_F(Movie, CancelAndAFailedFrameLeaveNoMovieAndNoRecordingLeavesNoFile) {
  LoadCube();
  manager->ToggleMovie(true, "");
  manager->ToggleMovie(false, (dir / "empty.avi").string());
  EXPECT_TRUE(movie.calls.empty());  // nothing recorded: nothing opened
  EXPECT_FALSE(fs::exists(dir / "empty.txt"));

  struct Case {
    const char* name;
    int32_t failAt, cancelAt, resizeAt;
    const char* message;
  };
  // A view resized while the movie is made would hand over frames of another size.
  for (const Case& c : {Case{"failed.avi", 1, -1, -1, "Unable to write the movie "},
                        Case{"cancelled.avi", -1, 0, -1, nullptr},
                        Case{"resized.avi", -1, -1, 0, "Unable to write the movie "}}) {
    movie.calls.clear();
    movie.failAt = c.failAt;
    movie.onFrame = [&](int32_t frame) {
      if (frame == c.cancelAt) manager->CancelMovie();
      if (frame == c.resizeAt) {
        ASSERT_TRUE(panels->Resize(ZR_Panel::View3D, kPanel + 8, kPanel + 8));
      }
    };
    manager->ToggleMovie(true, "");
    for (int32_t k = 0; k < 3; ++k) Drag({{20, 20 + 5 * k}, {40, 20 + 5 * k}});
    ASSERT_EQ(manager->MovieEventCount(), 3);
    gui.Clear();
    manager->ToggleMovie(false, (dir / c.name).string());
    // Stopped after the current frame; the writer drops the movie instead of closing it.
    EXPECT_EQ(movie.calls.back(), "Abandon") << c.name;
    EXPECT_EQ(std::count(movie.calls.begin(), movie.calls.end(), "Close"), 0) << c.name;
    // Open, the frames taken (the failed one too), Abandon.
    EXPECT_EQ(movie.calls.size(), c.failAt >= 0 ? 4u : 3u) << c.name;
    EXPECT_FALSE(fs::exists(dir / (std::string(c.name, std::strlen(c.name) - 4) + ".txt")));
    if (c.message) {
      ASSERT_EQ(gui.Messages().size(), 1u);
      EXPECT_EQ(gui.Messages()[0].rfind(c.message, 0), 0u) << gui.Messages()[0];
    } else {
      EXPECT_TRUE(gui.Messages().empty());
    }
    EXPECT_FALSE(manager->IsBusy());
    if (c.resizeAt >= 0) {
      ASSERT_TRUE(panels->Resize(ZR_Panel::View3D, kPanel, kPanel));
    }
  }
}

TEST_F(Movie, SavedToTheCaptureFolderEachMovieTakesTheNextNumberWithItsTextBeside) {
  LoadCube();
  manager->SetCaptureDir(dir.string());
  manager->SetSaveToFolder(true);
  for (int32_t n = 0; n < 2; ++n) {
    movie.calls.clear();
    manager->ToggleMovie(true, "");
    Drag({{20, 20}, {40, 20}});
    // No name is asked for: the folder names the movie.
    manager->ToggleMovie(false, "");
    const std::string stem = "lmx-movie" + std::to_string(n);
    ASSERT_FALSE(movie.calls.empty());
    EXPECT_EQ(movie.calls.front().rfind("Open " + (dir / (stem + ".avi")).string() + " ", 0), 0u) << movie.calls.front();
    EXPECT_EQ(movie.calls.back(), "Close");
    const std::string text = ZR_TestData::ReadText(dir / (stem + ".txt"));
    EXPECT_EQ(text.rfind("Patient Name: ", 0), 0u) << stem << ": " << text;
  }
}

// A movie the writer cannot start or finish is not reported as made: the user reads the
// writer's own reason, and no summary is written beside a movie that is not there. The
// writer's warning is shown, and that movie is made all the same. Recorded and radial movies
// alike.
TEST_F(Movie, TheWritersReasonIsShownAndAMovieNotFinishedIsNotMade) {
  LoadCube();
  const std::string failed = "Unable to Initialize AVI stream, Save Failed";
  const std::string full = "Unable to save the AVI under its name: No space left on device";
  struct Case {
    const char* name;
    bool failOpen, failClose;
    std::string error, warning;
    std::string message;  // after "Unable to write the movie NAME" when it starts with ':'
    bool made;
  };
  const Case cases[] = {
      {"unopened.avi", true, false, "Unable to Open AVI. Disk error while opening the file. (Permission denied)", "",
       "Unable to Open AVI. Disk error while opening the file. (Permission denied)\n" + failed, false},
      {"stream.avi", true, false, "A suitable compressor cannot be found. (cvid)\n" + failed, "",
       "A suitable compressor cannot be found. (cvid)\n" + failed, false},
      {"unsaid.avi", true, false, "", "", failed, false},
      {"unfinished.avi", false, true, full, "", ":\n" + full, false},
      {"uncompressed.avi", false, false, "", "Unable apply the selected Compression.AVI would be saved without any compression",
       "Unable apply the selected Compression.AVI would be saved without any compression", true},
  };
  for (const bool radial : {false, true}) {
    if (radial) manager->SetRenderMode(ZR_RenderMode::Mip, false);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (radial ? ", radial" : ", recorded"));
      movie.calls.clear();
      movie.failOpen = c.failOpen;
      movie.failClose = c.failClose;
      movie.error = c.error;
      movie.warning = c.warning;
      const std::string name = (dir / c.name).string();
      const fs::path text = fs::path(name).replace_extension(".txt");
      gui.Clear();
      bool made = false;
      if (radial) {
        ZR_RadialsSettings settings;
        settings.nFrames = 2;
        settings.nOutput = 1;
        const ZR_SaveInfo request{name, 2};
        made = manager->RenderRadials(ZR_VisManager::kRadialSaveAll, settings, &request) == VR_OK;
      } else {
        manager->ToggleMovie(true, "");
        Drag({{20, 20}, {40, 20}});
        manager->ToggleMovie(false, name);
        made = fs::exists(text);
      }
      EXPECT_EQ(made, c.made);
      if (radial) {
        EXPECT_FALSE(fs::exists(text));
      }
      const std::string expected = c.message[0] == ':' ? "Unable to write the movie " + name + c.message : c.message;
      EXPECT_EQ(gui.Messages(), std::vector<std::string>{expected});
      EXPECT_FALSE(manager->IsBusy());
      fs::remove(text);
    }
  }
}

// Window/level and opacity drags of the 3D view are recorded as the turns are, in the same
// steps of 15 pixels: the replay, from the table the recording started with, sets the table
// the user saw after each step.
TEST_F(Movie, WindowAndOpacityDragsAreRecordedAndReplayedStepByStep) {
  LoadCube();
  manager->SetRenderMode(ZR_RenderMode::Grayscale, false);
  const ZR_PresetEditor& editor = *manager->PresetEditor();
  struct Case {
    ZR_Tool3d tool;
    ZR_Window (ZR_PresetEditor::*window)() const;
  };
  for (const Case& c : {Case{ZR_Tool3d::WindowLevel, &ZR_PresetEditor::GreyWindow},
                        Case{ZR_Tool3d::OpacityWindowLevel, &ZR_PresetEditor::OpacityWindow}}) {
    SCOPED_TRACE(static_cast<int>(c.tool));
    manager->Select3dTool(c.tool);
    const ZR_Window start = (editor.*c.window)();
    manager->ToggleMovie(true, "");
    std::vector<ZR_Window> seen;
    // 10 pixels: too small a step to take; 25 from the press: one step. Then a step of 20.
    Drag({{20, 20}, {30, 20}, {40, 25}});
    EXPECT_EQ(manager->MovieEventCount(), 1);
    seen.push_back((editor.*c.window)());
    Drag({{40, 40}, {40, 60}});
    seen.push_back((editor.*c.window)());
    ASSERT_EQ(manager->MovieEventCount(), 2);
    EXPECT_NE(seen[0], start);
    EXPECT_NE(seen[1], seen[0]);
    std::vector<ZR_Window> replayed;
    movie.onFrame = [&](int32_t) { replayed.push_back((editor.*c.window)()); };
    manager->ToggleMovie(false, (dir / "table.avi").string());
    EXPECT_EQ(replayed, seen);
    movie.onFrame = nullptr;
  }
  manager->Select3dTool(ZR_Tool3d::Rotate);
}

// Each replayed step shows the cut plane as it was when the step was recorded, whatever the
// view shows when capture stops.
TEST_F(Movie, TheReplayShowsTheCutPlaneAsEachStepHadIt) {
  LoadCube();
  manager->ToggleMovie(true, "");
  Drag({{20, 20}, {40, 20}});  // no cut
  manager->SetCutView(true);
  ASSERT_TRUE(shared.Cut().bShowCutPlane);
  Drag({{20, 30}, {40, 30}});  // the cut and its plane shown
  manager->SetCutView(false);
  ASSERT_EQ(manager->MovieEventCount(), 2);
  std::vector<std::pair<bool, bool>> replayed;
  movie.onFrame = [&](int32_t) { replayed.emplace_back(shared.Cut().bOn, shared.Cut().bShowCutPlane); };
  manager->ToggleMovie(false, (dir / "cut.avi").string());
  EXPECT_EQ(replayed, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
  // The view's own state comes back.
  EXPECT_FALSE(shared.Cut().bOn);
  EXPECT_FALSE(shared.Cut().bShowCutPlane);
}

TEST(MovieText, TheTextFileBesideAMovieNeverTakesTheMoviesOwnName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/clip.avi", "/d/clip.txt"}, {"/d/clip.txt", "/d/clip.txt.txt"}, {"/d/clip", ""}, {"clip.AVI", "clip.txt"}};
  for (const auto& [movie, text] : cases) EXPECT_EQ(ZR_MovieController::TextName(movie), text) << movie;
}
}  // namespace
