// Loading at the level of the manager: LoadStudy's limits and refusals, the subset preview it
// opens, LoadVolume's checks and what it leaves for the renderers and the transfer function,
// re-entrant loads refused from inside progress updates, allocation failures at every step,
// and the hand-over of a volume by another process.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <filesystem>
#include <utility>
#include <numeric>

#include "core/ZR_Ids.h"
#include "core/ZR_Log.h"
#include "core/ZR_SystemInfo.h"
#include "dicom/ZR_HandoverRecord.h"
#include "dicom/ZR_HandoverSeries.h"
#include "presets/ZR_PresetEditor.h"
#include "settings/ZR_SettingsItems.h"
#include "tests/manager/ZR_LoadingFixture.h"
#include "tests/dicom/ZR_DicomSeries.h"
#include "tests/dicom/ZR_TestStudy.h"
#include "tests/support/ZR_TestData.h"

namespace {
const std::string kTooFew = "ERROR! Failed to load volume (too few slices).";
const std::string kMatrix = "ERROR! Failed to load volume (Imaging Matrix not supported).";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

uint64_t HistogramSum(RenderShared& shared) {
  const int32_t* h = shared.GetHistogram();
  return std::accumulate(h, h + RenderShared::kHistogramSize, uint64_t{0},
                         [](uint64_t s, int32_t v) { return s + static_cast<uint32_t>(v); });
}

std::unique_ptr<ZR_DicomVolume> Gradient(int32_t width, int32_t slices, int32_t height = -1) {
  return ZR_TestStudy::Make(width, height < 0 ? width : height, slices, [](int32_t x, int32_t y, int32_t z) {
    return static_cast<uint16_t>((x * 37 + y * 11 + z * 5) % 4096);
  });
}

using Loading = ZR_LoadingFixture;
}  // namespace

TEST_F(Loading, NineFilesAreTooFewTenOpenThePreview) {
  const std::vector<std::string> files = Files("ten", 10);
  int32_t count = 9;
  EXPECT_EQ(manager->LoadStudy(files, count), VR_LD_TOO_FEW_SLICES);
  // The least number and what was found.
  EXPECT_EQ(gui.Messages(), std::vector<std::string>{kTooFew + "\n\nA volume needs at least 10 images; 9 were found."});
  EXPECT_EQ(gui.messageKinds, std::vector<ZR_MessageKind>{ZR_MessageKind::Error});
  EXPECT_EQ(manager->GetVolume(), nullptr);
  EXPECT_TRUE(Contains(Log(), "LoadStudy(): VR_LD_TOO_FEW_SLICES\n"));

  gui.Clear();
  count = 10;
  ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
  EXPECT_TRUE(gui.Messages().empty());
  ASSERT_NE(manager->GetVolume(), nullptr);
  EXPECT_EQ(manager->GetVolume()->m_nSliceCount, 10);
  ASSERT_NE(manager->VolumePreview(), nullptr);
  EXPECT_EQ(previewGui.engine, manager->VolumePreview());
  EXPECT_TRUE(previewGui.Has("ShowDialog(true)"));
  EXPECT_EQ(manager->VolumePreview()->End(), 9);
  EXPECT_TRUE(gui.Has("EnableControl(8,true)"));
  EXPECT_FALSE(manager->IsVolumeLoaded());  // nothing is loaded before "Load Volume"

  manager->VolumePreview()->Event(ZR_PreviewEvent::Load);
  EXPECT_TRUE(manager->IsVolumeLoaded());
  EXPECT_TRUE(Contains(Log(), "LoadVolume(): Volume Dimensions = 16 x 16 x 10\n"));
  EXPECT_TRUE(Contains(Log(), "m_oTexture3dRenderer.LoadVolume() succeeded\n"));
  EXPECT_TRUE(Contains(Log(), "m_oTexture3dRenderer.Load3dTexture() succeeded \n"));
}

TEST_F(Loading, FilesAreLimitedToWhatHalfTheMemoryHolds) {
  const std::vector<std::string> files = Files("limit", 14);
  // 16 x 16 x 2 bytes per slice: 12 of them in half of 12 KiB.
  ZR_SystemInfo::SetPhysicalMemoryForTesting(12 * 1024);
  int32_t count = 14;
  ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(manager->GetVolume()->m_nSliceCount, 12);
}

