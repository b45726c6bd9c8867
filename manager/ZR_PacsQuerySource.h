#pragma once
// The study browser's "Network" source: queries and retrievals with the PACS client, each on
// a thread of its own, what came back kept under a lock for the window to poll.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZR_PacsSource.h"

class ZR_PacsQuerySource : public ZR_PacsSource {
 public:
  ZR_PacsQuerySource() = default;
  ~ZR_PacsQuerySource() override;  // cancels the task and waits for its thread

  void SetLocal(const Local& local) override;
  std::string StoreRoot() const override;
  void StartQuery(const Node& node, const Query& query) override;
  void StartRetrieve(const Node& node, const std::string& studyUid, const std::string& seriesUid) override;
  bool Poll(std::vector<Match>& matches, State& state) override;
  void Cancel() override;

  // The C-FIND keys of a query (study level, or series level with its study UID).
  static std::vector<std::pair<std::string, std::string>> Keys(const Query& query);

 private:
  void Stop();
  // What a task works on: a copy, so the window may change its own meanwhile.
  struct Job {
    Node node;
    Query query;
    std::string seriesUid;
    Local local;
  };
  void Begin(Task task, void (ZR_PacsQuerySource::*run)(const Job&), Job job);
  void RunQuery(const Job& job);
  void RunRetrieve(const Job& job);
  void Finish(const std::string& error);

  Local m_oLocal;  // the window's thread only; a task takes a copy
  std::thread m_thread;
  std::atomic<bool> m_bCancel{false};
  std::mutex m_mutex;  // guards the three below, written by the task
  std::vector<Match> m_aMatches;
  State m_oState;
  bool m_bChanged = false;
};
