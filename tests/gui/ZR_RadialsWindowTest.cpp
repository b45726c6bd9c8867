// The radial MIP dialog in the real window: opened from "Radials" in MIP mode, its fields
// keeping start, end, step and frames consistent, its two previews drawn at the start and
// end angles, and "Save" writing the series as pictures or a movie where its file dialogs
// say, checked with djpeg and ffprobe. A cancelled file dialog writes nothing; "Close" hides
// the dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gui/TCancellableProgressDialog.h"
#include "gui/TVclRadMipDialog.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_RadioGroup.h"
#include "gui/TVolumePreview.h"
#include "gui/ZR_BcProgressBar.h"
#include "gui/ZR_BcRadialsGui.h"
#include "manager/ZR_VisManager.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_Radials.h"
#include "render/ZR_DrawSurface.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kRgb = 0x1907;   // GL_RGB
constexpr uint32_t kBytes = 0x1401;  // GL_UNSIGNED_BYTE

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  int Grey(int32_t x, int32_t y) const {
    const size_t at = 3 * (static_cast<size_t>(y) * width + x);
    return (rgb[at] + rgb[at + 1] + rgb[at + 2]) / 3;
  }
};

Picture Read(ZR_DrawSurface* surface) {
  Picture p;
  p.width = surface->Width();
  p.height = surface->Height();
  p.rgb.resize(3 * static_cast<size_t>(p.width) * p.height);
  // Rows are read 1-byte aligned in the fixture's context.
  if (!surface->ReadPixels(0, 0, p.width, p.height, kRgb, kBytes, false, p.rgb.data())) p.rgb.clear();
  return p;
}

// Mean absolute grey difference of `a` and `b`, `b` mirrored left-right when asked.
double Difference(const Picture& a, const Picture& b, bool mirror) {
  double sum = 0;
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x) sum += std::abs(a.Grey(x, y) - b.Grey(mirror ? a.width - 1 - x : x, y));
  return sum / (static_cast<double>(a.width) * a.height);
}

double Mean(const Picture& a) {
  double sum = 0;
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x) sum += a.Grey(x, y);
  return sum / (static_cast<double>(a.width) * a.height);
}

void Type(TZR_NumberEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}
}  // namespace

class RadialsWindow : public ZR_AppTestFixture {};

