/*
 * Builds a started manager on headless GL panels whose GUI, preview, progress and preset-editor
 * contracts are recordings, with physical memory posed as 2 GiB and a log in a scratch folder per
 * test. RestartInSoftware swaps in a new manager on a recording GL adapter reporting an old
 * version, and TearDown drops the manager before clearing the memory override.
 */
#include "tests/manager/ZR_LoadingFixture.h"

#include <new>

#include "core/ZR_SystemInfo.h"
#include "tests/dicom/ZR_DicomSeries.h"
#include "tests/support/ZR_TestData.h"

// The index checked is the one just recorded, so failAt 0 refuses the first allocation and a
// negative failAt refuses none.
void ZR_LoadingManager::BeforeAllocation(const char* what) {
  allocations.emplace_back(what);
  if (static_cast<int>(allocations.size()) - 1 == failAt) throw std::bad_alloc();
}

void ZR_LoadingFixture::SetUp() {
  // uint64_t{2} << 30 is 2147483648 bytes; TearDown passes 0 to end the pose.
  ZR_SystemInfo::SetPhysicalMemoryForTesting(uint64_t{2} << 30);
  gl = ZR_GlTestContext::Get();
  ASSERT_NE(gl, nullptr) << ZR_GlTestContext::Error();
  panels = std::make_unique<ZR_TestPanels>(*gl, kPanel);
  manager = std::make_unique<ZR_LoadingManager>(&gui, shared, text);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The folder is named after suite and test, so each test's log stays apart from the others.
  logDir = ZR_TestData::ScratchDir(std::string("loading_") + info->test_suite_name() + "_" + info->name()).string();
  manager->OpenLog(logDir);
  manager->SetProgressBar(&progress);
  manager->SetVolumePreviewGui(&previewGui);
  // The OpenGL path's pictures and frames; the CPU ray caster has tests of its own.
  settings.Renderer().renderer3d = 1;
  manager->SetSettingsModel(&settings);
  manager->SetRenderPlatform(&panels->platform);
  ASSERT_EQ(manager->CreatePresetEditor(&presetGui), VR_OK);
  ASSERT_EQ(manager->OnCreate(&panels->table), VR_OK);
  // Cleared so a test sees only the messages its own calls produce, not those of creation.
  gui.Clear();
}

void ZR_LoadingFixture::RestartInSoftware() {
  manager.reset();
  softwareGl = std::make_unique<ZR_RecordingGl>(&gl->Gl());
  // With only these extensions and version 1.1, the manager must fall back to software rendering,
  // as the last assertion checks.
  softwareGl->extensions = "GL_EXT_blend_minmax GL_ARB_multitexture";
  softwareGl->version = "1.1 Mesa";
  softwarePlatform = std::make_unique<ZR_RecordingRenderPlatform>(panels->table, &softwareGl->Table());
  manager = std::make_unique<ZR_LoadingManager>(&gui, shared, text);
  manager->SetProgressBar(&progress);
  manager->SetVolumePreviewGui(&previewGui);
  // The OpenGL path's pictures and frames; the CPU ray caster has tests of its own.
  settings.Renderer().renderer3d = 1;
  manager->SetSettingsModel(&settings);
  manager->SetRenderPlatform(softwarePlatform.get());
  ASSERT_EQ(manager->CreatePresetEditor(&presetGui), VR_OK);
  ASSERT_EQ(manager->OnCreate(&panels->table), VR_OK);
  ASSERT_TRUE(manager->IsSoftwareRendering());
}

void ZR_LoadingFixture::TearDown() {
  manager.reset();
  ZR_SystemInfo::SetPhysicalMemoryForTesting(0);
}

int32_t ZR_LoadingFixture::Hand(std::unique_ptr<ZR_DicomVolume> volume) {
  return manager->LoadHandedOverVolume(std::move(volume));
}

int32_t ZR_LoadingFixture::LoadRange(int32_t first, int32_t last) {
  ZR_DicomVolume* v = manager->GetVolume();
  // Without a held study nothing is loaded and -1 is returned.
  if (!v) return -1;
  v->m_nFirst = first;
  v->m_nLast = last;
  return manager->LoadVolume(v);
}

std::string ZR_LoadingFixture::Log() const { return ZR_TestData::ReadText(logDir + "/lmx_log.txt"); }

std::vector<std::string> ZR_LoadingFixture::Files(const std::string& name, int32_t count, int32_t size) {
  ZR_DicomFixtures::Grey grey;
  grey.rows = grey.columns = size;
  grey.bitsStored = 12;
  // With size 16, x + y reaches 30, so values run from 100 to 400, inside 12 stored bits.
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) grey.values.push_back(100 + 10 * (x + y));
  return ZR_DicomSeries::Write(name, count, grey);
}
