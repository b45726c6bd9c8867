#include "output/ZR_SeriesFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <set>
#include <system_error>

#include "core/ZR_Series.h"
#include "dicom/ZR_DcmError.h"
#include "dicom/ZR_DcmImage.h"
#include "dicom/ZR_DcmImages.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_WinSeries.h"

namespace fs = std::filesystem;

namespace {
// The question names at most this many files; more are shown as the first and the last.
constexpr size_t kNamesShown = 4;

struct Numbered {
  std::string path;
  std::string digits;
};

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

fs::path FolderOf(const std::string& baseName) {
  const fs::path base(baseName);
  return base.has_parent_path() ? base.parent_path() : fs::path(".");
}

// The regular files named like a series under the base name: the prefix, digits, the extension.
std::vector<Numbered> Numbering(const std::string& baseName, const std::string& extension) {
  std::vector<Numbered> found;
  const fs::path folder = FolderOf(baseName);
  const std::string prefix = fs::path(baseName).filename().string();
  std::error_code error;
  if (!fs::is_directory(folder, error)) return found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + extension.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
      continue;
    const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
    std::error_code ignored;
    if (IsDigits(number) && it->is_regular_file(ignored) && !it->is_symlink(ignored))
      found.push_back({(folder / name).string(), number});
  }
  return found;
}

std::string Key(const std::string& file) {
  std::error_code ignored;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(file, ignored), ignored);
  return canonical.empty() ? file : canonical.string();
}

// A secondary capture the image writer stamped: its class, its manufacturer, and a series
// number above those of an acquisition.
bool IsOurDicom(const std::string& file) {
  try {
    ZR_DcmImages images;
    images.ReadFile(file);
    ZR_DcmImage* image = images.Item(1);
    if (!image || image->SOPClass() != ZR_ImageWriter::kSecondaryCapture) return false;
    ZR_DcmElements attributes = image->Attributes();
    const ZR_DcmAttribute manufacturer = attributes.Item(0x0008, 0x0070);
    const ZR_DcmAttribute number = attributes.Item(0x0020, 0x0011);
    return manufacturer.Exists() && manufacturer.Value().AsText() == ZR_ImageWriter::kManufacturer &&
           number.Exists() && number.Value().AsNumber() > ZR_WinSeries::kSeriesNumberBase;
  } catch (const ZR_DcmError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A JPEG or BMP picture by its first bytes (a DICOM file starts with its preamble or its
// first element, never with these).
bool IsPicture(const std::string& file, int32_t mode) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[3] = {0, 0, 0};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (in.gcount() < static_cast<std::streamsize>(sizeof head)) return false;
  if (mode == ZR_ImageWriter::kJpeg) return head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
  return head[0] == 'B' && head[1] == 'M';
}

// Pictures carry no mark of the writer: a set is ours only when its numbers of one width are
// exactly those the writer gives a series of that many (0 .. n-1, n having that many digits)
// and each is a picture of the mode's kind.
std::vector<std::string> OurPictures(const std::vector<Numbered>& files, int32_t mode) {
  std::map<size_t, std::vector<const Numbered*>> byWidth;
  for (const Numbered& f : files) byWidth[f.digits.size()].push_back(&f);
  std::vector<std::string> ours;
  for (const auto& [width, group] : byWidth) {
    const size_t n = group.size();
    if (std::to_string(n).size() != width) continue;
    std::set<size_t> numbers;
    bool pictures = true;
    for (const Numbered* f : group) {
      numbers.insert(std::stoul(f->digits));
      pictures = pictures && IsPicture(f->path, mode);
    }
    if (!pictures || numbers.size() != n || *numbers.rbegin() != n - 1) continue;
    for (const Numbered* f : group) ours.push_back(f->path);
  }
  return ours;
}

std::string RandomToken() {
  std::random_device device;
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
  return text;
}

void RemoveAll(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
}

// Every file whose name starts with `start` in `folder`: what a writer that failed may have
// left without naming it.
void RemoveStartingWith(const fs::path& folder, const std::string& start) {
  std::error_code error;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().filename().string().rfind(start, 0) == 0) found.push_back(it->path());
  for (const fs::path& file : found) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
}
}  // namespace

std::vector<std::string> ZR_SeriesFiles::Earlier(const std::string& baseName, int32_t mode,
                                                 const std::vector<std::string>& study) {
  if (!ZR_ImageWriter::IsValidMode(mode)) return {};
  std::vector<Numbered> files = Numbering(baseName, ZR_ImageWriter::Extension(mode));
  if (files.empty()) return {};
  std::set<std::string> own;
  for (const std::string& file : study) own.insert(Key(file));
  std::erase_if(files, [&](const Numbered& f) { return own.count(Key(f.path)) > 0; });
  std::sort(files.begin(), files.end(), [](const Numbered& a, const Numbered& b) {
    return a.digits.size() != b.digits.size() ? a.digits.size() < b.digits.size() : a.digits < b.digits;
  });
  if (mode == ZR_ImageWriter::kJpeg || mode == ZR_ImageWriter::kBmp) return OurPictures(files, mode);
  std::vector<std::string> ours;
  for (const Numbered& f : files)
    if (IsOurDicom(f.path)) ours.push_back(f.path);
  return ours;
}