TEST_F(Loading, FailedReadsLeaveNoVolumeAndCloseTheProgress) {
  // A first file that is no image: no slice size to divide by.
  std::vector<std::string> files = Files("not_image", 12);
  const std::string text = ZR_TestData::ScratchDir("loading_not_image").string() + "/notes.txt";
  ZR_TestData::WriteText(text, "not a DICOM file");
  files.insert(files.begin(), text);
  int32_t count = 13;
  EXPECT_EQ(manager->LoadStudy(files, count), VR_LD_INVALID_VOLUME);
  EXPECT_EQ(manager->GetVolume(), nullptr);
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(Contains(gui.Messages().at(0), "ERROR! Failed to load volume."));

  // A read error after the first file.
  files = Files("broken", 12);
  ZR_TestData::WriteText(files[5], "damaged");
  count = 12;
  EXPECT_EQ(manager->LoadStudy(files, count), VR_LD_INVALID_VOLUME);
  EXPECT_EQ(manager->GetVolume(), nullptr);
  EXPECT_FALSE(progress.visible);

  // Memory running out while the study is read or its preview is made.
  files = Files("memory", 12);
  for (const char* step : {"volume record", "subset preview"}) {
    SCOPED_TRACE(step);
    manager->allocations.clear();
    manager->failAt = -1;
    count = 12;
    ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
    const auto at = std::find(manager->allocations.begin(), manager->allocations.end(), step);
    ASSERT_NE(at, manager->allocations.end());
    manager->failAt = static_cast<int>(at - manager->allocations.begin());
    manager->allocations.clear();
    gui.Clear();
    EXPECT_EQ(manager->LoadStudy(files, count), VR_MEMORY_WARNING);
    EXPECT_EQ(gui.Messages(), std::vector<std::string>{"WARNING! Available physical memory may be insufficient."});
    EXPECT_EQ(manager->GetVolume(), nullptr);
    EXPECT_EQ(manager->VolumePreview(), nullptr);
    EXPECT_FALSE(progress.visible);
  }
}

TEST_F(Loading, RangeChecksOfLoadVolume) {
  ASSERT_EQ(Hand(Gradient(16, 20)), VR_OK);
  gui.Clear();
  EXPECT_EQ(LoadRange(0, 8), VR_LD_TOO_FEW_SLICES);
  EXPECT_EQ(gui.Messages(),
            std::vector<std::string>{kTooFew + "\n\nA volume needs at least 10 slices; the range chosen holds 9."});
  EXPECT_FALSE(manager->IsVolumeLoaded());
  for (int32_t id : {1, 2, 6}) EXPECT_FALSE(gui.enabled[id]) << id;
  EXPECT_TRUE(gui.enabled[8]);  // the subset can be chosen again
  EXPECT_NE(manager->GetVolume(), nullptr);

  gui.Clear();
  EXPECT_EQ(LoadRange(3, 12), VR_OK);
  EXPECT_TRUE(gui.Messages().empty());
  EXPECT_TRUE(manager->IsVolumeLoaded());
  for (int32_t id : {1, 2, 6, 8, 36}) EXPECT_TRUE(gui.enabled[id]) << id;

  // Too few slices of the study in view: the range loaded stays, in view and in the record.
  gui.Clear();
  EXPECT_EQ(LoadRange(5, 9), VR_LD_TOO_FEW_SLICES);
  EXPECT_TRUE(manager->IsVolumeLoaded());
  EXPECT_TRUE(manager->TextureRenderer().IsLoaded());
  EXPECT_EQ(manager->GetVolume()->m_nFirst, 3);
  EXPECT_EQ(manager->GetVolume()->m_nLast, 12);
  for (int32_t id : {1, 2, 6, 8, 36}) EXPECT_TRUE(gui.enabled[id]) << id;

  // Both sides powers of two, so not padded: not square. Refused before the study in view
  // gives way.
  ZR_DicomVolume* shown = manager->GetVolume();
  ASSERT_EQ(Hand(Gradient(32, 12, 16)), VR_OK);
  gui.Clear();
  EXPECT_EQ(LoadRange(0, 11), VR_LD_MATRIX_NOT_SUPPORTED);
  EXPECT_EQ(gui.Messages(),
            std::vector<std::string>{kMatrix + "\n\nThe images are 32 x 16 pixels; a volume needs square ones."});
  EXPECT_TRUE(manager->IsVolumeLoaded());
  EXPECT_EQ(manager->ShownVolume(), shown);
}

