// The busy, drawing and loading flags set for a scope: a path that throws must not leave the
// engine refusing every later load or redraw.
#include <gtest/gtest.h>

#include <new>

#include "manager/ZR_ScopedFlag.h"

namespace {
void LoadThatRunsOutOfMemory(bool& loading) {
  const ZR_ScopedFlag guard(loading);
  EXPECT_TRUE(loading);
  throw std::bad_alloc();
}
}  // namespace

TEST(ScopedFlag, IsClearedWhenTheScopeIsLeftByAnException) {
  bool loading = false;
  EXPECT_THROW(LoadThatRunsOutOfMemory(loading), std::bad_alloc);
  EXPECT_FALSE(loading);
}

TEST(ScopedFlag, ClearedEarlyItLeavesTheFlagToWhoeverSetsItNext) {
  bool drawing = false;
  {
    ZR_ScopedFlag guard(drawing);
    guard.Clear();
    EXPECT_FALSE(drawing);
    drawing = true;  // a redraw after the loop, with its own guard
  }
  EXPECT_TRUE(drawing);
}
