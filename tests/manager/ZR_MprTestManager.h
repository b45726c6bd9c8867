#pragma once
// The manager on headless 64 x 64 panels with a synthetic study loaded and a capture folder
// of the test's own; helpers that find the crosshair lines in a panel's picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/OpenGlText.h"
#include "render/RenderShared.h"
#include "settings/ZR_Vis3DSettings.h"
#include "tests/support/ZR_GlTestContext.h"
#include "tests/support/ZR_RecordingVisGui.h"
#include "tests/support/ZR_TestImage.h"
#include "tests/support/ZR_TestManager.h"
#include "tests/support/ZR_TestPanels.h"

class ZR_MprFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kPanel = 64;

  // A started manager showing `stored` (dims, scale) with a grey ramp, in the MPR screen.
  void Start(const int32_t dims[3], const float scale[3], std::vector<uint16_t> stored);
  // The phantom of 64 x 64 x 40 voxels, z scaled by 1.25: a 64-unit box, one pixel per unit.
  void StartPhantom();
  ZR_TestImage Read(int32_t panel);
  // The files in the capture folder (raw captures, and snapshots while saving to the folder).
  int32_t Captures() const;
  // Pixels of the crosshair colour in each column (or row) of a picture.
  static std::vector<int32_t> LineColumns(const ZR_TestImage& image);
  static std::vector<int32_t> LineRows(const ZR_TestImage& image);
  // The column (row) with the most crosshair pixels, -1 when none has `minimum`.
  static int32_t LineColumn(const ZR_TestImage& image, int32_t minimum = kPanel / 4);
  static int32_t LineRow(const ZR_TestImage& image, int32_t minimum = kPanel / 4);

  ZR_GlTestContext* gl = nullptr;
  std::unique_ptr<ZR_TestPanels> panels;
  ZR_RecordingVisGui gui;
  RenderShared shared;
  OpenGlText text;
  ZR_Vis3DSettings settings;
  std::unique_ptr<ZR_TestManager> manager;
};
