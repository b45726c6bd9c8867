#pragma once
// lumetra-cli retrieve --peer AET@HOST:PORT [--aet OWN] --study UID [--series UID] --store DIR
// [--move PORT]: C-GET into the store, or C-MOVE to a receiver run on PORT for the transfer.

#include <string>
#include <vector>

class ZR_CliRetrieve {
 public:
  static int Run(const std::vector<std::string>& args);
};
