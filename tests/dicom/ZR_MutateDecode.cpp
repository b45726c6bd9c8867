// Decodes damaged copies of real files, each in a watched child process (see ZR_ContainedRun),
// and reports the slowest answer and every run that crashed, ran over the limit, started a
// process or left a temporary file. Its output lines are recipes a test can rebuild.
//   build/debug/tests/dicom/lmx_mutate_decode [--runs N] [--seed S] [--limit SECONDS]
//       [--report SECONDS] [--keep FOLDER] DATA_ROOT FILE...
//   build/debug/tests/dicom/lmx_mutate_decode --replay RECIPES [--limit SECONDS] DATA_ROOT
// FILEs are relative to DATA_ROOT; runs go round them. --replay runs the recipes of a file
// instead, one a line (this program's own report lines are taken as they are). Not a test.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dicom/ZR_DcmError.h"
#include "dicom/ZR_DcmImages.h"
#include "tests/dicom/ZR_ContainedRun.h"
#include "tests/dicom/ZR_DicomFixtures.h"
#include "tests/dicom/ZR_Mutation.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  size_t runs = 2000;
  uint64_t seed = 1;
  double limit = 2.0, report = 1.0;
  fs::path keep, replay;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--runs")
      runs = std::stoull(value());
    else if (a == "--seed")
      seed = std::stoull(value());
    else if (a == "--limit")
      limit = std::stod(value());
    else if (a == "--report")
      report = std::stod(value());
    else if (a == "--keep")
      keep = value();
    else if (a == "--replay")
      replay = value();
    else
      args.push_back(a);
  }
  if (args.size() < (replay.empty() ? 2u : 1u) || !ZR_ContainedRun::Available()) {
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--seed S] [--limit SECONDS] [--report SECONDS] [--keep FOLDER] "
                 "DATA_ROOT FILE...   (Linux x86-64)\n",
                 argv[0]);
    return 2;
  }
  const fs::path root = args[0];
  std::vector<std::string> files(args.begin() + 1, args.end());
  std::vector<ZR_Mutation> recipes;
  if (!replay.empty()) {
    std::ifstream in(replay);
    for (std::string line; std::getline(in, line);) {
      // A report line: the recipe follows the last double space.
      const size_t gap = line.rfind("  ");
      if (gap != std::string::npos) line = line.substr(gap + 2);
      if (line.empty() || line.rfind("runs ", 0) == 0 || line.find(" cut=") == std::string::npos) continue;
      recipes.push_back(ZR_Mutation::Parse(line));
      if (std::find(files.begin(), files.end(), recipes.back().file) == files.end())
        files.push_back(recipes.back().file);
    }
    runs = recipes.size();
  }
  std::vector<std::vector<uint8_t>> sources;
  for (const std::string& f : files) sources.push_back(ZR_DicomFixtures::Load(root / f));
  if (!keep.empty()) fs::create_directories(keep);

  size_t decoded = 0, refused = 0, bad = 0;
  std::map<std::string, size_t> messages;
  double worst = 0;
  std::string worstRecipe;
  for (size_t i = 0; i < runs; ++i) {
    size_t which = i % files.size();
    if (!recipes.empty())
      which = static_cast<size_t>(std::find(files.begin(), files.end(), recipes[i].file) - files.begin());
    const ZR_Mutation m =
        recipes.empty() ? ZR_Mutation::Random(files[which], sources[which].size(), seed, i) : recipes[i];
    const std::vector<uint8_t> bytes = m.Apply(sources[which]);
    const ZR_ContainedRun::Outcome o = ZR_ContainedRun::Run(
        [&](std::string& message) {
          ZR_DcmImages images;
          try {
            images.ReadBuffer(bytes.data(), bytes.size(), "mutation");
            if (ZR_DcmImage* image = images.Item(1)) (void)image->FrameBytes();
          } catch (const ZR_DcmError& e) {
            message = e.what();
            return 1;
          }
          return 0;
        },
        limit);
    if (o.seconds > worst) {
      worst = o.seconds;
      worstRecipe = m.Text();
    }
    std::string what;
    if (o.startedProcess)
      what = "started a process";
    else if (o.timedOut)
      what = "ran over the limit";
    else if (!o.finished)
      what = "ended by signal " + std::to_string(o.signal);
    else if (o.exitCode > 1)
      what = "failed to run (" + std::to_string(o.exitCode) + ")";
    if (!o.tempFiles.empty())
      what += (what.empty() ? "" : ", ") + std::to_string(o.tempFiles.size()) + " temporary files";
    if (what.empty() && o.seconds >= report) what = "slow";
    if (o.finished && o.exitCode == 0) ++decoded;
    if (o.finished && o.exitCode == 1) {
      ++refused;
      ++messages[o.message];
    }
    if (!what.empty()) {
      ++bad;
      std::printf("%.2f s  %s  %s\n", o.seconds, what.c_str(), m.Text().c_str());
      std::fflush(stdout);
      if (!keep.empty()) ZR_DicomFixtures::Save(keep / ("mutation-" + std::to_string(i) + ".dcm"), bytes);
    }
  }
  std::printf("runs %zu: decoded %zu, refused %zu, reported %zu; slowest %.2f s (%s)\n", runs, decoded, refused, bad,
              worst, worstRecipe.c_str());
  std::vector<std::pair<size_t, std::string>> common;
  for (const auto& [text, count] : messages) common.emplace_back(count, text);
  std::sort(common.rbegin(), common.rend());
  for (size_t i = 0; i < common.size() && i < 12; ++i)
    std::printf("%6zu  %s\n", common[i].first, common[i].second.c_str());
  return 0;
}
