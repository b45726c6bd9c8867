// A series on disk: which files under a name are an earlier series of ours (DICOM files by
// what the writer stamps, pictures by the exact names the writer gives), and a replacement
// that is whole or changes nothing, checked against the folder's bytes before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dicom/ZR_DcmImage.h"
#include "dicom/ZR_DcmImages.h"
#include "output/ZR_Image.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_SeriesFiles.h"
#include "output/ZR_WinSeries.h"
#include "tests/dicom/ZR_DicomSeries.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
using Folder = std::map<std::string, std::string>;  // name -> bytes

// Maps each file name directly in `dir` to its full bytes, so two snapshots compare equal only if
// no file was added, removed or changed.
Folder Contents(const fs::path& dir) {
  Folder folder;
  for (const auto& entry : fs::directory_iterator(dir))
    folder[entry.path().filename().string()] = ZR_TestData::ReadText(entry.path());
  return folder;
}

// Lists only the names directly in `dir`, for tests where bytes do not matter.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Strips folders from returned paths, so results compare the same whatever directory form the
// functions return.
std::vector<std::string> Named(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  for (const std::string& file : files) names.push_back(fs::path(file).filename().string());
  return names;
}

// A 4x4 RGB24 picture with every sample set to `grey`, so pictures differ only by that value.
ZR_Image Picture(uint8_t grey) {
  return ZR_Image(true, 4, 4, std::vector<uint8_t>(4 * 4 * 3, grey), ZR_Image::kRgb24, 8);
}

// Reads back the first item (items are numbered from 1) to see which series a written file belongs
// to.
std::string SeriesUid(const fs::path& file) {
  ZR_DcmImages images;
  images.ReadFile(file.string());
  return images.Item(1)->SeriesUID();
}

class SeriesFiles : public ::testing::Test {
 protected:
  // Writes one flat DICOM file; every writer in these tests takes it as its source file.
  void SetUp() override { source = ZR_DicomSeries::Write("series-files-source", 1, ZR_DicomSeries::Flat(1000))[0]; }

  // `count` pictures written by the series writer as it writes them, outside any replacement.
  void Written(const fs::path& base, int32_t mode, int32_t count) {
    ZR_WinSeries writer;
    writer.SetSourceFile(source.c_str());
    for (int32_t i = 0; i < count; ++i) writer.AddImage(Picture(static_cast<uint8_t>(10 * i)));
    std::string error;
    ASSERT_TRUE(writer.WriteSeries(base.string(), mode, nullptr, &error)) << error;
  }

  std::string source;
};

