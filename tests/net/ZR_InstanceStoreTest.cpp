// The store's rules on real files: where an instance goes, what a duplicate does, and that a
// refused instance leaves nothing behind (neither in the store nor in its incoming folder).
#include <gtest/gtest.h>

#include <filesystem>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcdeftag.h"
#include "dcmtk/dcmdata/dcfilefo.h"

#include "net/ZR_InstanceStore.h"
#include "tests/net/ZR_SentFileCheck.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
// Every test here starts from this one CT slice. The modified copies keep its SOP class and
// instance UID unless a test sets them.
constexpr const char* kSlice = "series/ct-head-108/IM0001.dcm";

// A copy of `source` at `target` with the elements changed by DCMTK (an independent writer).
void Modified(const fs::path& source, const fs::path& target, const std::vector<std::pair<DcmTagKey, std::string>>& set,
              bool dropPixels = false) {
  DcmFileFormat f;
  ASSERT_TRUE(f.loadFile(source.c_str()).good());
  // A fatal assertion inside this helper returns only from Modified, not from the calling test,
  // which then goes on with a missing or partial copy.
  for (const auto& [tag, value] : set) ASSERT_TRUE(f.getDataset()->putAndInsertString(tag, value.c_str()).good());
  // remove hands the element over to the caller, hence the delete. If the data set has no pixel
  // data it returns null, and the delete does nothing.
  if (dropPixels) delete f.getDataset()->remove(DCM_PixelData);
  // Saving through DcmFileFormat writes a new meta header. That is why an unchanged copy counts as
  // the same data set under another header.
  ASSERT_TRUE(f.saveFile(target.c_str(), EXS_LittleEndianExplicit).good());
}

// The identity is read from the source, so the class and instance named in the request match the
// file, as a well-behaved sender's would. Commit must consume the temporary file whether it stores
// or refuses. copy_file fails if the target already exists, so TemporaryPath must give a new name
// on each call.
ZR_InstanceStore::Outcome CommitCopy(ZR_InstanceStore& store, const fs::path& file) {
  const std::string temporary = store.TemporaryPath();
  fs::copy_file(file, temporary);
  const ZR_SentFileCheck::Identity id = ZR_SentFileCheck::Read(file);
  ZR_InstanceStore::Outcome o = store.Commit(temporary, id.sopClass, id.sopInstance);
  EXPECT_FALSE(fs::exists(temporary)) << "the temporary file stays";
  return o;
}
}  // namespace

// A UID is accepted only when it is nonempty, made only of digits and dots, has no empty component
// and no multi-digit component starting with 0 ("0" alone is fine, "1.02" is not). The last case
// is 66 characters, past DICOM's 64-character limit for UIDs.
TEST(InstanceStore, UidsBecomePathComponentsOnlyWhenWellFormed) {
  const struct {
    const char* uid;
    bool valid;
  } cases[] = {{"1.2.840.10008.5.1.4.1.1.2", true},
               {"0", true},
               {"2.25.31962556402425794085682190704464151573", true},
               {"", false},
               {"1..2", false},
               {".1.2", false},
               {"1.2.", false},
               {"1.02", false},
               {"../../etc", false},
               {"1.2/3", false},
               {"1.2 ", false},
               {"1.2345678901234567890123456789012345678901234567890123456789012345", false}};
  // The quotes show the empty case and the trailing space in a failure message.
  for (const auto& c : cases) EXPECT_EQ(ZR_InstanceStore::ValidUid(c.uid), c.valid) << "'" << c.uid << "'";
}

TEST(InstanceStore, FilesAnInstanceUnderItsStudyAndSeries) {
  LMX_REQUIRE_DATA(slice, kSlice);
  const fs::path root = ZR_TestData::ScratchDir("store");
  ZR_InstanceStore store(root.string());
  std::string error;
  ASSERT_TRUE(store.Prepare(error)) << error;
  const ZR_InstanceStore::Outcome o = CommitCopy(store, slice);
  ASSERT_EQ(o.status, ZR_InstanceStore::kSuccess) << o.message;
  // The expected path is root/study/series/sop.dcm, built from the UIDs the file itself holds.
  EXPECT_EQ(fs::path(o.path), ZR_SentFileCheck::StorePath(root, ZR_SentFileCheck::Read(slice)));
  EXPECT_EQ(ZR_TestData::ReadText(o.path), ZR_TestData::ReadText(slice)) << "the file is stored as it came";
}