TEST_F(Loading, PaddedFilesOfUnequalSidesLoad) {
  // 50 x 40 pixels become 64 x 64 slices.
  ZR_DicomFixtures::Grey grey;
  grey.columns = 50;
  grey.rows = 40;
  grey.bitsStored = 12;
  grey.values.assign(50 * 40, 300);
  grey.values[0] = 100;
  const std::vector<std::string> files = ZR_DicomSeries::Write("padded", 10, grey);
  int32_t count = 10;
  ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
  EXPECT_EQ(manager->GetVolume()->m_nWidth, 64);
  EXPECT_EQ(manager->GetVolume()->m_nHeight, 64);
  EXPECT_EQ(LoadRange(0, 9), VR_OK);
}

TEST_F(Loading, NonUniformWarningOnlyInsideTheRange) {
  auto v = Gradient(16, 30);
  v->m_bNonUniform = true;
  v->m_nNonUniformSlice = 3;
  ASSERT_EQ(Hand(std::move(v)), VR_OK);
  const std::string warning = "WARNING: Spacing non-uniform in Slices [3 - 5]";
  gui.Clear();
  ASSERT_EQ(LoadRange(4, 20), VR_OK);  // 3..5 is not inside 4..20
  EXPECT_TRUE(gui.Messages().empty());
  ASSERT_EQ(LoadRange(0, 14), VR_OK);
  EXPECT_EQ(gui.Messages(), std::vector<std::string>{warning});
  gui.Clear();
  ASSERT_EQ(LoadRange(3, 12), VR_OK);  // the triple at the range's start
  EXPECT_EQ(gui.Messages(), std::vector<std::string>{warning});
  EXPECT_TRUE(manager->IsVolumeLoaded());
}

TEST_F(Loading, ReducedCopyHalvesUpTo1024SlicesAndQuartersBeyond) {
  for (int32_t slices : {1024, 1025}) {
    SCOPED_TRACE(slices);
    ASSERT_EQ(Hand(Gradient(8, slices)), VR_OK);
    ASSERT_EQ(LoadRange(0, slices - 1), VR_OK);
    EXPECT_EQ(manager->Reduction(), slices == 1024 ? 2 : 4);
    int32_t reduced[3];
    shared.GetReducedDimensions(reduced);
    EXPECT_EQ(reduced[0], slices == 1024 ? 4 : 2);
    EXPECT_EQ(reduced[2], slices == 1024 ? 512 : 256);
  }
}

TEST_F(Loading, SubSamplingBuildsTheSmallerVolumeFromEverySecondSlice) {
  settings.Renderer().downsampling = 2;
  manager->ApplySetting(ZR_SettingItem::Downsampling);
  ASSERT_EQ(Hand(Gradient(16, 201)), VR_OK);
  ASSERT_EQ(LoadRange(0, 200), VR_OK);
  EXPECT_TRUE(manager->IsSubsampled());
  EXPECT_EQ(manager->Reduction(), 1);
  int32_t full[3], reduced[3];
  shared.GetFullDimensions(full);
  shared.GetReducedDimensions(reduced);
  EXPECT_EQ(std::vector<int32_t>(full, full + 3), (std::vector<int32_t>{8, 8, 100}));
  EXPECT_EQ(std::vector<int32_t>(reduced, reduced + 3), (std::vector<int32_t>{8, 8, 100}));
  EXPECT_EQ(manager->HistogramVoxels(), 6400u);
  EXPECT_TRUE(manager->TextureRenderer().IsLoaded());
}

// The histogram and the count handed to the editor describe the loaded volume alone: a
// second load does not add to the first, and the editor's analysis threshold is taken from
// every voxel counted, not from the eight times smaller reduced copy.
TEST_F(Loading, TheEditorAnalysesTheHistogramOfTheLoadedVolume) {
  // 64 x 64 x 80 voxels; 10 of them at 4000, too few for a threshold of 32 voxels, enough
  // for one of 4.
  auto v = ZR_TestStudy::Make(64, 64, 80, [](int32_t x, int32_t y, int32_t z) {
    return static_cast<uint16_t>(z == 40 && y == 0 && x < 10 ? 4000 : 1000);
  });
  ASSERT_EQ(Hand(std::move(v)), VR_OK);
  ASSERT_EQ(LoadRange(0, 79), VR_OK);
  EXPECT_EQ(manager->HistogramVoxels(), 64u * 64u * 80u);
  EXPECT_EQ(HistogramSum(shared), 64u * 64u * 80u);
  EXPECT_EQ(shared.GetHistogram()[4000], 10);
  EXPECT_EQ(manager->PresetEditor()->DataExtent(), 1000);

  ASSERT_EQ(LoadRange(10, 39), VR_OK);
  EXPECT_EQ(HistogramSum(shared), 64u * 64u * 30u);
  EXPECT_EQ(shared.GetHistogram()[4000], 0);
}