// The folder mixes scanner-named files (IM0001..IM0003), two files of ours (IM0, IM1) and decoys.
// IM7 is not DICOM, IM8 carries another Manufacturer (0008,0070), IM9 is ours but listed in the
// study, and IMx is ours with a suffix that is not a number. Only IM0 and IM1 may count, in every
// DICOM mode.
TEST_F(SeriesFiles, OnlyDicomFilesTheWriterStampedAreAnEarlierSeriesAndNeverTheStudys) {
  const fs::path dir = ZR_TestData::ScratchDir("dicom");
  // A study as scanners name it, under the same prefix.
  std::vector<std::string> study;
  const std::vector<std::string> scanned = ZR_DicomSeries::Write("series-files-study", 3, ZR_DicomSeries::Flat(500));
  for (size_t k = 0; k < scanned.size(); ++k) {
    const fs::path to = dir / ("IM000" + std::to_string(k + 1) + ".dcm");
    fs::copy_file(scanned[k], to);
    study.push_back(to.string());
  }
  Written(dir / "IM", ZR_ImageWriter::kDicomGrey16, 2);  // IM0.dcm, IM1.dcm
  ZR_TestData::WriteText(dir / "IM7.dcm", "not DICOM");
  // A secondary capture of another maker, and one of ours that the study is made of.
  Written(dir / "other", ZR_ImageWriter::kDicomRgb, 1);
  {
    ZR_DcmImages images;
    images.ReadFile((dir / "other0.dcm").string());
    images.Item(1)->Attributes().Add(0x0008, 0x0070, "Elsewhere");
    images.Item(1)->WriteFile((dir / "IM8.dcm").string());
  }
  fs::copy_file(dir / "other0.dcm", dir / "IM9.dcm");
  study.push_back((dir / "IM9.dcm").string());
  fs::copy_file(dir / "other0.dcm", dir / "IMx.dcm");

  for (int32_t mode : {ZR_ImageWriter::kDicomGrey16, ZR_ImageWriter::kDicomGrey8, ZR_ImageWriter::kDicomRgb})
    EXPECT_EQ(Named(ZR_SeriesFiles::Earlier((dir / "IM").string(), mode, study)),
              (std::vector<std::string>{"IM0.dcm", "IM1.dcm"}))
        << "mode " << mode;
  // The study's files are not taken however their names are spelt.
  const fs::path before = fs::current_path();
  // Run from inside the folder, the base is relative while `study` holds absolute paths, so the
  // study's exclusion must not depend on spelling. The checks here are EXPECTs, which do not
  // return early, so the directory is always restored below.
  fs::current_path(dir);
  EXPECT_EQ(Named(ZR_SeriesFiles::Earlier("IM", ZR_ImageWriter::kDicomRgb, study)),
            (std::vector<std::string>{"IM0.dcm", "IM1.dcm"}));
  fs::current_path(before);
  // The folder holds only .dcm files, so a JPEG-mode lookup finds nothing.
  EXPECT_TRUE(ZR_SeriesFiles::Earlier((dir / "IM").string(), ZR_ImageWriter::kJpeg, study).empty());
  EXPECT_TRUE(ZR_SeriesFiles::Earlier((dir / "none").string(), ZR_ImageWriter::kDicomRgb, study).empty());
}

// Names count only when they follow the writer's numbering exactly: from 0, padded to the width of
// the count. For example, eleven pictures give b00..b10 and three give r0..r2. Files that only
// resemble that numbering, such as a camera's p1, p2, unpadded u0..u9 for ten, or a set with a
// non-JPEG member, yield nothing.
TEST_F(SeriesFiles, PicturesAreAnEarlierSeriesOnlyUnderTheExactNamesTheWriterGives) {
  const fs::path dir = ZR_TestData::ScratchDir("pictures");
  Written(dir / "r", ZR_ImageWriter::kJpeg, 3);    // r0..r2.jpg
  Written(dir / "b", ZR_ImageWriter::kBmp, 11);    // b00..b10.bmp
  // A second, shorter series under "b" writes b0 and b1 beside b00..b10; both sets are expected
  // together.
  Written(dir / "b", ZR_ImageWriter::kBmp, 2);     // b0, b1.bmp: two series under one name
  Written(dir / "t", ZR_ImageWriter::kJpeg, 10);   // t00..t09.jpg
  // Real JPEG bytes from the writer are used for the files made by hand, so only their names or
  // kind differ.
  const std::string jpeg = ZR_TestData::ReadText(dir / "r0.jpg");
  const struct {
    const char* base;
    int32_t mode;
    std::vector<std::string> files;  // made here, beside what the writer wrote
    std::vector<std::string> expected;
  } cases[] = {
      {"r", ZR_ImageWriter::kJpeg, {}, {"r0.jpg", "r1.jpg", "r2.jpg"}},
      {"b", ZR_ImageWriter::kBmp, {}, {"b0.bmp", "b1.bmp", "b00.bmp", "b01.bmp", "b02.bmp", "b03.bmp", "b04.bmp",
                                      "b05.bmp", "b06.bmp", "b07.bmp", "b08.bmp", "b09.bmp", "b10.bmp"}},
      {"t", ZR_ImageWriter::kJpeg, {}, {"t00.jpg", "t01.jpg", "t02.jpg", "t03.jpg", "t04.jpg", "t05.jpg", "t06.jpg",
                                       "t07.jpg", "t08.jpg", "t09.jpg"}},
      // A camera's numbering, starting at 1.
      {"p", ZR_ImageWriter::kJpeg, {"p1.jpg", "p2.jpg"}, {}},
      // Ten pictures the writer would have named u00..u09.
      {"u", ZR_ImageWriter::kJpeg, {"u0.jpg", "u1.jpg", "u2.jpg", "u3.jpg", "u4.jpg", "u5.jpg", "u6.jpg", "u7.jpg",
                                   "u8.jpg", "u9.jpg"}, {}},
      // A set with a file that is no JPEG picture is not ours at all.
      {"q", ZR_ImageWriter::kJpeg, {"q0.jpg", "q1.jpg=text"}, {}},
      {"s", ZR_ImageWriter::kJpeg, {"s0.jpg=dicom"}, {}},
  };
  // Each spec is "name" or "name=kind". "q1.jpg=text" splits into name q1.jpg and kind text, which
  // gets non-picture bytes. Kind dicom copies the source file. With no '=', find gives npos, so
  // the whole spec is the name and the JPEG bytes are written.
  for (const auto& c : cases)
    for (const std::string& spec : c.files) {
      const size_t eq = spec.find('=');
      const std::string name = spec.substr(0, eq);
      const std::string kind = eq == std::string::npos ? "" : spec.substr(eq + 1);
      if (kind == "dicom")
        fs::copy_file(source, dir / name);
      else
        ZR_TestData::WriteText(dir / name, kind == "text" ? "not a picture" : jpeg);
    }
  // All files exist before any lookup, so each case also checks that files under other bases do
  // not leak in.
  for (const auto& c : cases)
    EXPECT_EQ(Named(ZR_SeriesFiles::Earlier((dir / c.base).string(), c.mode, {})), c.expected) << c.base;
}