std::string ZR_SeriesFiles::Question(const std::vector<std::string>& earlier, const std::string& baseName) {
  const std::string shown = fs::path(baseName).filename().string();
  std::string names;
  if (earlier.size() == 1) {
    names = "1 file, " + fs::path(earlier[0]).filename().string();
  } else {
    names = std::to_string(earlier.size()) + " files (";
    if (earlier.size() <= kNamesShown) {
      for (size_t i = 0; i < earlier.size(); ++i) names += (i ? ", " : "") + fs::path(earlier[i]).filename().string();
    } else {
      names += fs::path(earlier.front()).filename().string() + " to " + fs::path(earlier.back()).filename().string();
    }
    names += ")";
  }
  return "An earlier series \"" + shown + "\" saved by Lumetra is in this folder: " + names +
         ".\nReplace it with this series? Its files are replaced or deleted; no other file is touched.";
}

std::string ZR_SeriesFiles::BaseName(const std::string& typed, int32_t mode) {
  const std::string extension = ZR_ImageWriter::Extension(mode);
  if (extension.empty() || typed.size() <= extension.size() ||
      typed.compare(typed.size() - extension.size(), extension.size(), extension) != 0)
    return typed;
  return typed.substr(0, typed.size() - extension.size());
}

bool ZR_SeriesFiles::Replace(ZR_Series& writer, const std::string& baseName, int32_t mode,
                             const std::vector<std::string>& earlier, std::vector<std::string>* written,
                             std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!ZR_ImageWriter::IsValidMode(mode)) return fail("no such write mode");
  const int32_t count = writer.ImageCount();
  if (count == 0) return true;  // nothing captured: nothing written, nothing replaced
  const fs::path folder = FolderOf(baseName);
  std::set<std::string> replaceable;
  for (const std::string& file : earlier) replaceable.insert(fs::path(file).filename().string());

  // A name of the new series taken by a file that is not of the earlier series: refused
  // before anything is written.
  std::vector<std::string> finals;
  for (int32_t i = 0; i < count; ++i) {
    finals.push_back(ZR_WinSeries::FileName(baseName, mode, i, count));
    std::error_code ignored;
    const fs::path name = fs::path(finals.back()).filename();
    if (fs::exists(fs::symlink_status(finals.back(), ignored)) && replaceable.count(name.string()) == 0)
      return fail(name.string() + " is in this folder and is no file of an earlier series \"" +
                  fs::path(baseName).filename().string() + "\"; it is left as it is. Please choose another name.");
  }

  // The whole series under temporary names beside its place.
  const std::string start = ".lmx-" + RandomToken() + "-";
  const std::string fresh = start + "new-";
  const std::string temporaryBase = (folder / (fresh + fs::path(baseName).filename().string())).string();
  std::vector<std::string> made;
  std::string why;
  const bool complete = writer.WriteSeries(temporaryBase, mode, &made, &why);
  bool named = complete && made.size() == finals.size();
  for (size_t i = 0; named && i < made.size(); ++i)
    named = made[i] == ZR_WinSeries::FileName(temporaryBase, mode, static_cast<int32_t>(i), count);
  if (!named) {
    RemoveAll(made);
    RemoveStartingWith(folder, fresh);
    if (complete) why = "the series writer wrote " + std::to_string(made.size()) + " of " + std::to_string(count) + " files";
    if (why.empty()) why = "the series could not be written";
    // The user knows the files by the names they were to have.
    for (size_t at = why.find(temporaryBase); at != std::string::npos; at = why.find(temporaryBase, at + baseName.size()))
      why.replace(at, temporaryBase.size(), baseName);
    return fail(why);
  }

  // The earlier files go aside, so that they can come back if the new ones cannot be put in place.
  std::vector<std::pair<std::string, std::string>> aside;  // from, to
  auto restore = [&] {
    for (const auto& [from, to] : aside) {
      std::error_code ignored;
      fs::rename(to, from, ignored);
    }
  };
  for (const std::string& file : earlier) {
    std::error_code gone;
    if (!fs::exists(fs::symlink_status(file, gone))) continue;  // removed since it was found
    const std::string to = (folder / (start + "old-" + fs::path(file).filename().string())).string();
    std::error_code moved;
    fs::rename(file, to, moved);
    if (moved) {
      restore();
      RemoveAll(made);
      RemoveStartingWith(folder, fresh);
      return fail("the earlier file " + file + " could not be replaced: " + moved.message());
    }
    aside.emplace_back(file, to);
  }
  for (size_t i = 0; i < made.size(); ++i) {
    std::error_code placed;
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(finals[i], ignored)))
      placed = std::make_error_code(std::errc::file_exists);
    else
      fs::rename(made[i], finals[i], placed);
    if (placed) {
      RemoveAll(std::vector<std::string>(finals.begin(), finals.begin() + static_cast<std::ptrdiff_t>(i)));
      RemoveAll(made);
      restore();
      RemoveStartingWith(folder, fresh);
      return fail(finals[i] + ": " + placed.message());
    }
  }
  for (const auto& [from, to] : aside) {
    std::error_code ignored;
    fs::remove(to, ignored);
  }
  if (written) written->insert(written->end(), finals.begin(), finals.end());
  return true;
}
