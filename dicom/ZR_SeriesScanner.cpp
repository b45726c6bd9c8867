#include "dicom/ZR_SeriesScanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <tuple>
#include <utility>

#include "core/ZR_Result.h"
#include "dicom/ZR_DcmError.h"
#include "dicom/ZR_DcmParser.h"
#include "dicom/ZR_FileDescriptor.h"
#include "dicom/ZR_DcmVr.h"
#include "dicom/ZR_DicomReader.h"
#include "dicom/ZR_ParallelSlices.h"
#include "dicom/ZR_VolumePreview.h"

namespace {
using Tag = uint32_t;

// The texts of a file that its whole series shares (more or less): kept once.
struct Texts {
  std::string sopClass, modality, imageType;
  std::string patientName, patientId, birthDate, studyUid, studyDate, studyDescription;
  std::string seriesUid, seriesNumber, seriesDescription;
  auto Key() const {
    return std::tie(seriesUid, sopClass, modality, imageType, patientName, patientId, birthDate, studyUid, studyDate,
                    studyDescription, seriesNumber, seriesDescription);
  }
  bool operator<(const Texts& o) const { return Key() < o.Key(); }
};

// One file that was read: what the grouping and the split need.
struct Header {
  const std::string* folder = nullptr;
  std::string name;
  const Texts* texts = nullptr;
  bool pixels = false;
  int32_t rows = 0, columns = 0, frames = 1, samples = 1, bitsAllocated = 0, bitsStored = 0;
  int32_t instanceNumber = 0;
  double thickness = 0;
  double spacing[2] = {0, 0}, position[3] = {0, 0, 0}, orientation[6] = {0, 0, 0, 0, 0, 0};
};

std::string PathOf(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool PathLess(const Header* a, const Header* b) {
  return *a->folder != *b->folder ? *a->folder < *b->folder : a->name < b->name;
}

// Texts and folders, each kept once for the whole scan; shared by the reading threads.
// Deques: what was handed out stays where it is.
class Pool {
 public:
  const Texts* Intern(Texts&& t) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_index.find(t);
    if (it != m_index.end()) return it->second;
    m_texts.push_back(std::move(t));
    m_index.emplace(m_texts.back(), &m_texts.back());
    return &m_texts.back();
  }
  const std::string* Folder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_folders.find(folder);
    if (it != m_folders.end()) return it->second;
    m_folderNames.push_back(folder);
    m_folders.emplace(folder, &m_folderNames.back());
    return &m_folderNames.back();
  }

 private:
  std::mutex m_mutex;
  std::deque<Texts> m_texts;
  std::map<Texts, const Texts*> m_index;
  std::deque<std::string> m_folderNames;
  std::map<std::string, const std::string*> m_folders;
};
constexpr Tag T(uint16_t g, uint16_t e) { return ZR_DcmDataSet::Tag(g, e); }

// The leading part read first: a CT or MR header is a few KiB, and reading (and allocating)
// more for every file costs more than the rare second read. A file whose header reaches past
// it is read again with twice as much, up to the whole file.
constexpr size_t kFirstRead = 8 * 1024;
constexpr const char* kDirectorySopClass = "1.2.840.10008.1.3.10";

// The preamble's "DICM", or a data set that opens with group 0002 or 0008 in either byte order.
constexpr size_t kLeading = 132;
bool LooksLikeDicom(const uint8_t* first, size_t size) {
  if (size >= kLeading && std::memcmp(first + 128, "DICM", 4) == 0) return true;
  if (size < 2) return false;
  const uint16_t little = static_cast<uint16_t>(first[0] | first[1] << 8);
  const uint16_t big = static_cast<uint16_t>(first[0] << 8 | first[1]);
  return little == 0x0002 || little == 0x0008 || big == 0x0008;
}