TEST_F(RadialsWindow, OpensFromMipPreviewsBothEndsAndSavesPicturesAndMovies) {
  LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
  WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
  Start(FilesOf(dir.string()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 60000));
  messages.clear();  // the study's own warning (its slices are not evenly spaced)
  const fs::path out = fs::path(LMX_BINARY_DIR) / "test-output/gui/radials";
  fs::remove_all(out);
  fs::create_directories(out);

  Find<QAbstractButton>("sbtn_3D")->click();
  Settle(300);
  auto* radialsButton = Find<QAbstractButton>("Btn_DoRadialMIP");
  EXPECT_FALSE(radialsButton->isVisible());
  Find<QAbstractButton>("Sbtn_MIP")->click();
  ASSERT_TRUE(radialsButton->isVisible());
  radialsButton->click();
  ZR_BcRadialsGui* gui = window->RadialsGui();
  TVclRadMipDialog* dialog = gui->Dialog();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "MIP Radials Settings");
  EXPECT_EQ(dialog->StartField()->value(), 0);
  EXPECT_EQ(dialog->EndField()->value(), 180);
  EXPECT_EQ(dialog->StepField()->value(), 6);
  EXPECT_EQ(dialog->FramesField()->value(), 30);
  EXPECT_FALSE(dialog->StoreButton()->isEnabled());

  // Four frames over 0..180 degrees: a step of 45.
  Type(dialog->FramesField(), "4");
  EXPECT_EQ(std::as_const(*gui->Radials()).Settings().nFrames, 4);
  EXPECT_FLOAT_EQ(std::as_const(*gui->Radials()).Settings().fAngleStep, 45.0f);
  EXPECT_EQ(dialog->StepField()->value(), 45);

  // The previews: 0 and 180 degrees about the vertical axis. An orthographic maximum
  // projection seen from behind is the one seen from the front, mirrored left-right.
  Settle(500);
  const Picture start = Read(gui->GetStartFrameDC());
  const Picture end = Read(gui->GetEndFrameDC());
  ASSERT_FALSE(start.rgb.empty());
  ASSERT_FALSE(end.rgb.empty());
  EXPECT_EQ(start.width, TVclRadMipDialog::kPreviewSide * dialog->devicePixelRatio());
  EXPECT_GT(Mean(start), 5.0) << "the start preview shows nothing";
  // The head is nearly symmetric, so the mirror must match far better than the picture as it is.
  const double mirrored = Difference(start, end, true), unmirrored = Difference(start, end, false);
  EXPECT_LT(mirrored, 1.0);
  EXPECT_LT(mirrored, 0.5 * unmirrored);
  // What the window looks like, for whoever reads the test's output.
  dialog->grab().save(QString::fromStdString((out / "dialog.png").string()));

  // Pictures: JPEG under "r.jpg" gives r0.jpg .. r3.jpg, each a picture djpeg decodes.
  gui->askSeriesName = [&](std::string* name, int32_t* mode) {
    *name = (out / "r.jpg").string();
    *mode = ZR_ImageWriter::kJpeg;
    return true;
  };
  dialog->SaveButton()->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(window->Manager()->IsBusy());
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(fs::exists(out / ("r" + std::to_string(k) + ".jpg"))) << k;
  EXPECT_FALSE(fs::exists(out / "r4.jpg"));
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();

  // A cancelled file dialog writes nothing.
  const auto before = std::distance(fs::directory_iterator(out), fs::directory_iterator());
  gui->askSeriesName = [](std::string*, int32_t*) { return false; };
  dialog->SaveButton()->click();
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), before);

  // A movie: while it is made the window with "Cancel" holds every other window back;
  // cancelled, it leaves no file and the progress window goes.
  dialog->OutputGroup()->Item(1)->click();
  EXPECT_EQ(std::as_const(*gui->Radials()).Settings().nOutput, 1);
  std::string movieName = (out / "cancelled.avi").string();
  gui->askMovieName = [&](std::string* name) {
    *name = movieName;
    return true;
  };
  bool cancelShown = false;
  WhenDialogAppears<TCancellableProgressDialog>([&](TCancellableProgressDialog* progress) {
    cancelShown = progress->isVisible();
    progress->CancelButton()->click();
  });
  dialog->SaveButton()->click();
  EXPECT_TRUE(cancelShown);
  EXPECT_FALSE(fs::exists(out / "cancelled.avi"));
  EXPECT_FALSE(window->ProgressBar()->CancellableWindow()->isVisible());
  EXPECT_FALSE(window->ProgressBar()->PlainWindow()->isVisible());
  EXPECT_FALSE(window->Manager()->IsBusy());
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();

  // The same four frames, to the end.
  movieName = (out / "turn.avi").string();
  dialog->SaveButton()->click();
  ASSERT_TRUE(fs::exists(out / "turn.avi"));
  EXPECT_FALSE(window->ProgressBar()->CancellableWindow()->isVisible());
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();

  // "Close" hides the dialog.
  dialog->CloseButton()->click();
  EXPECT_FALSE(dialog->isVisible());

  LMX_REQUIRE_TOOL("djpeg");
  for (int k = 0; k < 4; ++k) {
    const auto r = ZR_ExternalTool::Execute("djpeg -pnm '" + (out / ("r" + std::to_string(k) + ".jpg")).string() + "' > /dev/null");
    EXPECT_EQ(r.status, 0) << r.output;
  }
  LMX_REQUIRE_TOOL("ffprobe");
  const auto r = ZR_ExternalTool::Execute("ffprobe -v error -count_frames -show_entries stream=nb_read_frames "
                                          "-of default=noprint_wrappers=1 '" + (out / "turn.avi").string() + "'");
  EXPECT_NE(r.output.find("nb_read_frames=4"), std::string::npos) << r.output;
}