// Five earlier files are replaced by three. cut3 and cut4 must go, while cut9 and cutaway, written
// by someone else, stay untouched.
TEST_F(SeriesFiles, AReplacementIsWholeAndTouchesNoOtherFile) {
  const fs::path dir = ZR_TestData::ScratchDir("replace");
  Written(dir / "cut", ZR_ImageWriter::kDicomGrey16, 5);
  const std::string old = SeriesUid(dir / "cut0.dcm");
  ZR_TestData::WriteText(dir / "cut9.dcm", "someone else's");
  ZR_TestData::WriteText(dir / "cutaway.dcm", "someone else's");
  const std::string base = (dir / "cut").string();
  const std::vector<std::string> earlier = ZR_SeriesFiles::Earlier(base, ZR_ImageWriter::kDicomGrey16, {});
  // The foreign cut9.dcm and cutaway.dcm are not counted as part of the earlier series.
  ASSERT_EQ(earlier.size(), 5u);

  ZR_WinSeries writer;
  writer.SetSourceFile(source.c_str());
  for (int32_t i = 0; i < 3; ++i) writer.AddImage(Picture(200));
  std::vector<std::string> written;
  std::string error;
  ASSERT_TRUE(ZR_SeriesFiles::Replace(writer, base, ZR_ImageWriter::kDicomGrey16, earlier, &written, &error)) << error;
  EXPECT_EQ(Named(written), (std::vector<std::string>{"cut0.dcm", "cut1.dcm", "cut2.dcm"}));
  EXPECT_EQ(Names(dir), (std::set<std::string>{"cut0.dcm", "cut1.dcm", "cut2.dcm", "cut9.dcm", "cutaway.dcm"}));
  EXPECT_EQ(ZR_TestData::ReadText(dir / "cut9.dcm"), "someone else's");
  const std::string fresh = SeriesUid(dir / "cut0.dcm");
  // The replacement is a new series: its UID differs from the old one and is shared by all its
  // files.
  EXPECT_NE(fresh, old);
  EXPECT_EQ(SeriesUid(dir / "cut2.dcm"), fresh);
}