TEST_F(Loading, SettingsAreAppliedAtTheFirstLoadOnly) {
  settings.Renderer().interactionQuality = 4;  // final method 0
  ASSERT_EQ(Hand(Gradient(16, 12)), VR_OK);
  EXPECT_EQ(manager->ScreenState().nFinalMethod, 2);  // not applied before a load
  ASSERT_EQ(LoadRange(0, 11), VR_OK);
  EXPECT_EQ(manager->ScreenState().nFinalMethod, 0);
  settings.Renderer().interactionQuality = 0;
  ASSERT_EQ(LoadRange(1, 11), VR_OK);
  EXPECT_EQ(manager->ScreenState().nFinalMethod, 0);
}

// The progress window lets events through; a second import or load arriving from there is
// refused, and the first one finishes as if nothing had happened.
TEST_F(Loading, LoadsStartedFromProgressUpdatesAreRefused) {
  const std::vector<std::string> files = Files("first", 12), other = Files("second", 11);
  std::vector<int32_t> refusals;
  bool inside = false;
  auto intrude = [&] {
    if (inside) return;
    inside = true;
    int32_t count = 11;
    refusals.push_back(manager->LoadStudy(other, count));
    refusals.push_back(manager->LoadVolume(manager->GetVolume()));
    refusals.push_back(manager->LoadHandedOverVolume(Gradient(16, 12)));
    manager->ApplySetting(ZR_SettingItem::DisableSubset);  // would release the preview's thumbnails
    inside = false;
  };
  progress.onProcessEvents = intrude;
  settings.Performance().disableSubset = true;
  int32_t count = 12;
  ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);  // while the files are read
  EXPECT_EQ(manager->GetVolume()->m_nSliceCount, 12);
  ASSERT_FALSE(refusals.empty());
  EXPECT_EQ(std::count(refusals.begin(), refusals.end(), VR_LD_INVALID_VOLUME), static_cast<long>(refusals.size()));

  refusals.clear();
  ASSERT_EQ(LoadRange(0, 11), VR_OK);  // while the volume is assembled
  ASSERT_FALSE(refusals.empty());
  EXPECT_EQ(std::count(refusals.begin(), refusals.end(), VR_LD_INVALID_VOLUME), static_cast<long>(refusals.size()));
  EXPECT_TRUE(manager->IsVolumeLoaded());
  EXPECT_EQ(manager->GetVolume()->m_nSliceCount, 12);
  EXPECT_EQ(manager->HistogramVoxels(), 16u * 16u * 12u);
  EXPECT_FALSE(manager->VolumePreview()->IsReleased());  // the setting change was refused
  EXPECT_TRUE(Contains(Log(), "ApplySetting(): refused while a volume is being loaded; 22\n"));
  EXPECT_TRUE(Contains(Log(), "LoadStudy(): refused while a volume is being loaded\n"));
  EXPECT_TRUE(Contains(Log(), "LoadVolume(): refused while a volume is being loaded\n"));
}

