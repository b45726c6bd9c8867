/*
 * Runs the query command: it parses the peer, its own AE title, the level, an optional study UID
 * and keyword filters, then runs one C-FIND through ZR_PacsClient. The matches are printed either
 * as a JSON array or as a fixed-width table ending in a count line. A Find failure becomes the
 * usage code when its message points at the keys or a missing study, and the network code
 * otherwise.
 */
#include "app/ZR_CliQuery.h"

#include <cstdio>

#include "app/ZR_CliApp.h"
#include "app/ZR_CliReceive.h"
#include "app/ZR_JsonText.h"
#include "net/ZR_NetLog.h"
#include "net/ZR_PacsClient.h"

namespace {
void Usage() {
  std::fprintf(stderr,
               "usage: lumetra-cli query --peer AET@HOST:PORT [--aet OWN] [--level study|series] [--study UID]\n"
               "                         [KEY=VALUE ...] [--json]   (KEY: a DICOM keyword such as PatientName,\n"
               "                         PatientID, StudyDate, Modality, AccessionNumber; * and ? as wildcards)\n");
}

// Every string field of a match goes through this quoting before it is put in the JSON output.
std::string Json(const std::string& text) { return ZR_JsonText::Quoted(text); }
}  // namespace

int ZR_CliQuery::Run(const std::vector<std::string>& args) {
  ZR_NetPeer peer;
  // The calling AE title is LUMETRA unless a valid --aet is given.
  std::string own = "LUMETRA", study, error;
  bool havePeer = false, json = false;
  ZR_PacsClient::Level level = ZR_PacsClient::Level::Study;
  std::vector<std::pair<std::string, std::string>> keys;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--json") {
      json = true;
    } else if (a == "--peer" && hasValue) {
      if (!ZR_NetPeer::Parse(args[++i], peer, error)) {
        std::fprintf(stderr, "lumetra-cli query: %s\n", error.c_str());
        return ZR_CliApp::kUsageError;
      }
      havePeer = true;
    } else if (a == "--aet" && hasValue && ZR_NetPeer::ValidAeTitle(args[i + 1])) {
      own = args[++i];
    } else if (a == "--level" && hasValue && (args[i + 1] == "study" || args[i + 1] == "series")) {
      level = args[++i] == "study" ? ZR_PacsClient::Level::Study : ZR_PacsClient::Level::Series;
    } else if (a == "--study" && hasValue) {
      study = args[++i];
    } else if (a.rfind("--", 0) != 0 && a.find('=') != std::string::npos && a.find('=') > 0) {
      keys.emplace_back(a.substr(0, a.find('=')), a.substr(a.find('=') + 1));
    } else {
      Usage();
      return ZR_CliApp::kUsageError;
    }
  }
  if (!havePeer) {
    Usage();
    return ZR_CliApp::kUsageError;
  }
  // The study UID is added after the other keys, as the StudyInstanceUID key.
  if (!study.empty()) keys.emplace_back("StudyInstanceUID", study);
  ZR_NetLog::QuietToolkit();
  ZR_PacsClient client(own, peer);
  std::vector<ZR_PacsClient::Match> matches;
  if (!client.Find(level, keys, matches, error)) {
    std::fprintf(stderr, "lumetra-cli query: %s\n", error.c_str());
    // The exit code is chosen from the error text alone.
    return error.find("keyword") != std::string::npos || error.find("needs the study") != std::string::npos
               ? ZR_CliApp::kUsageError
               : ZR_CliReceive::kNetworkFailed;
  }
  const bool series = level == ZR_PacsClient::Level::Series;
  if (json) {
    // Every object but the first is preceded by ",\n", and a closing newline is added only when
    // there was a match, so no matches print "[]".
    std::printf("[");
    for (size_t i = 0; i < matches.size(); ++i) {
      const ZR_PacsClient::Match& m = matches[i];
      std::printf("%s\n  {\"study_uid\": %s, ", i ? "," : "", Json(m.studyUid).c_str());
      // Series fields appear only at series level.
      if (series) std::printf("\"series_uid\": %s, \"series_number\": %s, ", Json(m.seriesUid).c_str(),
                              Json(m.seriesNumber).c_str());
      std::printf("\"patient_name\": %s, \"patient_id\": %s, \"date\": %s, \"modality\": %s, "
                  "\"description\": %s, \"accession\": %s, \"images\": %d}",
                  Json(m.patientName).c_str(), Json(m.patientId).c_str(), Json(m.date).c_str(),
                  Json(m.modality).c_str(), Json(m.description).c_str(), Json(m.accession).c_str(), m.images);
    }
    std::printf("%s]\n", matches.empty() ? "" : "\n");
    return 0;
  }
  // The last column shows series UIDs at series level and study UIDs at study level.
  std::printf("%-24s %-12s %-8s %-8s %-28s %6s %s\n", "patient", "id", "date", "modality", "description", "images",
              series ? "series uid" : "study uid");
  for (const ZR_PacsClient::Match& m : matches)
    std::printf("%-24s %-12s %-8s %-8s %-28s %6d %s\n", m.patientName.c_str(), m.patientId.c_str(), m.date.c_str(),
                m.modality.c_str(), m.description.c_str(), m.images, (series ? m.seriesUid : m.studyUid).c_str());
  // "series" serves as singular and plural; studies get "study" for exactly one match.
  std::printf("%zu %s\n", matches.size(), series ? "series" : (matches.size() == 1 ? "study" : "studies"));
  return 0;
}
