// The run every capture loop shares: whatever way a loop is left, nothing stays busy, the
// progress window goes and a movie that was not finished is not kept.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "manager/ZR_CaptureRun.h"
#include "tests/support/ZR_RecordingMovie.h"
#include "tests/support/ZR_RecordingProgressBar.h"
#include "tests/support/ZR_RecordingVisGui.h"

namespace {
struct Parts {
  ZR_RecordingVisGui gui;
  ZR_RecordingProgressBar progress;
  ZR_RecordingMovie movie;
  bool busy = false;
  bool running = false;
};

// A loop that fails half way the way the engine's loops can: out of memory.
void RunThatThrows(Parts& parts) {
  ZR_CaptureRun run(&parts.gui, &parts.progress, nullptr, &parts.movie);
  run.Hold(&parts.running);
  run.Hold(&parts.busy);
  ASSERT_TRUE(run.OpenMovie("out.avi", 64, 48));
  run.ShowProgress(10, "Creating Movie...", false);
  run.Progress(0);
  throw std::bad_alloc();
}
}  // namespace

TEST(CaptureRun, AnExceptionClearsTheBusyStateClosesTheProgressAndAbandonsTheMovie) {
  Parts parts;
  EXPECT_THROW(RunThatThrows(parts), std::bad_alloc);
  EXPECT_FALSE(parts.busy);
  EXPECT_FALSE(parts.running);
  EXPECT_EQ(parts.progress.calls.back(), "Close()");
  EXPECT_EQ(parts.movie.calls, (std::vector<std::string>{"Open out.avi 64x48 24", "Abandon"}));
}

TEST(CaptureRun, AFinishedRunClosesEachPartOnceAtItsOwnPoint) {
  Parts parts;
  {
    ZR_CaptureRun run(&parts.gui, &parts.progress, nullptr, &parts.movie);
    run.Hold(&parts.busy);
    EXPECT_TRUE(parts.busy);
    ASSERT_TRUE(run.OpenMovie("out.avi", 64, 48));
    run.ShowProgress(2, "Creating Movie...", false);
    std::string failure;
    EXPECT_TRUE(run.FinishMovie(true, false, &failure));
    run.LastStep("Writing AVI...");
    run.CloseProgress();
    run.Release();
    // Cleared where the loop says, before what it does after the run (its redraws).
    EXPECT_FALSE(parts.busy);
    parts.busy = true;  // set again by someone else: not the run's to clear any more
  }
  EXPECT_TRUE(parts.busy);
  EXPECT_EQ(parts.movie.calls, (std::vector<std::string>{"Open out.avi 64x48 24", "Close"}));
  EXPECT_EQ(parts.progress.CallsTo("Close").size(), 1u);
  EXPECT_EQ(parts.progress.calls.back(), "Close()");
}

TEST(CaptureRun, ARunLeftBeforeItShowedAnythingTouchesNothing) {
  // The user kept the old files, or the movie could not be opened: nothing to close.
  Parts parts;
  parts.movie.failOpen = true;
  {
    ZR_CaptureRun run(&parts.gui, &parts.progress, nullptr, &parts.movie);
    EXPECT_FALSE(run.OpenMovie("out.avi", 64, 48));
  }
  EXPECT_TRUE(parts.progress.calls.empty());
  EXPECT_EQ(parts.movie.calls, (std::vector<std::string>{"Open out.avi 64x48 24", "Close"}));
}

TEST(CaptureRun, TheCodecWarningIsShownAsAWarningAndAMovieThatCannotStartAsAnError) {
  struct Case {
    bool failOpen;
    std::string warning;
    ZR_MessageKind kind;
  };
  const Case cases[] = {
      {false, "The codec chosen is not available; the movie is made uncompressed.", ZR_MessageKind::Warning},
      {true, "", ZR_MessageKind::Error},
  };
  for (const Case& c : cases) {
    Parts parts;
    parts.movie.failOpen = c.failOpen;
    parts.movie.warning = c.warning;
    {
      ZR_CaptureRun run(&parts.gui, &parts.progress, nullptr, &parts.movie);
      EXPECT_EQ(run.OpenMovie("out.avi", 64, 48), !c.failOpen);
    }
    ASSERT_EQ(parts.gui.messageKinds.size(), 1u) << c.failOpen;
    EXPECT_EQ(parts.gui.messageKinds[0], c.kind) << c.failOpen;
  }
}