// Every allocation of a load, made to fail in turn: VR_NO_MEMORY with its message and log
// line, nothing loaded, nothing left mapped, and the next load succeeds.
TEST_F(Loading, AnAllocationFailureAtAnyStepLeavesNothingLoaded) {
  settings.Performance().disableUndo = false;  // the undo copies allocate too
  ASSERT_EQ(Hand(Gradient(16, 24)), VR_OK);
  manager->allocations.clear();
  ASSERT_EQ(LoadRange(0, 23), VR_OK);
  const std::vector<std::string> steps = manager->allocations;
  for (const char* expected : {"study information", "full upload buffer", "voxel assembly", "undo copies",
                               "selection mask", "reduced upload buffer", "reduced undo copies"})
    EXPECT_NE(std::find(steps.begin(), steps.end(), expected), steps.end()) << expected;

  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i]);
    manager->allocations.clear();
    manager->failAt = static_cast<int>(i);
    gui.Clear();
    EXPECT_EQ(LoadRange(0, 23), VR_NO_MEMORY);
    EXPECT_EQ(gui.Messages(), std::vector<std::string>{
                                  "ERROR! Low on memory. Close other applications and reload volume, or reduce "
                                  "number of slices."});
    EXPECT_FALSE(manager->IsVolumeLoaded());
    EXPECT_FALSE(manager->TextureRenderer().IsLoaded());
    EXPECT_EQ(shared.FullVoxels(), nullptr);
    EXPECT_EQ(shared.Mask(), nullptr);
    EXPECT_FALSE(progress.visible);
    for (int32_t id : {1, 2, 6}) EXPECT_FALSE(gui.enabled[id]) << id;
  }
  const std::string log = Log();
  size_t lines = 0;
  for (size_t at = log.find("LoadVolume(): failed; VR_NO_MEMORY\n"); at != std::string::npos;
       at = log.find("LoadVolume(): failed; VR_NO_MEMORY\n", at + 1))
    ++lines;
  EXPECT_EQ(lines, steps.size());

  manager->failAt = -1;
  EXPECT_EQ(LoadRange(0, 23), VR_OK);
  EXPECT_TRUE(manager->IsVolumeLoaded());
}

TEST_F(Loading, HandedOverRecordsWithoutPixelsAreRefusedAndChangeNothing) {
  ASSERT_EQ(Hand(Gradient(16, 12)), VR_OK);
  ASSERT_EQ(LoadRange(0, 11), VR_OK);
  ZR_DicomVolume* loaded = manager->GetVolume();

  // A sound record whose named file does not exist: no pixels can be read for it.
  const std::vector<uint8_t> record = ZR_HandoverRecord::Encode(*Gradient(16, 12));
  ASSERT_FALSE(record.empty());
  gui.Clear();
  // Refused where it arrives: the sender is told, the log says why, no window opens.
  EXPECT_EQ(manager->ReceiveHandover(record.data(), record.size()), VR_LD_INVALID_VOLUME);
  EXPECT_FALSE(manager->HasPendingHandover());
  EXPECT_EQ(manager->LoadHandedOver(), VR_LD_INVALID_VOLUME);
  EXPECT_TRUE(gui.Messages().empty());
  EXPECT_EQ(manager->GetVolume(), loaded);
  EXPECT_TRUE(manager->IsVolumeLoaded());
  // Its name is relative too: it would be looked up from wherever the viewer was started.
  EXPECT_TRUE(Contains(Log(), "Handover: the study's files are refused: the file name is no "
                              "absolute path: \"memory/slice0.dcm\""));
  // A volume without pixels handed over directly.
  EXPECT_EQ(manager->LoadHandedOverVolume(std::make_unique<ZR_DicomVolume>()), VR_LD_INVALID_VOLUME);
  EXPECT_EQ(manager->GetVolume(), loaded);
  EXPECT_TRUE(Contains(Log(), "LoadHandedOverVolume(): the volume carries no pixels\n"));

  // A record cut short.
  EXPECT_EQ(manager->ReceiveHandover(record.data(), 60), VR_LD_INVALID_VOLUME);
  EXPECT_EQ(manager->GetVolume(), loaded);
  EXPECT_TRUE(Contains(Log(), "Handover: the record is refused: "));
}

