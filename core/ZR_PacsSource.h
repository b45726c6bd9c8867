#pragma once
// Studies on a PACS node, for the study browser's "Network" source: a query (C-FIND at study
// level, or the series of one study) and the retrieval of a study or series into the local
// store. Each runs on its own once started; the window asks what came back from its timer
// (Poll), as with the folder scan, so nothing reaches the window's thread from elsewhere.
// Texts are UTF-8.

#include <cstdint>
#include <string>
#include <vector>

class ZR_PacsSource {
 public:
  struct Node {
    std::string aeTitle, host;
    uint16_t port = 104;
    bool move = false;  // retrieve by C-MOVE to our own receiver instead of C-GET
  };
  // This side: its AE title, the store retrieved studies go to ("" : the default store) and,
  // for C-MOVE, the port a receiver is run on for the transfer (0: the viewer's receiver,
  // already running with that AE title, takes them).
  struct Local {
    std::string aeTitle = "LUMETRA";
    std::string storeRoot;
    uint16_t movePort = 0;
  };
  // Empty fields are not asked for; names and IDs take the wildcards * and ?.
  struct Query {
    std::string patientName, patientId;
    std::string dateFrom, dateTo;  // YYYYMMDD, either may be empty
    std::string modality, accession;
    std::string studyUid;  // set: the series of this study instead of studies
  };
  // One study or series found. `images` is -1 when the node did not say.
  struct Match {
    std::string studyUid, seriesUid;  // seriesUid "" for a study
    std::string patientName, patientId, date, modality, description, accession, seriesNumber;
    int32_t images = -1;
  };
  enum class Task { None, Query, Retrieve };
  struct State {
    Task task = Task::None;
    bool running = false;
    bool cancelled = false;
    int32_t received = 0, duplicates = 0, failed = 0;
    int32_t remaining = -1;  // the node's count, -1 while unknown
    std::string error;       // the task failed: why
    // After a retrieval, the store's folders of the series it filled.
    std::vector<std::string> folders;
  };

  virtual void SetLocal(const Local& local) = 0;
  // The store retrieved studies go to, as a folder path.
  virtual std::string StoreRoot() const = 0;
  // Each stops a task still running first; the matches of an earlier query go with a query.
  virtual void StartQuery(const Node& node, const Query& query) = 0;
  // A whole study, or one series of it when `seriesUid` is given.
  virtual void StartRetrieve(const Node& node, const std::string& studyUid, const std::string& seriesUid) = 0;
  // The state, and when the matches changed since the last call all of them: true then.
  virtual bool Poll(std::vector<Match>& matches, State& state) = 0;
  // Stops the task; what a retrieval stored whole stays, nothing half-written does.
  virtual void Cancel() = 0;

  virtual ~ZR_PacsSource() = default;

 protected:
  ZR_PacsSource() = default;
  ZR_PacsSource(const ZR_PacsSource&) = delete;
  ZR_PacsSource& operator=(const ZR_PacsSource&) = delete;
};
