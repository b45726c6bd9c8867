/*
 * Sets up a manager on headless GL panels and loads a small synthetic volume, using a one-file
 * DICOM study as its identity. It then gives the volume a grey and opacity table, draws it, and
 * points captures at a folder of the test's own. After setup, tests read a panel's pixels back as
 * RGB bytes. They find the crosshair by counting pixels of its colour in each column or row and
 * taking the busiest line.
 */
#include "tests/manager/ZR_MprTestManager.h"

#include <filesystem>

#include "tests/dicom/ZR_DicomSeries.h"
#include "tests/support/ZR_TestData.h"
#include "tests/support/ZR_TestVolume.h"

void ZR_MprFixture::Start(const int32_t dims[3], const float scale[3], std::vector<uint16_t> stored) {
  gl = ZR_GlTestContext::Get();
  // On failure the assert leaves Start at once, so the panels and manager are never built on a
  // null context.
  ASSERT_NE(gl, nullptr) << ZR_GlTestContext::Error();
  panels = std::make_unique<ZR_TestPanels>(*gl, kPanel);
  manager = std::make_unique<ZR_TestManager>(&gui, shared, text);
  manager->SetRenderPlatform(&panels->platform);
  settings.Display().showStudyDetails = false;  // no text over the pictures
  settings.Display().labelMode = 2;              // nor letters
  // The OpenGL path's pictures and frames; the CPU ray caster has tests of its own.
  settings.Renderer().renderer3d = 1;
  manager->SetSettingsModel(&settings);
  ASSERT_EQ(manager->OnCreate(&panels->table), VR_OK);
  // The study's first file, whose identity captures copy.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite plus test name keeps each test's study and capture folder apart, so Captures() never
  // counts files left by another test.
  const std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // at(0) throws rather than reading past the end if no file was written.
  const std::vector<std::string> files = ZR_DicomSeries::Write("mpr_study_" + name, 1, ZR_DicomSeries::Flat(0));
  ASSERT_EQ(manager->ShowVolume(dims, scale, std::move(stored), ZR_SliceStack{}, files.at(0)), "");
  ZR_Lut& lut = shared.GetLut();
  lut.SetValueMapping(1, 0);
  lut.SetRawRange(0, 4095);
  lut.BuildGreyRamp(4096, 2048);  // grey = stored value / 16
  lut.BuildOpacityRamp(2, -100);  // everything opaque
  shared.SelectLutTable(false);
  // Draws once with the new table in place, before any test reads a panel.
  manager->RedrawViews(true);
  manager->SetCaptureDir(ZR_TestData::ScratchDir("mpr_captures_" + name).string());
  // Calls recorded during setup are dropped, so the test's checks see only what it triggered
  // itself.
  gui.Clear();
}

int32_t ZR_MprFixture::Captures() const {
  // The error_code overload gives an end iterator on a missing or unreadable folder, so the count
  // is 0 instead of an exception.
  std::error_code error;
  int32_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(manager->CaptureDir(), error))
    count += entry.is_regular_file() ? 1 : 0;
  return count;
}

void ZR_MprFixture::StartPhantom() {
  const int32_t dims[3] = {64, 64, 40};
  const float scale[3] = {1, 1, 1.25f};
  Start(dims, scale, ZR_TestVolume::Phantom(dims));
}

ZR_TestImage ZR_MprFixture::Read(int32_t panel) {
  int32_t w = 0, h = 0;
  // The rows come back in GL order, bottom row first; FromBottomUp turns them top-down so At(x, y)
  // counts y from the top. A null buffer gives an empty image.
  auto pixels = manager->ReadPanel(panel, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
  if (!pixels) return {};
  return ZR_TestImage::FromBottomUp(w, h, 3, pixels.get());
}

namespace {
// The crosshair colour (0, 0.6, 1), however a stipple or the line's width blends it.
bool IsLine(const uint8_t* p) { return p[0] < 60 && p[1] > 100 && p[1] < 200 && p[2] > 200; }
}  // namespace

// Example: a vertical crosshair at x = 20 running through all 64 rows makes counts[20] = 64, and
// other columns count only stray matches.
std::vector<int32_t> ZR_MprFixture::LineColumns(const ZR_TestImage& image) {
  std::vector<int32_t> counts(static_cast<size_t>(image.nWidth), 0);
  for (int32_t y = 0; y < image.nHeight; ++y)
    for (int32_t x = 0; x < image.nWidth; ++x) counts[static_cast<size_t>(x)] += IsLine(image.At(x, y)) ? 1 : 0;
  return counts;
}

std::vector<int32_t> ZR_MprFixture::LineRows(const ZR_TestImage& image) {
  std::vector<int32_t> counts(static_cast<size_t>(image.nHeight), 0);
  for (int32_t y = 0; y < image.nHeight; ++y)
    for (int32_t x = 0; x < image.nWidth; ++x) counts[static_cast<size_t>(y)] += IsLine(image.At(x, y)) ? 1 : 0;
  return counts;
}

namespace {
// The strict `>` keeps the first index on ties. Example: counts {0, 20, 20, 5} with minimum 16
// gives 1; with minimum 25 it gives -1.
int32_t Busiest(const std::vector<int32_t>& counts, int32_t minimum) {
  int32_t best = -1;
  for (size_t i = 0; i < counts.size(); ++i)
    if (counts[i] >= minimum && (best < 0 || counts[i] > counts[static_cast<size_t>(best)])) best = static_cast<int32_t>(i);
  return best;
}
}  // namespace

// The default minimum of kPanel / 4 = 16 pixels keeps a few stray matching pixels from passing for
// the line.
int32_t ZR_MprFixture::LineColumn(const ZR_TestImage& image, int32_t minimum) {
  return Busiest(LineColumns(image), minimum);
}

int32_t ZR_MprFixture::LineRow(const ZR_TestImage& image, int32_t minimum) {
  return Busiest(LineRows(image), minimum);
}
