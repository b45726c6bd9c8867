#pragma once
// Test double of the PACS-source contract: logs every call and hands out the matches and
// state a test sets, as a query or a retrieval would.

#include <string>
#include <vector>

#include "core/ZR_PacsSource.h"

class ZR_RecordingPacsSource : public ZR_PacsSource {
 public:
  std::vector<std::string> calls;
  std::vector<Match> matches;
  State state;
  bool matchesChanged = false;  // the next Poll hands out `matches`
  Local local;
  Node lastNode;
  Query lastQuery;
  std::string storeRoot = "/tmp/store";

  bool Has(const std::string& call) const;

  void SetLocal(const Local& l) override;
  std::string StoreRoot() const override { return storeRoot; }
  void StartQuery(const Node& node, const Query& query) override;
  void StartRetrieve(const Node& node, const std::string& studyUid, const std::string& seriesUid) override;
  bool Poll(std::vector<Match>& out, State& outState) override;
  void Cancel() override;
};
