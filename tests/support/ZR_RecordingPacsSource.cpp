/*
 * Logs PACS-source calls through ZR_Call and remembers the node and query last given. A test
 * drives Poll by filling `matches` and raising `matchesChanged`. Each Start resets `state` to a
 * fresh running task of its kind.
 */
#include "tests/support/ZR_RecordingPacsSource.h"

#include <algorithm>

#include "tests/support/ZR_RecordingVisGui.h"

bool ZR_RecordingPacsSource::Has(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void ZR_RecordingPacsSource::SetLocal(const Local& l) {
  calls.push_back(ZR_Call("SetLocal", l.aeTitle, l.storeRoot, static_cast<int32_t>(l.movePort)));
  local = l;
}

void ZR_RecordingPacsSource::StartQuery(const Node& node, const Query& query) {
  calls.push_back(ZR_Call("StartQuery", node.aeTitle, query.studyUid));
  lastNode = node;
  lastQuery = query;
  // Resetting to a default State drops any cancelled flag left by an earlier task before this
  // query is marked running.
  state = State{};
  state.task = Task::Query;
  state.running = true;
}

void ZR_RecordingPacsSource::StartRetrieve(const Node& node, const std::string& studyUid,
                                           const std::string& seriesUid) {
  calls.push_back(ZR_Call("StartRetrieve", node.aeTitle, studyUid, seriesUid));
  lastNode = node;
  state = State{};
  state.task = Task::Retrieve;
  state.running = true;
}

bool ZR_RecordingPacsSource::Poll(std::vector<Match>& out, State& outState) {
  outState = state;
  // `state` is copied out on every Poll, but the matches only once per raise of `matchesChanged`.
  // Later polls return false and leave `out` untouched.
  if (!matchesChanged) return false;
  matchesChanged = false;
  out = matches;
  return true;
}

void ZR_RecordingPacsSource::Cancel() {
  calls.push_back(ZR_Call("Cancel"));
  // Only a running task becomes cancelled, so a second Cancel leaves `cancelled` as it was.
  if (state.running) state.cancelled = true;
  state.running = false;
}
