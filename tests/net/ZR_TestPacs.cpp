/*
 * Runs a real Orthanc PACS for tests in its own scratch folder and fills it with a sample study.
 * Start first checks for Orthanc, storescu and the study data, returning Missing if any is absent.
 * It then indexes the study's files by SOP instance UID, writes a configuration whose only move
 * destination is the caller's AE title and port, launches Orthanc on a free loopback port, and
 * sends the study with storescu. A server that does not come up, or a send that fails, gives
 * Failed. Stop, also run by the destructor, ends the process.
 */
#include "tests/net/ZR_TestPacs.h"

#include "tests/net/ZR_SentFileCheck.h"
#include "tests/support/ZR_ExternalTool.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

ZR_TestPacs::~ZR_TestPacs() { Stop(); }

void ZR_TestPacs::Stop() { m_oOrthanc.Stop(); }

ZR_TestPacs::Outcome ZR_TestPacs::Start(const std::string& moveAe, uint16_t movePort, std::string& why) {
  if (!ZR_ExternalTool::Have("Orthanc")) {
    why = "Orthanc is not installed (scripts/setup installs the Debian package): the PACS tests are skipped";
    return Outcome::Missing;
  }
  if (!ZR_ExternalTool::Have("storescu")) {
    why = "storescu (DCMTK) is not installed";
    return Outcome::Missing;
  }
  const auto data = ZR_TestData::Find(kStudy);
  if (!data) {
    why = ZR_TestData::MissingMessage(kStudy);
    return Outcome::Missing;
  }
  m_oStudy = *data;
  m_aSent.clear();
  for (const fs::path& f : ZR_SentFileCheck::Files(m_oStudy)) m_aSent[ZR_SentFileCheck::Read(f).sopInstance] = f;
  // The study and series UIDs come from the file whose SOP instance UID sorts first in the map.
  m_sStudyUid = ZR_SentFileCheck::Read(m_aSent.begin()->second).study;
  m_sSeriesUid = ZR_SentFileCheck::Read(m_aSent.begin()->second).series;

  const fs::path dir = ZR_TestData::ScratchDir("orthanc");
  m_nPort = ZR_PeerProcess::FreePort();
  fs::create_directories(dir / "db");
  ZR_TestData::WriteText(dir / "orthanc.json", R"({
  "Name": "LumetraTestPacs",
  "StorageDirectory": ")" + (dir / "db").string() + R"(",
  "IndexDirectory": ")" + (dir / "db").string() + R"(",
  "DicomAet": ")" + kAe + R"(",
  "DicomPort": )" + std::to_string(m_nPort) + R"(,
  "HttpServerEnabled": false,
  "RemoteAccessAllowed": false,
  "Plugins": [],
  "DicomAlwaysAllowEcho": true,
  "DicomAlwaysAllowStore": true,
  "DicomAlwaysAllowFind": true,
  "DicomAlwaysAllowGet": true,
  "DicomAlwaysAllowMove": true,
  "DicomModalities": { "lumetra": [")" + moveAe + R"(", "127.0.0.1", )" + std::to_string(movePort) + R"(] }
})");
  // If the process does not start, or its port never opens, Orthanc's own log becomes the reason.
  if (!m_oOrthanc.Start({"Orthanc", (dir / "orthanc.json").string()}, (dir / "orthanc.log").string()) ||
      !ZR_PeerProcess::WaitForPort(m_nPort, 20000)) {
    why = "Orthanc did not start: " + ZR_TestData::ReadText(dir / "orthanc.log");
    return Outcome::Failed;
  }
  // `+sd` makes storescu scan the study folder. `-aec` addresses the server by its AE title. The
  // path is single-quoted for the shell.
  const ZR_ExternalTool::Run fill = ZR_ExternalTool::Execute("storescu +sd -aec " + std::string(kAe) + " 127.0.0.1 " +
                                                             std::to_string(m_nPort) + " '" + m_oStudy.string() + "'");
  if (fill.status != 0) {
    why = "storescu could not fill the PACS: " + fill.output;
    return Outcome::Failed;
  }
  return Outcome::Running;
}