// A data set equal to one already stored counts as a duplicate at the same path, even with a
// rewritten meta header. A changed data set under the same SOP instance UID is filed beside it
// with the suffix _2, and the first file stays untouched.
TEST(InstanceStore, KeepsTheSameInstanceOnceAndADifferentOneBeside) {
  LMX_REQUIRE_DATA(slice, kSlice);
  const fs::path root = ZR_TestData::ScratchDir("store");
  const fs::path work = ZR_TestData::ScratchDir("work");
  ZR_InstanceStore store(root.string());
  std::string error;
  ASSERT_TRUE(store.Prepare(error)) << error;
  const ZR_InstanceStore::Outcome first = CommitCopy(store, slice);
  ASSERT_EQ(first.status, 0);
  const std::string original = ZR_TestData::ReadText(first.path);

  // The same data set under another meta header (another sender) is the same instance.
  Modified(slice, work / "same.dcm", {});
  const ZR_InstanceStore::Outcome again = CommitCopy(store, work / "same.dcm");
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(again.duplicate);
  EXPECT_EQ(again.path, first.path);

  Modified(slice, work / "changed.dcm", {{DCM_SeriesDescription, "changed"}});
  const ZR_InstanceStore::Outcome changed = CommitCopy(store, work / "changed.dcm");
  EXPECT_EQ(changed.status, 0);
  EXPECT_FALSE(changed.duplicate);
  EXPECT_NE(changed.path, first.path);
  EXPECT_EQ(fs::path(changed.path).filename().string(),
            ZR_SentFileCheck::Read(slice).sopInstance + "_2.dcm");
  EXPECT_EQ(ZR_TestData::ReadText(first.path), original) << "the first copy was replaced";
  // Files also walks the incoming folder, so two means exactly the two instances and no leftover
  // temporary file.
  EXPECT_EQ(ZR_SentFileCheck::Files(root).size(), 2u);
}

// Each bad file is committed with the slice's real class and instance, so the refusal comes from
// the file's content and not from the request. Every refusal must carry a message.
TEST(InstanceStore, RefusesWhatCannotBeFiledSafelyAndLeavesNothing) {
  LMX_REQUIRE_DATA(slice, kSlice);
  const fs::path root = ZR_TestData::ScratchDir("store");
  const fs::path work = ZR_TestData::ScratchDir("work");
  ZR_InstanceStore store(root.string());
  std::string error;
  ASSERT_TRUE(store.Prepare(error)) << error;

  Modified(slice, work / "escape.dcm", {{DCM_StudyInstanceUID, "../../../tmp"}});
  Modified(slice, work / "slash.dcm", {{DCM_SeriesInstanceUID, "1.2/3"}});
  Modified(slice, work / "nopixels.dcm", {}, true);
  const std::string bytes = ZR_TestData::ReadText(slice);
  // The copy is the real slice without its last 1000 bytes.
  ZR_TestData::WriteText(work / "truncated.dcm", bytes.substr(0, bytes.size() - 1000));
  ZR_TestData::WriteText(work / "garbage.dcm", std::string(4096, 'x'));
  const struct {
    const char* file;
    uint16_t status;
  } cases[] = {{"escape.dcm", ZR_InstanceStore::kCannotUnderstand},
               {"slash.dcm", ZR_InstanceStore::kCannotUnderstand},
               {"nopixels.dcm", ZR_InstanceStore::kCannotUnderstand},
               {"truncated.dcm", ZR_InstanceStore::kCannotUnderstand},
               {"garbage.dcm", ZR_InstanceStore::kCannotUnderstand}};
  const ZR_SentFileCheck::Identity id = ZR_SentFileCheck::Read(slice);
  for (const auto& c : cases) {
    const std::string temporary = store.TemporaryPath();
    fs::copy_file(work / c.file, temporary);
    const ZR_InstanceStore::Outcome o = store.Commit(temporary, id.sopClass, id.sopInstance);
    EXPECT_EQ(o.status, c.status) << c.file << ": " << o.message;
    EXPECT_FALSE(o.message.empty()) << c.file;
  }
  // The request names another instance than the data set holds.
  const std::string temporary = store.TemporaryPath();
  fs::copy_file(slice, temporary);
  // Here the file is intact, and only the instance named in the request differs from the one it
  // holds.
  EXPECT_EQ(store.Commit(temporary, id.sopClass, "1.2.3").status, ZR_InstanceStore::kDoesNotMatchClass);
  // The streamed front() is evaluated only when the expectation fails, that is when the list is
  // not empty.
  EXPECT_TRUE(ZR_SentFileCheck::Files(root).empty()) << ZR_SentFileCheck::Files(root).front();
  EXPECT_FALSE(fs::exists(root.parent_path() / "tmp")) << "a UID named a folder outside the store";
}

TEST(InstanceStore, PrepareRemovesWhatADeadProcessLeftIncoming) {
  const fs::path root = ZR_TestData::ScratchDir("store");
  fs::create_directories(root / ".incoming");
  // pid 2^22 + 1 is above Linux's largest pid, so no process has it.
  ZR_TestData::WriteText(root / ".incoming" / "4194305-1-7.part", "half");
  ZR_InstanceStore store(root.string());
  // This process's own temporary file is created before Prepare, as a transfer in flight would be.
  // Prepare must tell it apart from the dead process's file.
  const std::string mine = store.TemporaryPath();
  ZR_TestData::WriteText(mine, "in transfer");
  std::string error;
  ASSERT_TRUE(store.Prepare(error)) << error;
  EXPECT_FALSE(fs::exists(root / ".incoming" / "4194305-1-7.part"));
  EXPECT_TRUE(fs::exists(mine)) << "a running process's transfer was removed";
}