// The data set up to its pixel data; throws ZR_DcmError with a reason.
ZR_DcmParser::Result ReadHeader(const std::string& path, bool whole = false) {
  ZR_FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) throw ZR_DcmError(std::string("cannot open (") + std::strerror(errno) + ")");
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) throw ZR_DcmError("not a regular file");
  const size_t size = static_cast<size_t>(info.st_size);
  if (size == 0) throw ZR_DcmError("the file is empty");
  size_t want = whole ? size : std::min(size, kFirstRead);
  while (true) {
    std::shared_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[want]);
    if (!bytes) throw ZR_DcmError("not enough memory to read " + std::to_string(want) + " bytes");
    size_t done = 0;
    while (done < want) {
      const ssize_t n = ::pread(fd.Get(), bytes.get() + done, want - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw ZR_DcmError(std::string("cannot read (") + std::strerror(errno) + ")");
      if (n == 0) throw ZR_DcmError("the file became shorter while it was read");
      done += static_cast<size_t>(n);
    }
    uint8_t first[kLeading] = {};
    std::memcpy(first, bytes.get(), std::min(want, kLeading));
    try {
      ZR_DcmParser::Result r = ZR_DcmParser::Parse(std::move(bytes), want, !whole);
      if (r.pixelEnd > size)
        throw ZR_DcmError("cut short: its pixel data ends at byte " + std::to_string(r.pixelEnd) + " of " +
                          std::to_string(size));
      return r;
    } catch (const ZR_DcmError&) {
      // The whole file, or bytes that do not start as DICOM does (a big file of another kind
      // is not read to its end): the reason is the file's own.
      if (want == size) throw;
      if (!LooksLikeDicom(first, want))
        throw ZR_DcmError("not a DICOM file (it opens with neither a preamble nor a DICOM element)");
      want = std::min(size, want * 2);
    }
  }
}

std::string Text(const ZR_DcmDataSet& d, Tag tag) {
  const ZR_DcmDataSet::Element* e = d.Find(tag);
  return e ? d.TextOf(*e) : std::string();
}

// The numbers of a decimal or integer string (or of a binary US value).
std::vector<double> Numbers(const ZR_DcmDataSet& d, Tag tag) {
  std::vector<double> out;
  const ZR_DcmDataSet::Element* e = d.Find(tag);
  if (!e) return out;
  if (e->vr == ZR_DcmVr::US || e->vr == ZR_DcmVr::SS || e->vr == ZR_DcmVr::XS) {
    for (size_t i = 0; i + 1 < e->bytes.size(); i += 2) {
      const uint16_t v = static_cast<uint16_t>(e->bytes[i] | e->bytes[i + 1] << 8);
      out.push_back(e->vr == ZR_DcmVr::SS ? static_cast<int16_t>(v) : v);
    }
    return out;
  }
  const std::string text = d.TextOf(*e);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\\', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    char* stop = nullptr;
    const double v = std::strtod(part.c_str(), &stop);
    if (stop != part.c_str() && std::isfinite(v)) out.push_back(v);
    start = end + 1;
  }
  return out;
}

int32_t Integer(const ZR_DcmDataSet& d, Tag tag, int32_t fallback) {
  const std::vector<double> v = Numbers(d, tag);
  return v.empty() || std::fabs(v[0]) > 1e9 ? fallback : static_cast<int32_t>(v[0]);
}

// Reads one file's header into `h`; "" or why the file is left out.
std::string ReadOne(Header& h, Pool& pool) {
  // A CD's DICOMDIR lists every file of the CD: reading it whole for nothing would cost as
  // much memory as all the other headers together. Its name is fixed.
  std::string upper = h.name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper == "DICOMDIR") return "a DICOMDIR, not an image";
  try {
    const ZR_DcmParser::Result r = ReadHeader(PathOf(*h.folder, h.name));
    const ZR_DcmDataSet& d = r.data;
    Texts t;
    t.sopClass = Text(d, T(0x0008, 0x0016));
    if (t.sopClass.empty()) t.sopClass = Text(r.meta, T(0x0002, 0x0002));
    h.pixels = r.pixelData || d.Has(ZR_DcmDataSet::kPixelData);
    t.modality = Text(d, T(0x0008, 0x0060));
    t.imageType = Text(d, T(0x0008, 0x0008));
    t.patientName = Text(d, T(0x0010, 0x0010));
    t.patientId = Text(d, T(0x0010, 0x0020));
    t.birthDate = Text(d, T(0x0010, 0x0030));
    t.studyUid = Text(d, T(0x0020, 0x000D));
    t.studyDate = Text(d, T(0x0008, 0x0020));
    t.studyDescription = Text(d, T(0x0008, 0x1030));
    t.seriesUid = Text(d, T(0x0020, 0x000E));
    t.seriesNumber = Text(d, T(0x0020, 0x0011));
    t.seriesDescription = Text(d, T(0x0008, 0x103E));
    h.rows = Integer(d, T(0x0028, 0x0010), 0);
    h.columns = Integer(d, T(0x0028, 0x0011), 0);
    h.frames = std::max(1, Integer(d, T(0x0028, 0x0008), 1));
    h.samples = Integer(d, T(0x0028, 0x0002), 1);
    h.bitsAllocated = Integer(d, T(0x0028, 0x0100), 0);
    h.bitsStored = Integer(d, T(0x0028, 0x0101), 0);
    h.instanceNumber = Integer(d, T(0x0020, 0x0013), 0);
    const std::vector<double> thickness = Numbers(d, T(0x0018, 0x0050));
    if (!thickness.empty()) h.thickness = thickness[0];
    const std::vector<double> spacing = Numbers(d, T(0x0028, 0x0030));
    for (size_t i = 0; i < 2 && i < spacing.size(); ++i) h.spacing[i] = spacing[i];
    const std::vector<double> position = Numbers(d, T(0x0020, 0x0032));
    for (size_t i = 0; i < 3 && i < position.size(); ++i) h.position[i] = position[i];
    const std::vector<double> orientation = Numbers(d, T(0x0020, 0x0037));
    for (size_t i = 0; i < 6 && i < orientation.size(); ++i) h.orientation[i] = orientation[i];
    if (t.sopClass == kDirectorySopClass || d.Has(T(0x0004, 0x1220))) return "a DICOMDIR, not an image";
    if (t.seriesUid.empty() && !h.pixels) return "no series";
    h.texts = pool.Intern(std::move(t));
    return "";
  } catch (const ZR_DcmError& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return "not enough memory to read it";
  } catch (const std::exception& e) {
    return e.what();  // nothing may leave a worker thread
  }
}

