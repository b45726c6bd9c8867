/*
 * Implements the scan subcommand: it takes one path and an optional --json flag, then has the
 * series scanner list the series under that path. If the scan fails, it prints the scanner's last
 * error and returns the scanner's code. Otherwise the scanner's note and each left-out entry go to
 * stderr. The series go to stdout as a JSON array or a fixed-width table. Every text in the JSON
 * passes through the shared quoting helper, so names holding quotes or control characters still
 * give valid JSON.
 */
#include "app/ZR_CliScan.h"

#include <cstdio>

#include "app/ZR_CliApp.h"
#include "app/ZR_JsonText.h"
#include "core/ZR_Result.h"
#include "dicom/ZR_SeriesScanner.h"

namespace {
void Usage() { std::fprintf(stderr, "usage: lumetra-cli scan PATH [--json]  (PATH: a folder or a DICOMDIR)\n"); }

std::string Json(const std::string& text) { return ZR_JsonText::Quoted(text); }

void PrintJson(const ZR_SeriesScanner::Listing& listing) {
  std::printf("[");
  for (size_t i = 0; i < listing.series.size(); ++i) {
    const ZR_ScannedSeries& s = listing.series[i];
    // A comma goes before every object except the first, and each object starts on a new line.
    std::printf("%s\n  {", i ? "," : "");
    std::printf("\"patient_name\": %s, \"patient_id\": %s, ", Json(s.patientName).c_str(), Json(s.patientId).c_str());
    std::printf("\"study_uid\": %s, \"study_date\": %s, \"study_description\": %s, ", Json(s.studyUid).c_str(),
                Json(s.studyDate).c_str(), Json(s.studyDescription).c_str());
    std::printf("\"series_uid\": %s, \"series_number\": %s, \"series_description\": %s, ", Json(s.seriesUid).c_str(),
                Json(s.seriesNumber).c_str(), Json(s.seriesDescription).c_str());
    std::printf("\"modality\": %s, \"images\": %zu, \"rows\": %d, \"columns\": %d, ", Json(s.modality).c_str(),
                s.files.size(), s.rows, s.columns);
    std::printf("\"loadable\": %s, \"reason\": %s, \"split\": %s,\n   \"files\": [", s.loadable ? "true" : "false",
                Json(s.reason).c_str(), Json(s.split).c_str());
    // File names are printed through Path(k), not taken straight from the files list.
    for (size_t k = 0; k < s.files.size(); ++k) std::printf("%s%s", k ? ", " : "", Json(s.Path(k)).c_str());
    std::printf("]}");
  }
  // An empty listing prints "[]"; otherwise the closing bracket sits on a line of its own.
  std::printf("%s]\n", listing.series.empty() ? "" : "\n");
}

void PrintTable(const ZR_SeriesScanner::Listing& listing) {
  // The header widths match the row format below, including an unnamed four-wide column that each
  // row also fills with an empty string.
  std::printf("%-24s %-12s %-10s %-24s %-4s %6s %-4s %-24s %6s %-11s %s\n", "patient", "id", "date", "study",
              "mod", "series", "", "description", "images", "matrix", "loadable");
  for (const ZR_ScannedSeries& s : listing.series) {
    const std::string matrix = std::to_string(s.columns) + " x " + std::to_string(s.rows);
    // A series that cannot be loaded shows "no: " and its reason, and a split adds " (split: ...)"
    // after either state.
    std::string state = s.loadable ? "yes" : "no: " + s.reason;
    if (!s.split.empty()) state += " (split: " + s.split + ")";
    std::printf("%-24s %-12s %-10s %-24s %-4s %6s %-4s %-24s %6zu %-11s %s\n", s.patientName.c_str(),
                s.patientId.c_str(), s.studyDate.c_str(), s.studyDescription.c_str(), s.modality.c_str(),
                s.seriesNumber.c_str(), "", s.seriesDescription.c_str(), s.files.size(), matrix.c_str(),
                state.c_str());
  }
  std::printf("%zu series in %d files, %zu left out\n", listing.series.size(), listing.files,
              listing.skipped.size());
}
}  // namespace

int ZR_CliScan::Run(const std::vector<std::string>& args) {
  std::string path;
  bool json = false;
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else if (a.rfind("--", 0) == 0 || !path.empty()) {
      Usage();
      return ZR_CliApp::kUsageError;
    } else {
      path = a;
    }
  }
  if (path.empty()) {
    Usage();
    return ZR_CliApp::kUsageError;
  }
  ZR_SeriesScanner scanner;
  ZR_SeriesScanner::Listing listing;
  const int32_t rc = scanner.Scan(path, listing);
  if (rc != VR_OK) {
    std::fprintf(stderr, "lumetra-cli: %s\n", scanner.LastError().c_str());
    // The scanner's own result code becomes the exit status.
    return rc;
  }
  if (!listing.note.empty()) std::fprintf(stderr, "lumetra-cli: %s\n", listing.note.c_str());
  for (const std::string& s : listing.skipped) std::fprintf(stderr, "lumetra-cli: left out: %s\n", s.c_str());
  if (json) PrintJson(listing);
  else PrintTable(listing);
  return 0;
}