// The record names one file; the files of its series in that folder are read (a file of
// another series and one that is no DICOM lying beside them stay out), checked against the
// record and given its slice range.
TEST_F(Loading, AHandedOverRecordReadsTheSeriesBesideItsFileAndKeepsItsRange) {
  ZR_DicomFixtures::Grey grey;
  grey.rows = grey.columns = 16;
  grey.bitsStored = 12;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) grey.values.push_back(100 + 10 * (x + y));
  const std::vector<std::string> files = ZR_DicomSeries::Write("handed", 14, grey, [](int32_t k, ZR_DcmImage& image) {
    if (k >= 12) image.Attributes().Add(0x0020, 0x000E, "1.2.826.0.1.3680043.2.1125.99.7");
  });
  const std::filesystem::path folder = std::filesystem::path(files[0]).parent_path();
  ZR_TestData::WriteText(folder / "notes.txt", "not an image");

  ZR_DicomVolume described;
  std::string error;
  ASSERT_EQ(ZR_HandoverSeries::Describe(files[5], described, error), VR_OK) << error;
  EXPECT_EQ(described.m_nSliceCount, 12);
  EXPECT_EQ(described.m_sFileName, files[0]);
  described.m_nFirst = 1;
  described.m_nLast = 10;
  const std::vector<uint8_t> record = ZR_HandoverRecord::Encode(described);

  ASSERT_EQ(manager->ReceiveHandover(record.data(), record.size()), VR_OK);
  ASSERT_TRUE(manager->HasPendingHandover());
  ASSERT_EQ(manager->LoadHandedOver(), VR_OK);
  EXPECT_FALSE(manager->HasPendingHandover());
  ZR_DicomVolume* volume = manager->GetVolume();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->HasAllSlices());
  EXPECT_EQ(volume->m_nSliceCount, 12);
  EXPECT_EQ(volume->m_nFirst, 1);
  EXPECT_EQ(volume->m_nLast, 10);
  // The preview offers the sender's range.
  ASSERT_NE(manager->VolumePreview(), nullptr);
  EXPECT_EQ(manager->VolumePreview()->Start(), 1);
  EXPECT_EQ(manager->VolumePreview()->End(), 10);
  EXPECT_EQ(manager->VolumePreview()->Total(), 10);

  // Records that do not describe these files: another slice count, another matrix. The
  // study just handed over stays.
  for (const auto& [count, width] : {std::pair{13, 16}, std::pair{12, 32}}) {
    ZR_DicomVolume other;
    ASSERT_EQ(ZR_HandoverSeries::Describe(files[0], other, error), VR_OK);
    other.m_nSliceCount = count;
    other.m_nWidth = other.m_nHeight = width;
    const std::vector<uint8_t> wrong = ZR_HandoverRecord::Encode(other);
    gui.Clear();
    EXPECT_EQ(manager->ReceiveHandover(wrong.data(), wrong.size()), VR_LD_INVALID_VOLUME) << count;
    EXPECT_FALSE(manager->HasPendingHandover());
    EXPECT_EQ(manager->GetVolume(), volume);
    EXPECT_TRUE(gui.Messages().empty());
  }
  EXPECT_TRUE(Contains(Log(), "Handover: the study's files are refused: the files (16 x 16, 12 "
                              "slices) are not the study described (16 x 16, 13 slices)"));
}

// Another study read is only offered: the first stays in view until the second's range is
// loaded, and then nothing points into the first's slices.
TEST_F(Loading, AnotherStudyReplacesTheFirstOnceItIsLoaded) {
  ASSERT_EQ(Hand(Gradient(16, 12)), VR_OK);
  ASSERT_EQ(LoadRange(0, 11), VR_OK);
  ZR_DicomVolume* first = manager->ShownVolume();
  ZR_VolumePreview* firstPreview = manager->VolumePreview();
  const std::vector<std::string> files = Files("next", 10);
  int32_t count = 10;
  ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
  EXPECT_TRUE(manager->IsVolumeLoaded());
  EXPECT_TRUE(manager->TextureRenderer().IsLoaded());
  EXPECT_EQ(manager->ShownVolume(), first);
  ASSERT_TRUE(manager->HasOfferedVolume());
  EXPECT_EQ(manager->GetVolume()->m_nSliceCount, 10);
  EXPECT_NE(manager->VolumePreview(), firstPreview);
  EXPECT_EQ(previewGui.engine, manager->VolumePreview());

  manager->VolumePreview()->Event(ZR_PreviewEvent::Load);
  EXPECT_TRUE(manager->IsVolumeLoaded());
  EXPECT_FALSE(manager->HasOfferedVolume());
  ASSERT_NE(manager->ShownVolume(), nullptr);
  EXPECT_EQ(manager->ShownVolume()->m_nSliceCount, 10);
  EXPECT_EQ(manager->ShownVolume()->m_sFileName, files[0]);
  EXPECT_EQ(previewGui.engine, manager->VolumePreview());
  const ZR_SliceStack& stack = shared.SliceStack();
  ASSERT_EQ(stack.apSlices.size(), 10u);
  EXPECT_EQ(stack.apSlices[0], manager->ShownVolume()->Slice(0));
}

