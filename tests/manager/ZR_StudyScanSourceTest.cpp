// The study browser's source on written series: the scan's rows as polled, the files of a
// row in slice order, and the thumbnail as the middle slice's own values stretched.
#include "manager/ZR_StudyScanSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tests/dicom/ZR_DicomFixtures.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
// Polls until the scan ends (or a minute passes).
std::vector<ZR_StudySource::Row> Finish(ZR_StudyScanSource& source, ZR_StudySource::State& state) {
  std::vector<ZR_StudySource::Row> rows;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)source.Poll(rows, state);
  } while (state.running && std::chrono::steady_clock::now() < until);
  EXPECT_FALSE(state.running);
  return rows;
}
}  // namespace

TEST(ZR_StudyScanSource, RowsFilesInSliceOrderAndTheMiddleSliceAsThumbnail) {
  const fs::path dir = ZR_TestData::ScratchDir("study-source");
  // 12 slices whose names run against their positions; only the middle one (z = 6) has a
  // dark left and a bright right half, in signed 12-bit values.
  std::vector<std::string> bySlice(12);
  for (int32_t k = 0; k < 12; ++k) {
    ZR_DicomFixtures::Grey g;
    g.rows = g.columns = 8;
    g.bitsStored = 12;
    g.isSigned = true;
    const int32_t z = 11 - k;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) g.values.push_back(z == 6 ? (x < 4 ? -500 : 1500) : 100);
    char name[16];
    std::snprintf(name, sizeof name, "s%02d", k);
    ZR_DicomFixtures::Image(g, z).WriteFile((dir / name).string());
    bySlice[static_cast<size_t>(z)] = (dir / name).string();
  }

  ZR_StudyScanSource source;
  source.Start(dir.string());
  ZR_StudySource::State state;
  const std::vector<ZR_StudySource::Row> rows = Finish(source, state);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].loadable) << rows[0].reason;
  EXPECT_EQ(rows[0].images, 12);
  EXPECT_EQ(rows[0].rows, 8);
  EXPECT_EQ((std::pair{state.done, state.total}), (std::pair{12, 12}));
  EXPECT_EQ(source.Files(0), bySlice);
  EXPECT_TRUE(source.Files(1).empty());

  ZR_StudySource::Picture picture;
  ASSERT_TRUE(source.Thumbnail(0, 4, picture));
  ASSERT_EQ((std::pair{picture.width, picture.height}), (std::pair{4, 4}));
  for (int32_t y = 0; y < 4; ++y) {
    EXPECT_EQ(picture.grey[static_cast<size_t>(y * 4)], 0) << y;
    EXPECT_EQ(picture.grey[static_cast<size_t>(y * 4 + 3)], 255) << y;
  }
  EXPECT_FALSE(source.Thumbnail(3, 4, picture));

  // A path that is not there: the reason, no rows.
  source.Start((dir / "missing").string());
  const std::vector<ZR_StudySource::Row> none = Finish(source, state);
  EXPECT_TRUE(none.empty());
  EXPECT_NE(state.error.find("missing"), std::string::npos) << state.error;
}
