#include "core/ZR_Log.h"

#include <cerrno>
#include <cinttypes>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::time_t (*g_clock)() = nullptr;

enum class Claim { Taken, Held, Failed };

// Opens `path` for writing without truncating it and takes the exclusive lock. Not inherited
// by started processes (an encoder left running would hold the name after we end).
Claim OpenLocked(const std::string& path, int* fd) {
  *fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (*fd < 0) return Claim::Failed;
  if (::flock(*fd, LOCK_EX | LOCK_NB) == 0) return Claim::Taken;
  const bool held = errno == EWOULDBLOCK;
  ::close(*fd);
  *fd = -1;
  return held ? Claim::Held : Claim::Failed;
}

// Copies what an ended program wrote into `older` (replaced); its log is lost only when the
// copy cannot be written, never half-written under the older name.
void KeepOlder(int fd, const std::string& older) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size == 0) return;
  const std::string partial = older + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (!out) return;
  char buffer[16384];
  bool good = ::lseek(fd, 0, SEEK_SET) == 0;
  for (ssize_t n; good && (n = ::read(fd, buffer, sizeof buffer)) != 0;)
    good = n > 0 && std::fwrite(buffer, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
  good = std::fclose(out) == 0 && good;
  if (!good || std::rename(partial.c_str(), older.c_str()) != 0) std::remove(partial.c_str());
}
}  // namespace

ZR_Log& ZR_Log::Instance() {
  static ZR_Log log;
  return log;
}

ZR_Log::~ZR_Log() { Close(); }

std::string ZR_Log::TaggedPath(const std::string& path, int64_t tag) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const size_t at = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
  return path.substr(0, at) + "." + std::to_string(tag) + path.substr(at);
}

bool ZR_Log::Open(const std::string& path) {
  Close();
  m_sPath.clear();
  int fd = -1;
  std::string name = path;
  switch (OpenLocked(path, &fd)) {
    case Claim::Taken:
      // The lock shows that whoever wrote this file has ended.
      KeepOlder(fd, TaggedPath(path, 1));
      if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return false;
      }
      break;
    case Claim::Held:
      // Another running program writes there. The process id is ours alone while we run.
      name = TaggedPath(path, static_cast<int64_t>(::getpid()));
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) return false;
      break;
    case Claim::Failed:
      return false;
  }
  m_pFile = ::fdopen(fd, "w");
  if (!m_pFile) {
    ::close(fd);
    return false;
  }
  m_sPath = name;
  return true;
}

void ZR_Log::Close() {
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
}

ZR_Log& ZR_Log::Write(std::string_view text) {
  if (m_pFile) std::fwrite(text.data(), 1, text.size(), m_pFile);
  return *this;
}

ZR_Log& ZR_Log::Write(int64_t number) {
  if (m_pFile) std::fprintf(m_pFile, "%" PRId64, number);
  return *this;
}

void ZR_Log::EndEntry() {
  if (!m_pFile) return;
  std::fputc('\n', m_pFile);
  std::fflush(m_pFile);
}

void ZR_Log::Entry(std::string_view text) { Instance().Write(text).EndEntry(); }

void ZR_Log::Entry(std::string_view text, int64_t number) {
  Instance().Write(text).Write(number).EndEntry();
}

void ZR_Log::Entry(std::string_view text, std::string_view value) {
  Instance().Write(text).Write(value).EndEntry();
}

std::string ZR_Log::FormatDate(std::time_t when) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  localtime_r(&when, &t);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s %s %2d %02d:%02d:%02d %04d", kDays[t.tm_wday % 7],
                kMonths[t.tm_mon % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                t.tm_year + 1900);
  return buffer;
}

std::time_t ZR_Log::Now() { return g_clock ? g_clock() : std::time(nullptr); }

void ZR_Log::SetClockForTesting(std::time_t (*clock)()) { g_clock = clock; }
