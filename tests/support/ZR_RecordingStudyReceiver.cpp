/*
 * Logs receiver starts and stops with their settings. It acts as a started receiver unless
 * `refuse` holds an error.
 */
#include "tests/support/ZR_RecordingStudyReceiver.h"

#include "tests/support/ZR_RecordingVisGui.h"

bool ZR_RecordingStudyReceiver::Start(const Config& c, std::string& error) {
  std::string callers;
  // Joins the allowed callers with single spaces: {"A","B"} gives "A B".
  for (const std::string& a : c.allowedCallers) callers += (callers.empty() ? "" : " ") + a;
  calls.push_back(ZR_Call("Start", c.aeTitle, c.listenAddress, static_cast<int32_t>(c.port), callers));
  config = c;
  running = refuse.empty();
  error = refuse;
  return running;
}

void ZR_RecordingStudyReceiver::Stop() {
  calls.push_back(ZR_Call("Stop"));
  running = false;
}