// Replace either completes or leaves every byte of the folder as it was.
TEST_F(SeriesFiles, AFailedWriteOrAForeignFileInTheWayLeavesTheFolderAsItWas) {
  const fs::path dir = ZR_TestData::ScratchDir("failed");
  Written(dir / "cut", ZR_ImageWriter::kDicomRgb, 4);
  ZR_TestData::WriteText(dir / "keep5.dcm", "someone else's");
  const Folder before = Contents(dir);
  const std::string base = (dir / "cut").string();
  const std::vector<std::string> earlier = ZR_SeriesFiles::Earlier(base, ZR_ImageWriter::kDicomRgb, {});
  ASSERT_EQ(earlier.size(), 4u);

  // The fourth of six pictures cannot be written: the three before it were.
  ZR_WinSeries writer;
  writer.SetSourceFile(source.c_str());
  // A default ZR_Image fails to write at index 3, after cut0..cut2 have already overwritten
  // earlier files.
  for (int32_t i = 0; i < 6; ++i) writer.AddImage(i == 3 ? ZR_Image() : Picture(100));
  std::vector<std::string> written;
  std::string error;
  EXPECT_FALSE(ZR_SeriesFiles::Replace(writer, base, ZR_ImageWriter::kDicomRgb, earlier, &written, &error));
  EXPECT_NE(error.find("3.dcm"), std::string::npos) << error;
  EXPECT_TRUE(written.empty());
  // The earlier cut0..cut3 are back with their old bytes and nothing new remains, so overwritten
  // files must have been kept until the end.
  EXPECT_EQ(Contents(dir), before);

  // A name of the new series held by a file that is not of the earlier series: refused
  // before anything is written.
  ZR_WinSeries six;
  six.SetSourceFile(source.c_str());
  for (int32_t i = 0; i < 6; ++i) six.AddImage(Picture(100));
  error.clear();
  // Six pictures under "keep" would be keep0..keep5. The existing keep5.dcm is not in the (empty)
  // earlier list, so the call fails and names it.
  EXPECT_FALSE(ZR_SeriesFiles::Replace(six, (dir / "keep").string(), ZR_ImageWriter::kDicomRgb, {}, &written, &error));
  EXPECT_NE(error.find("keep5.dcm"), std::string::npos) << error;
  EXPECT_EQ(Contents(dir), before);
}

TEST_F(SeriesFiles, TheQuestionNamesTheFilesAndATypedExtensionIsDropped) {
  EXPECT_EQ(ZR_SeriesFiles::Question({"/d/cut0.dcm"}, "/d/cut"),
            "An earlier series \"cut\" saved by Lumetra is in this folder: 1 file, cut0.dcm.\n"
            "Replace it with this series? Its files are replaced or deleted; no other file is touched.");
  EXPECT_NE(ZR_SeriesFiles::Question({"/d/c0.jpg", "/d/c1.jpg", "/d/c2.jpg"}, "/d/c")
                .find(": 3 files (c0.jpg, c1.jpg, c2.jpg)."),
            std::string::npos);
  std::vector<std::string> many;
  // FileName pads to the width of the count, here three digits. A long list is then summarised as
  // a range from the first to the last name.
  for (int32_t i = 0; i < 108; ++i) many.push_back(ZR_WinSeries::FileName("/d/IM", ZR_ImageWriter::kDicomGrey16, i, 108));
  EXPECT_NE(ZR_SeriesFiles::Question(many, "/d/IM").find(": 108 files (IM000.dcm to IM107.dcm)."), std::string::npos);

  const struct {
    const char* typed;
    int32_t mode;
    const char* base;
  } names[] = {{"sec.dcm", ZR_ImageWriter::kDicomRgb, "sec"},      {"/a/sec.jpg", ZR_ImageWriter::kJpeg, "/a/sec"},
               {"sec.bmp", ZR_ImageWriter::kBmp, "sec"},           {"sec.jpg", ZR_ImageWriter::kDicomRgb, "sec.jpg"},
               {"sec", ZR_ImageWriter::kDicomGrey16, "sec"},       {".dcm", ZR_ImageWriter::kDicomGrey8, ".dcm"}};
  // An extension is dropped only if it matches the mode: sec.jpg in a DICOM mode stays whole. A
  // bare ".dcm" is kept, since dropping it would leave no base.
  for (const auto& n : names) EXPECT_EQ(ZR_SeriesFiles::BaseName(n.typed, n.mode), n.base) << n.typed;
}
}  // namespace
