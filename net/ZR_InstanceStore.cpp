/*
 * Files received instances into a study/series/instance folder tree under a root. Prepare must run
 * first to create the root and its incoming folder and to remove temporary files of processes that
 * no longer run. TemporaryPath names a file there beginning with the process id; the caller writes
 * it, then Commit parses it with DCMTK, checks it against the request's UIDs and validates each
 * UID used as a path component. Commit places the file under the final name by an exclusive link,
 * compares with an existing file's data set to keep duplicates once, and numbers variants that
 * differ.
 */
#include "net/ZR_InstanceStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcdeftag.h"
#include "dcmtk/dcmdata/dcfilefo.h"
#include "dcmtk/dcmdata/dcxfer.h"

#include "net/ZR_NetLog.h"

namespace {
// Starts with a dot, which ValidUid never allows, so no study folder can take this name.
constexpr const char* kIncoming = ".incoming";
constexpr const char* kPartSuffix = ".part";
// A sender that keeps sending different data under one instance UID gets this many copies kept.
constexpr int kMaxVariants = 100;

// An existing entry counts as success, so repeated calls are harmless.
bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

// Sizes the buffer from the end offset; false when the file cannot be opened, sized or fully read.
bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(bytes.data(), size));
}

// Where the data set starts: after the preamble, "DICM" and the meta elements (group 0002,
// always explicit VR little endian). The meta header names the sender and differs between
// senders of the same instance, so duplicates are judged by what follows it.
size_t DataSetOffset(const std::string& b) {
  // 128 preamble bytes and "DICM"; without that marker the offset is 0 and the whole file is
  // compared.
  size_t at = 132;
  if (b.size() < at || b.compare(128, 4, "DICM") != 0) return 0;
  while (at + 8 <= b.size()) {
    const auto u8 = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
    const uint16_t group = static_cast<uint16_t>(u8(at) | u8(at + 1) << 8);
    if (group != 0x0002) break;
    const std::string vr = b.substr(at + 4, 2);
    // These VRs use a 12-byte element header with a 4-byte length; all others use 8 bytes and a
    // 2-byte length.
    const bool longForm = vr == "OB" || vr == "OW" || vr == "OF" || vr == "SQ" || vr == "UT" || vr == "UN" ||
                          vr == "OD" || vr == "OL" || vr == "UC" || vr == "UR" || vr == "OV" || vr == "SV" ||
                          vr == "UV";
    if (longForm) {
      // A truncated long element ends the scan at the file's end, leaving no data set to compare.
      if (at + 12 > b.size()) return b.size();
      const uint32_t length = u8(at + 8) | u8(at + 9) << 8 | u8(at + 10) << 16 | uint32_t{u8(at + 11)} << 24;
      if (length > b.size() - at - 12) return b.size();
      at += 12 + length;
    } else {
      const uint16_t length = static_cast<uint16_t>(u8(at + 6) | u8(at + 7) << 8);
      at += 8 + length;
    }
  }
  // A short-form length can point past the end, so the offset is capped at the size.
  return std::min(at, b.size());
}

bool SameDataSet(const std::string& a, const std::string& b) {
  std::string x, y;
  if (!ReadWhole(a, x) || !ReadWhole(b, y)) return false;
  const size_t ox = DataSetOffset(x), oy = DataSetOffset(y);
  // A file that cannot be read counts as different, so it becomes a new variant rather than a
  // duplicate.
  return x.size() - ox == y.size() - oy && x.compare(ox, std::string::npos, y, oy, std::string::npos) == 0;
}