// The study in view while another import goes wrong: a folder without DICOM files, one of
// too few files, one of two series, a study read or handed over whose preview is cancelled,
// and one offered whose range cannot be shown. None changes what is in view: the same study,
// its pictures, its controls and its preview in the dialog. Each message says why.
TEST_F(Loading, AFailedOrCancelledImportKeepsTheStudyInView) {
  const std::vector<std::string> files = Files("in_view", 12);
  int32_t count = 12;
  ASSERT_EQ(manager->LoadStudy(files, count), VR_OK);
  ASSERT_EQ(LoadRange(0, 11), VR_OK);
  ZR_DicomVolume* shown = manager->ShownVolume();
  ZR_VolumePreview* preview = manager->VolumePreview();
  ASSERT_TRUE(shown && preview);
  auto pictures = [&] {
    std::vector<std::vector<uint8_t>> out;
    for (int32_t panel = ZR_Panel::View3D; panel <= ZR_Panel::Ortho2; ++panel) {
      manager->RedrawPanel(panel);
      int32_t w = 0, h = 0;
      auto pixels = manager->ReadPanel(panel, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
      out.emplace_back(pixels.get(), pixels.get() + (pixels ? size_t(w) * size_t(h) * 3 : 0));
    }
    return out;
  };
  // The view's first picture after a load is not yet the one it keeps drawing: the
  // reference is the second.
  (void)pictures();
  const std::vector<std::vector<uint8_t>> before = pictures();
  for (const auto& p : before) ASSERT_FALSE(p.empty());
  ASSERT_GT(std::count_if(before[0].begin(), before[0].end(), [](uint8_t v) { return v > 0; }), 0);

  const std::filesystem::path noDicom = ZR_TestData::ScratchDir("loading_no_dicom");
  std::vector<std::string> texts;
  for (int32_t k = 0; k < 12; ++k) {
    texts.push_back((noDicom / ("note" + std::to_string(k) + ".txt")).string());
    ZR_TestData::WriteText(texts.back(), "no image here");
  }
  ZR_DicomFixtures::Grey grey;
  grey.rows = grey.columns = 16;
  grey.bitsStored = 12;
  grey.values.assign(16 * 16, 500);
  const std::vector<std::string> twoSeries =
      ZR_DicomSeries::Write("two_series", 12, grey, [](int32_t k, ZR_DcmImage& image) {
        if (k >= 6) ZR_DicomSeries::Orientation(image, {1, 0, 0, 0, 0, -1});
      });
  auto import = [&](const std::vector<std::string>& list) {
    int32_t n = static_cast<int32_t>(list.size());
    return manager->LoadStudy(list, n);
  };
  auto cancel = [&] {
    ZR_VolumePreview* offered = manager->VolumePreview();
    if (!offered || offered == preview) return -1;
    offered->Event(ZR_PreviewEvent::Cancel);
    return 0;
  };
  struct Case {
    const char* what;
    std::function<int32_t()> run;
    int32_t result;
    std::vector<std::string> said;  // in the message, beside the code's own text
  };
  const Case cases[] = {
      {"a folder without DICOM files", [&] { return import(texts); }, VR_LD_INVALID_VOLUME,
       {"ERROR! Failed to load volume.", texts[0] + ": not a DICOM file"}},
      {"a folder of three files", [&] { return import(Files("three", 3)); }, VR_LD_TOO_FEW_SLICES,
       {kTooFew, "at least 10 images; 3 were found"}},
      {"a folder of two series", [&] { return import(twoSeries); }, VR_LD_INVALID_VOLUME,
       {"ERROR! Failed to load volume.", twoSeries[6] + ": its image orientation differs from the first file's"}},
      {"a study read, its preview cancelled",
       [&] { return import(Files("cancelled", 10)) == VR_OK ? cancel() : -2; }, 0, {}},
      {"a study handed over, its preview cancelled", [&] { return Hand(Gradient(16, 20)) == VR_OK ? cancel() : -2; },
       0, {}},
      {"a study offered that is not square",
       [&] {
         if (Hand(Gradient(32, 12, 16)) != VR_OK) return -2;
         const int32_t loaded = LoadRange(0, 11);
         return cancel() == 0 ? loaded : -3;
       },
       VR_LD_MATRIX_NOT_SUPPORTED, {kMatrix}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui.Clear();
    gui.messageKinds.clear();
    previewGui.Clear();
    EXPECT_EQ(c.run(), c.result);
    if (c.said.empty()) {
      EXPECT_TRUE(gui.Messages().empty());
    } else {
      ASSERT_EQ(gui.Messages().size(), 1u);
      for (const std::string& part : c.said) EXPECT_TRUE(Contains(gui.Messages()[0], part)) << gui.Messages()[0];
      EXPECT_EQ(gui.messageKinds, std::vector<ZR_MessageKind>{ZR_MessageKind::Error});
    }
    EXPECT_FALSE(progress.visible);
    EXPECT_TRUE(manager->IsVolumeLoaded());
    EXPECT_TRUE(manager->TextureRenderer().IsLoaded());
    EXPECT_EQ(manager->ShownVolume(), shown);
    EXPECT_FALSE(manager->HasOfferedVolume());
    EXPECT_EQ(manager->GetVolume(), shown);
    EXPECT_EQ(manager->VolumePreview(), preview);
    EXPECT_EQ(previewGui.engine, preview);
    for (int32_t id : {1, 2, 6, 8, 36}) EXPECT_TRUE(gui.enabled[id]) << id;
    // A preview of another study used the dialog: it shows this study's slices again.
    if (!previewGui.CallsTo("SetLabelText").empty())
      EXPECT_EQ(previewGui.CallsTo("SetLabelText").back(), "SetLabelText(7,\"12\")");
    EXPECT_TRUE(pictures() == before);
    // "Subset" still opens the preview of the study in view.
    previewGui.Clear();
    manager->Command(ZR_Ctl::Btn_Subset, nullptr);
    EXPECT_TRUE(preview->IsShown());
    preview->Event(ZR_PreviewEvent::Cancel);
    EXPECT_EQ(manager->ShownVolume(), shown);
  }
  EXPECT_TRUE(Contains(Log(), "PreviewCancelled(): the study offered is not loaded; the study in view stays\n"));
}

// A stack tilted off the axes (as the MR sample, 7.7 degrees about x) whose slices follow
// their normal is shown along its nearest axes: its orthogonal slices keep their titles and
// letters (the labels of the settings, not "None"); an axial stack keeps them too.
TEST_F(Loading, ATiltedStackKeepsItsTitlesAndLetters) {
  const float c = std::cos(0.134f), s = std::sin(0.134f);
  for (const bool tilted : {false, true}) {
    std::unique_ptr<ZR_DicomVolume> volume = Gradient(16, 12);
    volume->m_afRowDirection = {1, 0, 0};
    volume->m_afColumnDirection = tilted ? std::array<float, 3>{0, c, -s} : std::array<float, 3>{0, 1, 0};
    volume->m_afSliceDirection = tilted ? std::array<float, 3>{0, s, c} : std::array<float, 3>{0, 0, 1};
    ASSERT_EQ(Hand(std::move(volume)), VR_OK);
    ASSERT_EQ(LoadRange(0, 11), VR_OK);
    EXPECT_EQ(manager->VolumeState().nLabels, settings.Display().labelMode) << tilted;
    EXPECT_EQ(manager->VolumeState().nLabels, 0) << tilted;
  }
}

TEST_F(Loading, SettingItemsTheLoadDependsOn) {
  settings.Performance().disableUndo = false;
  ASSERT_EQ(Hand(Gradient(16, 12)), VR_OK);
  ASSERT_EQ(LoadRange(0, 11), VR_OK);
  EXPECT_NE(shared.SavedSlices(), nullptr);  // undo copies made and handed to the renderer

  settings.Renderer().autoHighQuality = false;
  manager->ApplySetting(ZR_SettingItem::AutoHighQuality);
  EXPECT_TRUE(gui.enabled[11]);
  settings.Performance().disableUndo = true;
  manager->ApplySetting(ZR_SettingItem::DisableUndo);
  EXPECT_EQ(shared.SavedSlices(), nullptr);
  EXPECT_FALSE(gui.enabled[18]);
  settings.Performance().disableSubset = true;
  manager->ApplySetting(ZR_SettingItem::DisableSubset);
  EXPECT_TRUE(manager->VolumePreview()->IsReleased());
  EXPECT_FALSE(gui.enabled[8]);
  settings.Display().labelMode = 1;
  manager->ApplySetting(ZR_SettingItem::Labels);
  EXPECT_EQ(manager->VolumeState().nLabels, 1);
  gui.Clear();
  manager->ApplySetting(23);  // no such item
  EXPECT_TRUE(gui.calls.empty());
}
