#pragma once
// A real PACS for the tests: Orthanc (Debian's package), started in a scratch folder of its
// own on a free loopback port and filled with a sample study by DCMTK's storescu; stopped by
// the destructor. It knows one move destination: the AE title and port it is started with.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tests/net/ZR_PeerProcess.h"

class ZR_TestPacs {
 public:
  static constexpr const char* kAe = "TESTPACS";
  static constexpr const char* kStudy = "series/ct-head-108";

  ZR_TestPacs() = default;
  ~ZR_TestPacs();
  ZR_TestPacs(const ZR_TestPacs&) = delete;
  ZR_TestPacs& operator=(const ZR_TestPacs&) = delete;

  enum class Outcome { Running, Missing, Failed };
  // Starts and fills it; `why` says what is missing (the test is skipped) or what failed.
  Outcome Start(const std::string& moveAe, uint16_t movePort, std::string& why);
  void Stop();

  uint16_t Port() const { return m_nPort; }
  const std::filesystem::path& Study() const { return m_oStudy; }
  const std::string& StudyUid() const { return m_sStudyUid; }
  const std::string& SeriesUid() const { return m_sSeriesUid; }
  // The files sent, by SOP instance UID.
  const std::map<std::string, std::filesystem::path>& Sent() const { return m_aSent; }

 private:
  ZR_PeerProcess m_oOrthanc;
  std::filesystem::path m_oStudy;
  std::map<std::string, std::filesystem::path> m_aSent;
  std::string m_sStudyUid, m_sSeriesUid;
  uint16_t m_nPort = 0;
};
