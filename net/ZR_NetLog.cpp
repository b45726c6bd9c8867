/*
 * Funnels network threads' log entries through one static mutex into the process log, and sets
 * DCMTK's own log level between information and errors.
 */
#include "net/ZR_NetLog.h"

#include <mutex>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/oflog/oflog.h"

#include "core/ZR_Log.h"

void ZR_NetLog::Entry(const std::string& text) {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  ZR_Log::Entry(text);
}

void ZR_NetLog::QuietToolkit(bool verbose) {
  OFLog::configure(verbose ? OFLogger::INFO_LOG_LEVEL : OFLogger::ERROR_LOG_LEVEL);
}