// Every regular file under `folder`, symbolic links followed, each folder (by device and
// inode) entered once.
void Collect(const std::string& folder, std::set<std::pair<dev_t, ino_t>>& visited, Pool& pool,
             std::vector<Header>& files, std::vector<std::string>& problems) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    problems.push_back(folder + ": " + std::strerror(errno));
    return;
  }
  if (!visited.insert({info.st_dev, info.st_ino}).second) return;  // seen (a link loop)
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    problems.push_back(folder + ": the folder cannot be read (" + std::strerror(errno) + ")");
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  const std::string* kept = nullptr;
  for (std::string& name : names) {
    const std::string path = PathOf(folder, name);
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) {
      problems.push_back(path + ": " + std::strerror(errno));
      continue;
    }
    if (S_ISDIR(s.st_mode)) {
      Collect(path, visited, pool, files, problems);
    } else if (S_ISREG(s.st_mode)) {
      if (!kept) kept = pool.Folder(folder);
      Header h;
      h.folder = kept;
      h.name = std::move(name);
      files.push_back(std::move(h));
    }
  }
}

std::string Folder(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

// The files a DICOMDIR's records name (every record type: images, reports, ...), in record
// order. Throws ZR_DcmError when the file is no usable DICOMDIR.
std::vector<std::string> DirectoryFiles(const std::string& dicomdir) {
  const ZR_DcmParser::Result r = ReadHeader(dicomdir, true);
  const ZR_DcmDataSet::Element* records = r.data.Find(T(0x0004, 0x1220));
  if (!records) throw ZR_DcmError("no directory records");
  const std::string base = Folder(dicomdir);
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (const ZR_DcmDataSet& item : records->items) {
    std::string id = Text(item, T(0x0004, 0x1500));
    if (id.empty()) continue;
    // Components are separated by backslashes.
    std::replace(id.begin(), id.end(), '\\', '/');
    const std::string path = base + "/" + id;
    if (seen.insert(path).second) files.push_back(path);
  }
  if (files.empty()) throw ZR_DcmError("its records name no files");
  return files;
}

// --- grouping and splitting --------------------------------------------------------------

using Vec = std::array<double, 3>;
Vec Pos(const Header& h) { return {h.position[0], h.position[1], h.position[2]}; }
Vec Normal(const Header& h) {
  const double* o = h.orientation;
  return {o[1] * o[5] - o[2] * o[4], o[2] * o[3] - o[0] * o[5], o[0] * o[4] - o[1] * o[3]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool Differs(const double* a, const double* b, int count, double tolerance) {
  for (int i = 0; i < count; ++i)
    if (std::fabs(a[i] - b[i]) > tolerance) return true;
  return false;
}

using Part = std::vector<const Header*>;
struct Piece {
  Part images;
  std::vector<std::string> why;  // why it was split off
};

// Splits every piece into groups of `same` (each group compared with its first member); the
// groups keep the order of their first appearance. `name` says why, given the groups' heads.
template <typename Same, typename Name>
std::vector<Piece> SplitBy(std::vector<Piece> pieces, Same same, Name name) {
  std::vector<Piece> out;
  for (Piece& p : pieces) {
    std::vector<Part> groups;
    for (const Header* h : p.images) {
      auto it = std::find_if(groups.begin(), groups.end(), [&](const Part& g) { return same(*g.front(), *h); });
      if (it == groups.end()) groups.push_back({h});
      else it->push_back(h);
    }
    if (groups.size() == 1) {
      out.push_back(std::move(p));
      continue;
    }
    const std::string why = name(groups);
    for (Part& g : groups) {
      Piece piece{std::move(g), p.why};
      piece.why.push_back(why);
      out.push_back(std::move(piece));
    }
  }
  return out;
}

// Slices at one place more often than the reader allows become layers: the k-th image at each
// position (by instance number) goes to layer k.
std::vector<Piece> SplitCoinciding(std::vector<Piece> pieces) {
  std::vector<Piece> out;
  for (Piece& p : pieces) {
    Part sorted = p.images;
    const Vec n = Normal(*sorted.front());
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Header* a, const Header* b) {
      const double da = Dot(Pos(*a), n), db = Dot(Pos(*b), n);
      if (da != db) return da < db;
      return a->instanceNumber < b->instanceNumber;
    });
    std::vector<Part> places;
    for (const Header* h : sorted) {
      if (!places.empty()) {
        const Vec a = Pos(*places.back().front()), b = Pos(*h);
        const Vec d{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        if (std::sqrt(Dot(d, d)) <= ZR_DicomReader::kSamePosition) {
          places.back().push_back(h);
          continue;
        }
      }
      places.push_back({h});
    }
    const size_t coinciding = sorted.size() - places.size();
    if (coinciding <= static_cast<size_t>(ZR_DicomReader::kMaxCoinciding)) {
      out.push_back(std::move(p));
      continue;
    }
    size_t layers = 0;
    for (const Part& place : places) layers = std::max(layers, place.size());
    std::vector<Piece> made(layers);
    for (Part& place : places) {
      std::stable_sort(place.begin(), place.end(),
                       [](const Header* a, const Header* b) { return a->instanceNumber < b->instanceNumber; });
      for (size_t k = 0; k < place.size(); ++k) made[k].images.push_back(place[k]);
    }
    for (Piece& m : made) {
      m.why = p.why;
      m.why.push_back("coinciding positions");
      out.push_back(std::move(m));
    }
  }
  return out;
}

std::string Matrix(const Header& h) { return std::to_string(h.columns) + " × " + std::to_string(h.rows); }

bool IsLocalizer(const Header& h) {
  std::string type = h.texts->imageType;
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
  return type.find("LOCALIZER") != std::string::npos;
}

// Why the series reader would refuse the part, "" when it would take it.
std::string Refusal(const Part& part) {
  const Header& h = *part.front();
  const std::string& m = h.texts->modality;
  // Reports, presentation states, RT objects and waveforms, whatever they carry.
  if (m == "SR" || m == "PR" || m == "KO" || m.rfind("RT", 0) == 0 || m == "ECG" || m == "HD" || m == "AU")
    return "not an image (" + m + ")";
  if (!h.pixels) return "no pixel data";
  if (h.frames > 1) return part.size() == 1 ? "a single multi-frame file" : "multi-frame files";
  if (h.rows <= 0 || h.columns <= 0) return "Rows or Columns is missing";
  if (h.samples != 1) return "colour images";
  if (h.bitsStored <= 8) return "8-bit images cannot form a volume";
  if (h.bitsStored > 16 || h.bitsAllocated != 16) return "the pixels are not 16-bit grey values";
  if (part.size() < static_cast<size_t>(ZR_VolumePreview::kMinimumSubset))
    return "fewer than " + std::to_string(ZR_VolumePreview::kMinimumSubset) + " images";
  return "";
}

// The reader's order: ascending along the axis on which the first and last file lie furthest
// apart (the files first put along the stack's normal).
void SliceOrder(Part& part) {
  const Vec n = Normal(*part.front());
  auto byNormal = [&](const Header* a, const Header* b) {
    const double da = Dot(Pos(*a), n), db = Dot(Pos(*b), n);
    if (da != db) return da < db;
    if (a->instanceNumber != b->instanceNumber) return a->instanceNumber < b->instanceNumber;
    return PathLess(a, b);
  };
  std::sort(part.begin(), part.end(), byNormal);
  const Vec span{part.back()->position[0] - part.front()->position[0],
                 part.back()->position[1] - part.front()->position[1],
                 part.back()->position[2] - part.front()->position[2]};
  const double dx = std::fabs(span[0]), dy = std::fabs(span[1]), dz = std::fabs(span[2]);
  int axis = dx > dy ? 0 : 1;
  if (!(std::max(dx, dy) > dz)) axis = 2;
  std::stable_sort(part.begin(), part.end(),
                   [&](const Header* a, const Header* b) { return a->position[axis] < b->position[axis]; });
}

ZR_ScannedSeries Describe(Part part, const std::vector<std::string>& why) {
  ZR_ScannedSeries s;
  const Header& h = *part.front();
  const Texts& t = *h.texts;
  s.patientName = t.patientName;
  s.patientId = t.patientId;
  s.birthDate = t.birthDate;
  s.studyUid = t.studyUid;
  s.studyDate = t.studyDate;
  s.studyDescription = t.studyDescription;
  s.seriesUid = t.seriesUid;
  s.seriesNumber = t.seriesNumber;
  s.seriesDescription = t.seriesDescription;
  s.modality = t.modality;
  s.rows = h.rows;
  s.columns = h.columns;
  s.sliceThickness = h.thickness;
  for (size_t i = 0; i < why.size(); ++i) s.split += (i ? ", " : "") + why[i];
  s.reason = Refusal(part);
  s.loadable = s.reason.empty();
  if (s.loadable) SliceOrder(part);
  else
    std::sort(part.begin(), part.end(), [](const Header* a, const Header* b) {
      return a->instanceNumber != b->instanceNumber ? a->instanceNumber < b->instanceNumber : PathLess(a, b);
    });
  s.files.reserve(part.size());
  const std::string* last = nullptr;
  for (const Header* p : part) {
    if (p->folder != last) {
      auto it = std::find(s.folders.begin(), s.folders.end(), *p->folder);
      if (it == s.folders.end()) it = s.folders.insert(s.folders.end(), *p->folder);
      last = p->folder;
      s.files.push_back({static_cast<uint32_t>(it - s.folders.begin()), p->name});
    } else {
      s.files.push_back({s.files.back().folder, p->name});
    }
  }
  return s;
}

// The parts of one series (all files of one Series Instance UID).
void SplitSeries(const Part& all, std::vector<ZR_ScannedSeries>& out) {
  Part images, others, localizers;
  for (const Header* h : all) {
    if (!h->pixels) others.push_back(h);
    else if (IsLocalizer(*h)) localizers.push_back(h);
    else images.push_back(h);
  }
  std::vector<Piece> pieces;
  if (!images.empty()) pieces.push_back({images, {}});
  if (!localizers.empty() && !images.empty()) {
    pieces.back().why.push_back("localizer set apart");
    pieces.push_back({localizers, {"localizer"}});
  } else if (!localizers.empty()) {
    pieces.push_back({localizers, {}});
  }
  // Localizers keep their own piece; the rules below apply to every piece.
  pieces = SplitBy(std::move(pieces),
                   [](const Header& a, const Header& b) { return a.rows == b.rows && a.columns == b.columns; },
                   [](const std::vector<Part>& groups) {
                     std::string text = "matrix ";
                     for (size_t i = 0; i < groups.size(); ++i)
                       text += (i == 0 ? "" : i + 1 == groups.size() ? " and " : ", ") + Matrix(*groups[i].front());
                     return text;
                   });
  pieces = SplitBy(std::move(pieces),
                   [](const Header& a, const Header& b) {
                     return !Differs(a.orientation, b.orientation, 6, ZR_DicomReader::kOrientationTolerance);
                   },
                   [](const std::vector<Part>& groups) { return std::to_string(groups.size()) + " orientations"; });
  pieces = SplitBy(std::move(pieces),
                   [](const Header& a, const Header& b) {
                     return !Differs(a.spacing, b.spacing, 2, ZR_DicomReader::kSpacingTolerance);
                   },
                   [](const std::vector<Part>& groups) { return std::to_string(groups.size()) + " pixel spacings"; });
  pieces = SplitCoinciding(std::move(pieces));
  for (Piece& p : pieces) out.push_back(Describe(std::move(p.images), p.why));
  if (!others.empty()) {
    // Objects without pixels beside images of their series are set apart from them.
    std::vector<std::string> why;
    if (!images.empty() || !localizers.empty()) why.push_back("not an image");
    out.push_back(Describe(others, why));
  }
}

double SeriesNumber(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end == text.c_str() ? 1e18 : v;
}


// The series of the files read so far, in listing order.
void Group(const std::vector<Header>& headers, const std::vector<std::string>& errors, size_t count,
           ZR_SeriesScanner::Listing& listing) {
  listing.series.clear();
  std::map<std::string, Part> bySeries;
  for (size_t i = 0; i < count; ++i)
    if (errors[i].empty()) bySeries[headers[i].texts->seriesUid].push_back(&headers[i]);
  for (auto& [uid, part] : bySeries) SplitSeries(part, listing.series);
  auto order = [](const ZR_ScannedSeries& a, const ZR_ScannedSeries& b) {
    if (a.patientName != b.patientName) return a.patientName < b.patientName;
    if (a.patientId != b.patientId) return a.patientId < b.patientId;
    if (a.studyDate != b.studyDate) return a.studyDate < b.studyDate;
    if (a.studyUid != b.studyUid) return a.studyUid < b.studyUid;
    const double na = SeriesNumber(a.seriesNumber), nb = SeriesNumber(b.seriesNumber);
    if (na != nb) return na < nb;
    return a.seriesUid < b.seriesUid;
  };
  // Stable: the parts of one series keep the order they were split in.
  std::stable_sort(listing.series.begin(), listing.series.end(), order);
}
}  // namespace

int32_t ZR_SeriesScanner::Scan(const std::string& path, Listing& listing) {
  listing = Listing{};
  m_sLastError.clear();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    m_sLastError = path + ": " + std::strerror(errno);
    return VR_LD_INVALID_VOLUME;
  }
  Pool pool;
  std::vector<Header> headers;
  std::string folder = path;
  bool scanFolder = S_ISDIR(info.st_mode);
  if (!scanFolder) {
    if (!S_ISREG(info.st_mode)) {
      m_sLastError = path + ": neither a folder nor a file";
      return VR_LD_INVALID_VOLUME;
    }
    try {
      for (const std::string& file : DirectoryFiles(path)) {
        Header h;
        const size_t slash = file.rfind('/');
        h.folder = pool.Folder(file.substr(0, slash));
        h.name = file.substr(slash + 1);
        headers.push_back(std::move(h));
      }
    } catch (const ZR_DcmError& e) {
      headers.clear();
      folder = Folder(path);
      listing.note = path + ": not a usable DICOMDIR (" + e.what() + "); its folder " + folder + " was scanned instead";
      scanFolder = true;
    } catch (const std::bad_alloc&) {
      m_sLastError = path + ": not enough memory to read it";
      return VR_NO_MEMORY;
    }
  }
  if (scanFolder) {
    std::set<std::pair<dev_t, ino_t>> visited;
    std::vector<std::string> problems;
    Collect(folder, visited, pool, headers, problems);
    listing.skipped = std::move(problems);
  }

  // In batches, so that progress and cancel are heard while a big tree is read; each batch
  // is spread over the threads.
  const size_t total = headers.size();
  const size_t batch = m_progress ? 256 : std::max<size_t>(total, 1);
  std::vector<std::string> errors(total);
  size_t done = 0;
  while (done < total) {
    const size_t end = std::min(total, done + batch);
    ZR_ParallelSlices::ForEach(end - done, m_nThreads,
                               [&](size_t i, size_t) { errors[done + i] = ReadOne(headers[done + i], pool); });
    done = end;
    if (!m_progress) continue;
    if (m_bPartial) Group(headers, errors, done, listing);
    if (!m_progress(static_cast<int32_t>(done), static_cast<int32_t>(total), m_bPartial ? &listing : nullptr) &&
        done < total) {
      listing.cancelled = true;
      break;
    }
  }
  listing.files = static_cast<int32_t>(done);
  for (size_t i = 0; i < done; ++i)
    if (!errors[i].empty()) listing.skipped.push_back(PathOf(*headers[i].folder, headers[i].name) + ": " + errors[i]);
  Group(headers, errors, done, listing);
  return VR_OK;
}