// Gives `temporary` the name `final` unless that exists. A hard link fails on an existing name
// where a rename would replace it; where links are not supported, an exclusive create reserves
// the name first. Returns 0 or the errno.
int PlaceExclusively(const std::string& temporary, const std::string& final) {
  // The link leaves the temporary name behind, which is dropped once the final name exists.
  if (::link(temporary.c_str(), final.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return 0;
  }
  const int linkError = errno;
  // Only errors meaning links are unavailable fall back; EEXIST and the rest go back to the caller
  // as they are.
  if (linkError != EPERM && linkError != ENOTSUP && linkError != EXDEV && linkError != EMLINK) return linkError;
  // O_EXCL fails with EEXIST on an existing name, so the rename below only ever replaces this
  // empty placeholder.
  const int fd = ::open(final.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  ::close(fd);
  if (::rename(temporary.c_str(), final.c_str()) != 0) {
    const int e = errno;
    ::unlink(final.c_str());
    return e;
  }
  return 0;
}

// A null string from the toolkit becomes empty.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
}  // namespace

ZR_InstanceStore::ZR_InstanceStore(std::string root) : m_sRoot(std::move(root)) {
  while (m_sRoot.size() > 1 && m_sRoot.back() == '/') m_sRoot.pop_back();
}

std::string ZR_InstanceStore::DefaultRoot() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  // A relative XDG_DATA_HOME is ignored, as the XDG rules require an absolute path.
  if (data && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  return base + "/Lumetra/store";
}

bool ZR_InstanceStore::ValidUid(const std::string& uid) {
  // Examples: "1.2.840" passes, "1..2" fails on an empty component, "1.02" on a leading zero,
  // while "0" alone passes.
  if (uid.empty() || uid.size() > 64) return false;
  size_t start = 0;
  while (true) {
    const size_t dot = uid.find('.', start);
    const size_t end = dot == std::string::npos ? uid.size() : dot;
    if (end == start) return false;
    for (size_t i = start; i < end; ++i)
      if (uid[i] < '0' || uid[i] > '9') return false;
    if (end - start > 1 && uid[start] == '0') return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

bool ZR_InstanceStore::Prepare(std::string& error) {
  // Each level of the root, so that a fresh home gets its ~/.local/share/Lumetra.
  for (size_t slash = m_sRoot.find('/', 1); slash != std::string::npos; slash = m_sRoot.find('/', slash + 1))
    MakeFolder(m_sRoot.substr(0, slash));
  const std::string incoming = m_sRoot + "/" + kIncoming;
  if (!MakeFolder(m_sRoot) || !MakeFolder(incoming)) {
    error = "cannot create the store folder " + incoming + ": " + std::strerror(errno);
    return false;
  }
  if (::access(incoming.c_str(), W_OK) != 0) {
    error = "cannot write to the store folder " + incoming + ": " + std::strerror(errno);
    return false;
  }
  // Temporary files are named after the process that writes them; one whose process is gone
  // was cut off by a crash and is removed.
  if (DIR* dir = ::opendir(incoming.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // Only names containing the part suffix are considered, so committed files and "." or ".."
      // are left alone.
      if (name.size() <= std::strlen(kPartSuffix) || name.find(kPartSuffix) == std::string::npos) continue;
      // strtol reads the leading pid; signal 0 only probes, and only ESRCH counts as gone, so a
      // running process of another user keeps its file.
      const long pid = std::strtol(name.c_str(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        ::unlink((incoming + "/" + name).c_str());
    }
    ::closedir(dir);
  }
  return true;
}

std::string ZR_InstanceStore::TemporaryPath() {
  // The atomic counter keeps names distinct across threads; the salt differs between runs that
  // reuse a pid.
  static std::atomic<uint64_t> counter{0};
  static const uint64_t salt = std::random_device{}();
  return m_sRoot + "/" + kIncoming + "/" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(salt % 1000000) + kPartSuffix;
}

ZR_InstanceStore::Outcome ZR_InstanceStore::Commit(const std::string& temporary, const std::string& sopClass,
                                                   const std::string& sopInstance) {
  Outcome out;
  // Every refusal removes the temporary file before answering, as the header promises.
  const auto refuse = [&](uint16_t status, std::string message) {
    ::unlink(temporary.c_str());
    out.status = status;
    out.message = std::move(message);
    return out;
  };

  // The whole file is parsed (element lengths against the file's size, so a truncated data set
  // is found) without loading the large values.
  DcmFileFormat file;
  // Values longer than 4096 bytes are not loaded into memory.
  const OFCondition read = file.loadFile(temporary.c_str(), EXS_Unknown, EGL_noChange, 4096, ERM_autoDetect);
  if (read.bad()) return refuse(kCannotUnderstand, std::string("the data set cannot be read: ") + read.text());
  DcmDataset* data = file.getDataset();
  const char* text = nullptr;
  std::string instance, klass, study, series;
  // A missing element leaves its UID empty, which then fails the match or ValidUid.
  if (data->findAndGetString(DCM_SOPInstanceUID, text).good()) instance = Text(text);
  if (data->findAndGetString(DCM_SOPClassUID, text).good()) klass = Text(text);
  if (data->findAndGetString(DCM_StudyInstanceUID, text).good()) study = Text(text);
  if (data->findAndGetString(DCM_SeriesInstanceUID, text).good()) series = Text(text);
  if (!data->tagExists(DCM_PixelData))
    return refuse(kCannotUnderstand, "the image has no pixel data");
  if (instance != sopInstance || klass != sopClass)
    return refuse(kDoesNotMatchClass, "the data set's SOP class or instance UID differs from the request's");
  // The study and series UIDs become folder names below, so they are checked before any path is
  // built.
  for (const auto& [name, uid] : {std::pair<const char*, const std::string&>{"SOP instance", instance},
                                  {"study instance", study},
                                  {"series instance", series}}) {
    if (!ValidUid(uid)) return refuse(kCannotUnderstand, std::string("the ") + name + " UID '" + uid.substr(0, 80) +
                                                             "' is not a valid UID");
  }

  const std::string studyDir = m_sRoot + "/" + study, seriesDir = studyDir + "/" + series;
  if (!MakeFolder(studyDir) || !MakeFolder(seriesDir))
    return refuse(kOutOfResources, "cannot create " + seriesDir + ": " + std::strerror(errno));

  // Variant 1 takes the plain name and later ones append _2, _3 and so on; each taken name is
  // compared before the next is tried.
  for (int variant = 1; variant <= kMaxVariants; ++variant) {
    const std::string final =
        seriesDir + "/" + instance + (variant == 1 ? std::string() : "_" + std::to_string(variant)) + ".dcm";
    const int error = PlaceExclusively(temporary, final);
    if (error == 0) {
      out.path = final;
      if (variant > 1) {
        out.message = "instance " + instance + " arrived again with different data: kept beside as " + final;
        ZR_NetLog::Entry("Receiver: " + out.message);
      }
      return out;
    }
    // Only an existing name leads to the next variant; any other error ends the commit.
    if (error != EEXIST) return refuse(kOutOfResources, "cannot store " + final + ": " + std::strerror(error));
    if (SameDataSet(temporary, final)) {
      ::unlink(temporary.c_str());
      out.path = final;
      out.duplicate = true;
      out.message = "instance " + instance + " arrived again with the same data: kept once";
      return out;
    }
  }
  // All names are taken by differing data sets.
  return refuse(kOutOfResources, "instance " + instance + " arrived too often with different data");
}
