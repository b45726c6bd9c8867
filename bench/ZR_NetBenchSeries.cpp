// Makes (once) the 512 x 512 x 400 CT series of the benchmarks and prints its folder, for the
// network benchmark (bench/net_bench.sh), which sends it with DCMTK's tools.
//   bench_net_series [--out FOLDER] [--data DATA_FOLDER]
#include <cstdio>
#include <filesystem>

#include "bench/ZR_BenchSeries.h"

int main(int argc, char** argv) {
  const ZR_BenchSeries::Options options = ZR_BenchSeries::Parse(argc, argv);
  const std::vector<std::string> files = ZR_BenchSeries::Ct512(options);
  if (files.size() != static_cast<size_t>(ZR_BenchSeries::kSlices)) {
    std::fprintf(stderr, "bench_net_series: the series has %zu files, not %d\n", files.size(), ZR_BenchSeries::kSlices);
    return 1;
  }
  std::printf("%s\n", std::filesystem::path(files.front()).parent_path().c_str());
  return 0;
}
