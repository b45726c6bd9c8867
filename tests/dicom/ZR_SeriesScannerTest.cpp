/*
 * Tests the series scanner on folders of synthetic DICOM files written just before each scan.
 * Write produces numbered slices with optional changes per file, and WriteReport produces an SR
 * file holding only a header. Rows and Show reduce a listing to one text line per series (image
 * count, loadable, reason, split), so a mismatch prints the whole listing. The tests cover
 * grouping and splitting, slice order as the reader sees it, independence from the thread count,
 * long or cut headers, bad files and link loops, character sets, DICOMDIR variants, progress and
 * cancelling, and unreadable folders. Each test writes into its own scratch folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "core/ZR_Result.h"
#include "dicom/ZR_DicomReader.h"
#include "dicom/ZR_SeriesScanner.h"
#include "tests/dicom/ZR_DicomSeries.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
using Adjust = std::function<void(int32_t k, ZR_DcmImage& image)>;

// `count` files "NAME000.dcm".. in `dir`, file k at z = k mm with every value 100 + k, series
// "1.2.3.4.5" unless adjusted.
void Write(const fs::path& dir, const std::string& name, int32_t count, const Adjust& adjust = nullptr,
           int32_t size = 4) {
  // create_directories also makes nested targets such as d / "two" / "deeper".
  fs::create_directories(dir);
  // One Grey is reused for every slice; only its values change from one file to the next.
  ZR_DicomFixtures::Grey g = ZR_DicomSeries::Flat(100);
  g.rows = g.columns = size;
  for (int32_t k = 0; k < count; ++k) {
    // File k holds the value 100 + k throughout, so file 3 is all 103.
    g.values.assign(static_cast<size_t>(size * size), 100 + k);  // a range for the reader
    // The second argument is the z position k, which adjust may then override.
    ZR_DcmImage image = ZR_DicomFixtures::Image(g, static_cast<double>(k));
    // Instance number k + 1 is set before adjust runs, so a case can give its own numbers, as the
    // "passes" cases do with 100 + k.
    image.Attributes().Add(0x0020, 0x0013, k + 1);
    if (adjust) adjust(k, image);
    char file[64];
    // %03d gives names such as a007.dcm, so file names sort in writing order up to 999 files.
    std::snprintf(file, sizeof file, "%s%03d.dcm", name.c_str(), k);
    image.WriteFile((dir / file).string());
  }
}

// Sets both the series UID and the series number tag (0020,0011).
void Series(ZR_DcmImage& image, const std::string& uid, int32_t number) {
  image.SetSeriesUID(uid);
  image.Attributes().Add(0x0020, 0x0011, number);
}

// A report: the fixture image's header with modality SR, cut before its pixel data.
void WriteReport(const fs::path& path) {
  ZR_DcmImage image = ZR_DicomFixtures::Image(ZR_DicomSeries::Flat(1));
  image.SetSeriesUID("1.2.3.9");
  image.Attributes().Add(0x0008, 0x0060, "SR");
  std::vector<uint8_t> bytes = image.Encode();
  // The Pixel Data tag (7FE0,0010) in little-endian byte order; the search stops at its first
  // occurrence.
  const uint8_t pixelTag[] = {0xE0, 0x7F, 0x10, 0x00};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(pixelTag), std::end(pixelTag));
  // ASSERT_NE in a void helper returns only from the helper, so on failure no file is saved and
  // the test goes on.
  ASSERT_NE(at, bytes.end());
  bytes.erase(at, bytes.end());
  ZR_DicomFixtures::Save(path, bytes);
}

// One listed series, reduced to the fields the cases compare.
struct Row {
  size_t images;
  bool loadable;
  std::string reason;
  std::string split;
};

std::vector<Row> Rows(const ZR_SeriesScanner::Listing& listing) {
  std::vector<Row> rows;
  for (const ZR_ScannedSeries& s : listing.series) rows.push_back({s.files.size(), s.loadable, s.reason, s.split});
  return rows;
}

// One line per series, for example "12 loadable [] {localizer set apart}", so EXPECT_EQ prints
// both listings whole when they differ.
std::string Show(const std::vector<Row>& rows) {
  std::string text;
  for (const Row& r : rows)
    text += std::to_string(r.images) + (r.loadable ? " loadable" : " refused") + " [" + r.reason + "] {" + r.split +
            "}\n";
  return text;
}

// Uses EXPECT rather than ASSERT, so the listing is still returned on failure, with LastError
// added to the failure message.
ZR_SeriesScanner::Listing ScanOk(const fs::path& path, int32_t threads = 0) {
  ZR_SeriesScanner scanner;
  scanner.SetThreadCount(threads);
  ZR_SeriesScanner::Listing listing;
  EXPECT_EQ(scanner.Scan(path.string(), listing), VR_OK) << scanner.LastError();
  return listing;
}

// Row direction, then column direction.
const std::vector<double> kCoronal{1, 0, 0, 0, 0, -1};
const std::vector<double> kSagittal{0, 1, 0, 0, 0, -1};
}  // namespace

TEST(ZR_SeriesScanner, GroupsAndSplitsAsTheReaderNeeds) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::vector<Row> expected;
  };
  // Each case builds a folder, and its expected rows are given in the order the scanner lists
  // series.
  const std::vector<Case> cases = {
      {"two series in one folder",
       [](const fs::path& d) {
         // 12 and 11 slices, both at least 10, so both series are loadable.
         Write(d, "a", 12, [](int32_t, ZR_DcmImage& i) { Series(i, "1.2.3.4.5", 1); });
         Write(d, "b", 11, [](int32_t, ZR_DcmImage& i) { Series(i, "1.2.3.4.6", 2); });
       },
       {{12, true, "", ""}, {11, true, "", ""}}},
      {"one series over two folders",
       [](const fs::path& d) {
         // Even z positions go in one folder and odd ones in a nested folder; together they fill z
         // 0 to 11 as one series.
         Write(d / "one", "a", 6, [](int32_t k, ZR_DcmImage& i) { ZR_DicomSeries::Position(i, 0, 0, 2 * k); });
         Write(d / "two" / "deeper", "a", 6,
               [](int32_t k, ZR_DcmImage& i) { ZR_DicomSeries::Position(i, 0, 0, 2 * k + 1); });
       },
       {{12, true, "", ""}}},
      {"a localizer inside a series",
       [](const fs::path& d) {
         Write(d, "a", 12);
         // Same default series UID as "a", but marked LOCALIZER and turned sagittal.
         Write(d, "loc", 1, [](int32_t, ZR_DcmImage& i) {
           i.Attributes().Add(0x0008, 0x0008, "ORIGINAL\\PRIMARY\\LOCALIZER");
           ZR_DicomSeries::Orientation(i, kSagittal);
         });
       },
       {{12, true, "", "localizer set apart"}, {1, false, "fewer than 10 images", "localizer"}}},
      {"two orientations",
       [](const fs::path& d) {
         Write(d, "a", 12);
         // Coronal slices stepped along y by k instead of along z.
         Write(d, "b", 10, [](int32_t k, ZR_DcmImage& i) {
           ZR_DicomSeries::Orientation(i, kCoronal);
           ZR_DicomSeries::Position(i, 0, k, 0);
         });
       },
       {{12, true, "", "2 orientations"}, {10, true, "", "2 orientations"}}},
      {"two matrices",
       [](const fs::path& d) {
         Write(d, "a", 12, nullptr, 8);
         // The 4 × 4 slices sit at z 20 to 29, so they share no positions with the 8 × 8 slices
         // and only the matrix differs.
         Write(d, "b", 10, [](int32_t k, ZR_DcmImage& i) { ZR_DicomSeries::Position(i, 0, 0, 20 + k); });
       },
       {{12, true, "", "matrix 8 × 8 and 4 × 4"}, {10, true, "", "matrix 8 × 8 and 4 × 4"}}},
      {"two pixel spacings",
       [](const fs::path& d) {
         Write(d, "a", 10);
         Write(d, "b", 10, [](int32_t k, ZR_DcmImage& i) {
           // Pixel Spacing (0028,0030) set to 0.5 for the second group only.
           i.Attributes().Add(0x0028, 0x0030, std::vector<double>{0.5, 0.5});
           ZR_DicomSeries::Position(i, 0, 0, 20 + k);
         });
       },
       {{10, true, "", "2 pixel spacings"}, {10, true, "", "2 pixel spacings"}}},
      {"two passes over the same positions",
       [](const fs::path& d) {
         Write(d, "a", 12);
         // Repeats positions z 0 to 11 under instance numbers 100 and up, giving a second pass
         // over the same slices.
         Write(d, "b", 12, [](int32_t k, ZR_DcmImage& i) { i.Attributes().Add(0x0020, 0x0013, 100 + k); });
       },
       {{12, true, "", "coinciding positions"}, {12, true, "", "coinciding positions"}}},
      {"four coinciding positions stay one volume (as the reader takes them)",
       [](const fs::path& d) {
         Write(d, "a", 12);
         // Only 4 repeated positions: the expected result is one 16-image volume, matching how the
         // reader takes such a set.
         Write(d, "b", 4, [](int32_t k, ZR_DcmImage& i) { i.Attributes().Add(0x0020, 0x0013, 100 + k); });
       },
       {{16, true, "", ""}}},
      {"too few images", [](const fs::path& d) { Write(d, "a", 9); }, {{9, false, "fewer than 10 images", ""}}},
      {"a report beside a series",
       [](const fs::path& d) {
         Write(d, "a", 10);
         WriteReport(d / "report.dcm");
       },
       {{10, true, "", ""}, {1, false, "not an image (SR)", ""}}},
      {"a multi-frame file",
       [](const fs::path& d) {
         // Number of Frames (0028,0008) set to 10 in a single file.
         Write(d, "a", 1, [](int32_t, ZR_DcmImage& i) { i.Attributes().Add(0x0028, 0x0008, 10); });
       },
       {{1, false, "a single multi-frame file", ""}}},
      {"8-bit images",
       [](const fs::path& d) {
         // Bits Stored (0028,0101) set to 8.
         Write(d, "a", 10, [](int32_t, ZR_DcmImage& i) { i.Attributes().Add(0x0028, 0x0101, 8); });
       },
       {{10, false, "8-bit images cannot form a volume", ""}}},
  };
  // SCOPED_TRACE adds the case name to every failure inside the loop, and each case gets a fresh
  // scratch folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ZR_TestData::ScratchDir("scan");
    c.make(dir);
    const ZR_SeriesScanner::Listing listing = ScanOk(dir);
    EXPECT_EQ(Show(Rows(listing)), Show(c.expected));
    // gtest evaluates the streamed message only when the check fails, so front() is called only
    // when skipped is not empty.
    EXPECT_TRUE(listing.skipped.empty()) << listing.skipped.front();
  }
}

// What the scanner calls one loadable volume the reader takes, in the scanner's slice order.
TEST(ZR_SeriesScanner, LoadablePartsLoadAndFilesComeInSliceOrder) {
  const fs::path dir = ZR_TestData::ScratchDir("scan");
  // Written in a shuffled z order, in two folders, with a second orientation mixed in.
  Write(dir / "x", "a", 6, [](int32_t k, ZR_DcmImage& i) { ZR_DicomSeries::Position(i, 0, 0, (k * 7) % 12); });
  // 12 + (k * 5) % 6 gives 12, 17, 16, 15, 14, 13, continuing the same axial series in a second
  // folder.
  Write(dir / "y", "a", 6, [](int32_t k, ZR_DcmImage& i) { ZR_DicomSeries::Position(i, 0, 0, 12 + (k * 5) % 6); });
  Write(dir / "y", "c", 10, [](int32_t k, ZR_DcmImage& i) {
    ZR_DicomSeries::Orientation(i, kCoronal);
    // 9 - k writes the coronal slices with y falling from 9 to 0.
    ZR_DicomSeries::Position(i, 0, 9 - k, 0);
  });
  const ZR_SeriesScanner::Listing listing = ScanOk(dir);
  ASSERT_EQ(listing.series.size(), 2u);
  for (const ZR_ScannedSeries& s : listing.series) {
    ASSERT_TRUE(s.loadable) << s.reason;
    ZR_DicomReader reader;
    std::vector<double> along;
    for (const std::string& f : s.Paths()) {
      ZR_DicomImageAttributes a;
      ASSERT_TRUE(reader.ReadImageAttributes(f, a)) << reader.LastError();
      // Only one coordinate varies within each volume (z for axial, y for coronal), so the sum
      // follows the slice's place along the stack.
      along.push_back(a.imagePosition[0] + a.imagePosition[1] + a.imagePosition[2]);
    }
    EXPECT_TRUE(std::is_sorted(along.begin(), along.end()));
    ZR_DicomVolume volume;
    // The reader loads the scanner's own path list, and its slice count must equal the number of
    // files listed.
    EXPECT_EQ(reader.ReadSeries(s.Paths(), volume), VR_OK) << reader.LastError();
    EXPECT_EQ(volume.m_nSliceCount, static_cast<int32_t>(s.files.size()));
  }
}

TEST(ZR_SeriesScanner, TheListingDoesNotDependOnTheThreadCount) {
  const fs::path dir = ZR_TestData::ScratchDir("scan");
  // Six groups in three folders. The UID index s % 4 makes groups 0 and 4 share a UID, and groups
  // 1 and 5 share one, with z positions kept 100 apart.
  for (int32_t s = 0; s < 6; ++s)
    Write(dir / ("f" + std::to_string(s % 3)), "s" + std::to_string(s), 10 + s, [s](int32_t k, ZR_DcmImage& i) {
      Series(i, "1.2.3.7." + std::to_string(s % 4), s % 4);
      ZR_DicomSeries::Position(i, 0, 0, k + 100 * s);
      // Group 5 is coronal, so the UID it shares with group 1 holds two orientations.
      if (s == 5) ZR_DicomSeries::Orientation(i, kCoronal);
    });
  // The text includes every path, so listing order and file order must match exactly across thread
  // counts.
  auto text = [](const ZR_SeriesScanner::Listing& l) {
    std::string t;
    for (const ZR_ScannedSeries& s : l.series) {
      t += s.seriesUid + " " + s.split + " " + s.reason + ":";
      for (const std::string& f : s.Paths()) t += " " + f;
      t += "\n";
    }
    return t;
  };
  // The single-thread scan is the reference the others must equal.
  const std::string one = text(ScanOk(dir, 1));
  EXPECT_EQ(text(ScanOk(dir, 4)), one);
  EXPECT_EQ(text(ScanOk(dir, 3)), one);
}

// Only the start of each file is read first: headers longer than that (private data, long
// texts) are read on, in either byte order, and a long header whose pixel data is cut
// short is still left out.
TEST(ZR_SeriesScanner, HeadersLongerThanTheFirstReadAreReadOn) {
  const fs::path dir = ZR_TestData::ScratchDir("scan");
  const std::vector<size_t> lengths = {0, 6000, 20000, 150000};
  for (size_t n = 0; n < lengths.size(); ++n) {
    const std::string comment(lengths[n], 'c');
    // Each comment length gets its own folder and series, with a description naming the length.
    Write(dir / std::to_string(n), "s", 10, [&](int32_t, ZR_DcmImage& i) {
      Series(i, "1.2.3.8." + std::to_string(n), static_cast<int32_t>(n + 1));
      i.Attributes().Add(0x0008, 0x103E, "long " + std::to_string(lengths[n]));
      if (!comment.empty()) i.Attributes().Add(0x0040, 0xA160, comment);
    });
  }
  ZR_DcmImage big = ZR_DicomFixtures::Image(ZR_DicomSeries::Flat(1));
  big.SetSeriesUID("1.2.3.8.9");
  // A 150000-character comment makes this header far longer than the first read.
  big.Attributes().Add(0x0040, 0xA160, std::string(150000, 'c'));
  for (const ZR_DcmImage::Syntax syntax : {ZR_DcmImage::Syntax::ExplicitLittle, ZR_DcmImage::Syntax::ExplicitBig}) {
    std::vector<uint8_t> bytes = big.Encode(syntax);
    // Dropping 4 bytes from the end leaves the pixel data short in both byte orders.
    bytes.resize(bytes.size() - 4);
    ZR_DicomFixtures::Save(dir / (syntax == ZR_DcmImage::Syntax::ExplicitBig ? "cut big.dcm" : "cut little.dcm"), bytes);
  }

  // Scans with two threads.
  const ZR_SeriesScanner::Listing listing = ScanOk(dir, 2);
  ASSERT_EQ(listing.series.size(), lengths.size());
  for (size_t n = 0; n < lengths.size(); ++n) {
    // Checks that series come back in the order of n, each found by its description.
    EXPECT_EQ(listing.series[n].seriesDescription, "long " + std::to_string(lengths[n]));
    EXPECT_EQ(listing.series[n].files.size(), 10u) << lengths[n];
    EXPECT_TRUE(listing.series[n].loadable) << listing.series[n].reason;
  }
  // Only the two cut files are skipped, each with a reason containing "cut short".
  ASSERT_EQ(listing.skipped.size(), 2u);
  for (const std::string& s : listing.skipped) EXPECT_NE(s.find("cut short"), std::string::npos) << s;
}

// Files that are not usable DICOM (or not there) are named and left out; the rest is listed; a
// link loop ends.
TEST(ZR_SeriesScanner, BadFilesAreLeftOutAndLinkLoopsEnd) {
  const fs::path dir = ZR_TestData::ScratchDir("scan");
  // Non-ASCII folder and file names.
  const fs::path odd = dir / "a folder é ü";
  Write(odd, "ß slice ", 10);
  ZR_TestData::WriteText(dir / "empty.dcm", "");
  ZR_TestData::WriteText(dir / "text.dcm", "this is not DICOM at all, only a text with a .dcm name\n");
  std::vector<uint8_t> whole = ZR_DicomFixtures::Load(odd / "ß slice 000.dcm");
  // 10 bytes off the end falls inside the pixel data; the resize to 200 below ends the file inside
  // the header.
  whole.resize(whole.size() - 10);  // inside the pixel data
  ZR_DicomFixtures::Save(dir / "cut in the pixels.dcm", whole);
  whole.resize(200);  // inside the header
  ZR_DicomFixtures::Save(dir / "cut in the header.dcm", whole);
  // odd / loop points back to dir and dir / again points to odd, so following links would go round
  // forever.
  fs::create_directory_symlink(dir, odd / "loop");
  fs::create_directory_symlink(odd, dir / "again");
  fs::create_symlink(dir / "nowhere", dir / "gone.dcm");  // a link to nothing

  const ZR_SeriesScanner::Listing listing = ScanOk(dir, 2);
  ASSERT_EQ(listing.series.size(), 1u);
  EXPECT_TRUE(listing.series[0].loadable) << listing.series[0].reason;
  EXPECT_EQ(listing.series[0].files.size(), 10u);  // the folder seen through the link is not counted twice
  std::set<std::string> skipped;
  // Each skipped entry starts with its path; cutting after ".dcm" drops the reason so the bare
  // paths can be compared.
  for (const std::string& s : listing.skipped) skipped.insert(s.substr(0, s.find(".dcm") + 4));
  const std::set<std::string> expected = {
      (dir / "cut in the header.dcm").string(), (dir / "cut in the pixels.dcm").string(),
      (dir / "empty.dcm").string(), (dir / "gone.dcm").string(), (dir / "text.dcm").string()};
  EXPECT_EQ(skipped, expected);
}

TEST(ZR_SeriesScanner, NamesFollowTheFilesCharacterSet) {
  const fs::path dir = ZR_TestData::ScratchDir("scan");
  Write(dir, "a", 10, [](int32_t, ZR_DcmImage& i) {
    // Character set ISO_IR 100, so the name is stored as Latin-1 bytes.
    i.Attributes().Add(0x0008, 0x0005, "ISO_IR 100");
    i.SetName("Müller^Jürgen");
  });
  const std::string bytes = ZR_TestData::ReadText(dir / "a000.dcm");
  ASSERT_NE(bytes.find("M\xFCller"), std::string::npos);  // written in Latin-1
  const ZR_SeriesScanner::Listing listing = ScanOk(dir);
  ASSERT_EQ(listing.series.size(), 1u);
  // The listing gives the name back in the same UTF-8 text it was set with.
  EXPECT_EQ(listing.series[0].patientName, "Müller^Jürgen");
}

TEST(ZR_SeriesScanner, AMissingPathIsRefusedWithItsReason) {
  ZR_SeriesScanner scanner;
  ZR_SeriesScanner::Listing listing;
  // A missing path yields VR_LD_INVALID_VOLUME, and the error text names the path.
  EXPECT_EQ(scanner.Scan("/nonexistent/scan/here", listing), VR_LD_INVALID_VOLUME);
  EXPECT_NE(scanner.LastError().find("/nonexistent/scan/here"), std::string::npos);
}

// The DICOMDIR variants of the test tree: those our parser reads name the same 31 files dcmdump
// lists as Referenced File IDs; a broken or empty one makes its folder be scanned, saying so.
TEST(ZR_SeriesScanner, DicomdirVariantsListTheirFilesOrScanTheFolder) {
  LMX_REQUIRE_DATA(tree, "series/dicomdir-tests");
  std::set<std::string> all;  // every file of the three patient folders
  for (const char* patient : {"77654033", "98892001", "98892003"})
    for (const auto& e : fs::recursive_directory_iterator(tree / patient))
      if (e.is_regular_file()) all.insert(e.path().string());
  // The three patient folders together hold 31 files.
  ASSERT_EQ(all.size(), 31u);
  auto listed = [](const ZR_SeriesScanner::Listing& l) {
    std::set<std::string> files;
    for (const ZR_ScannedSeries& s : l.series) for (const std::string& f : s.Paths()) files.insert(f);
    return files;
  };
  for (const char* name : {"DICOMDIR", "DICOMDIR-bigEnd", "DICOMDIR-implicit", "DICOMDIR-nopatient",
                           "DICOMDIR-reordered"}) {
    SCOPED_TRACE(name);
    const ZR_SeriesScanner::Listing l = ScanOk(tree / name);
    EXPECT_EQ(l.note, "");
    EXPECT_EQ(l.files, 31);
    EXPECT_TRUE(l.skipped.empty()) << l.skipped.front();
    std::set<std::string> files;
    // Paths are normalized before comparing, because paths built from DICOMDIR references need not
    // be spelled like the directory iterator's.
    for (const std::string& f : listed(l)) files.insert(fs::path(f).lexically_normal().string());
    EXPECT_EQ(files, all);
  }
  for (const char* name : {"DICOMDIR-nooffset", "DICOMDIR-empty.dcm"}) {
    SCOPED_TRACE(name);
    const ZR_SeriesScanner::Listing l = ScanOk(tree / name);
    EXPECT_NE(l.note.find(std::string(name) + ": not a usable DICOMDIR"), std::string::npos) << l.note;
    std::set<std::string> files;
    for (const std::string& f : listed(l)) files.insert(fs::path(f).lexically_normal().string());
    // includes rather than equality: scanning the folder instead may also list files outside the
    // three patient folders.
    EXPECT_TRUE(std::includes(files.begin(), files.end(), all.begin(), all.end()));
  }
}

// A DICOMDIR whose files are gone: each is named as missing, nothing else happens.
TEST(ZR_SeriesScanner, ADicomdirPointingToMissingFilesNamesThem) {
  LMX_REQUIRE_DATA(dicomdir, "series/dicomdir-tests/DICOMDIR");
  const fs::path dir = ZR_TestData::ScratchDir("scan");
  // Only the DICOMDIR is copied, so each of its 31 referenced files is missing.
  fs::copy_file(dicomdir, dir / "DICOMDIR");
  const ZR_SeriesScanner::Listing l = ScanOk(dir / "DICOMDIR");
  EXPECT_TRUE(l.series.empty());
  EXPECT_EQ(l.note, "");
  ASSERT_EQ(l.skipped.size(), 31u);
  EXPECT_NE(l.skipped.front().find("cannot open (No such file or directory)"), std::string::npos) << l.skipped.front();
}

// Progress comes in batches with the listing so far; stopping after the first batch returns
// what was read, marked cancelled, and the files are still named by folder and name.
TEST(ZR_SeriesScanner, ProgressListsWhatWasReadAndStoppingKeepsIt) {
  const fs::path dir = ZR_TestData::ScratchDir("scan");
  // 600 files, 300 per folder, each folder its own series.
  Write(dir / "one", "a", 300, [](int32_t, ZR_DcmImage& i) { Series(i, "1.2.3.1", 1); });
  Write(dir / "two", "b", 300, [](int32_t, ZR_DcmImage& i) { Series(i, "1.2.3.2", 2); });
  for (const bool stop : {false, true}) {
    ZR_SeriesScanner scanner;
    std::vector<std::pair<int32_t, int32_t>> calls;
    size_t seriesSeenFirst = 0;
    // The callback receives the partial listing, and returning false stops the scan.
    scanner.SetProgress(
        [&](int32_t done, int32_t total, const ZR_SeriesScanner::Listing* partial) {
          if (calls.empty() && partial) seriesSeenFirst = partial->series.size();
          calls.push_back({done, total});
          return !stop;
        },
        true);
    ZR_SeriesScanner::Listing listing;
    ASSERT_EQ(scanner.Scan(dir.string(), listing), VR_OK);
    ASSERT_FALSE(calls.empty());
    // The first call comes after 256 of the 600 files.
    EXPECT_EQ(calls.front(), (std::pair<int32_t, int32_t>{256, 600}));
    EXPECT_EQ(seriesSeenFirst, 1u);  // the first 256 files are all of series 1
    EXPECT_EQ(listing.cancelled, stop);
    if (stop) {
      // Stopping at the first call leaves one call, 256 files and only the first series.
      EXPECT_EQ(calls.size(), 1u);
      EXPECT_EQ(listing.files, 256);
      ASSERT_EQ(listing.series.size(), 1u);
      EXPECT_EQ(listing.series[0].files.size(), 256u);
    } else {
      EXPECT_EQ(calls.back(), (std::pair<int32_t, int32_t>{600, 600}));
      ASSERT_EQ(listing.series.size(), 2u);
      // Files are kept by folder and name, and Path(0) rebuilds the first full path.
      EXPECT_EQ(listing.series[1].folders, std::vector<std::string>{(dir / "two").string()});
      EXPECT_EQ(listing.series[1].Path(0), (dir / "two" / "b000.dcm").string());
    }
  }
}

// A folder that cannot be entered is named with the reason; the rest is listed.
TEST(ZR_SeriesScanner, AFolderThatCannotBeReadIsNamedAndTheRestListed) {
  // Root ignores permission bits, so the folder could still be read.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  const fs::path dir = ZR_TestData::ScratchDir("scan");
  Write(dir / "open", "a", 10);
  fs::create_directories(dir / "closed");
  fs::permissions(dir / "closed", fs::perms::none);
  const ZR_SeriesScanner::Listing listing = ScanOk(dir);
  // Permissions are restored right after the scan, before any assertion can end the test, so the
  // scratch folder can still be removed.
  fs::permissions(dir / "closed", fs::perms::owner_all);
  ASSERT_EQ(listing.series.size(), 1u);
  ASSERT_EQ(listing.skipped.size(), 1u);
  EXPECT_NE(listing.skipped[0].find((dir / "closed").string() + ": the folder cannot be read"), std::string::npos)
      << listing.skipped[0];
}
