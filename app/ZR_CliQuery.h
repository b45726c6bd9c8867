#pragma once
// lumetra-cli query --peer AET@HOST:PORT [--aet OWN] [--level study|series] [--study UID]
// [KEY=VALUE ...] [--json]: C-FIND on a PACS node, one row or JSON object per match.

#include <string>
#include <vector>

class ZR_CliQuery {
 public:
  static int Run(const std::vector<std::string>& args);
};
