// The "Studies" browser as the window uses it: the File menu's "Open Folder…" and "Open
// DICOMDIR…", a whole folder chosen in "Import DICOM", a folder or DICOMDIR on the command
// line or handed over by a second start. A scan that finds exactly one loadable series loads
// it as an import always did; otherwise the browser lists what was found.
#include <QAction>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <string>
#include <vector>

#include "core/ZR_HandoverFrame.h"
#include "core/ZR_Log.h"
#include "core/ZR_StudySource.h"
#include "gui/TFileBrowseDialog.h"
#include "gui/TStudyBrowser.h"
#include "gui/Tfrm_Visualization.h"
#include "manager/engine/ZR_Engine.h"

namespace {
// How long a scan may run before the browser shows its progress, when it may end in a load.
constexpr int kShowAfterMs = 400;
}  // namespace

void Tfrm_Visualization::AddStudyActions(QMenu* file) {
  QAction* folder = file->addAction("Open Folder…");
  folder->setObjectName("Mi_OpenFolder");
  connect(folder, &QAction::triggered, this, [this] {
    if (!m_pManager || Busy()) return;
    const QString dir = QFileDialog::getExistingDirectory(this, "Open Folder", m_pDataSetOpenDialog->LastDir());
    if (!dir.isEmpty()) (void)BrowseStudies(dir.toStdString(), false);
  });
  QAction* dicomdir = file->addAction("Open DICOMDIR…");
  dicomdir->setObjectName("Mi_OpenDicomdir");
  connect(dicomdir, &QAction::triggered, this, [this] {
    if (!m_pManager || Busy()) return;
    const QString path = QFileDialog::getOpenFileName(this, "Open DICOMDIR", m_pDataSetOpenDialog->LastDir(),
                                                      "DICOMDIR (DICOMDIR dicomdir DICOMDIR.*);;All files (*)");
    if (!path.isEmpty()) (void)BrowseStudies(path.toStdString(), false);
  });
  QAction* received = file->addAction("Received Studies…");
  received->setObjectName("Mi_ReceivedStudies");
  connect(received, &QAction::triggered, this, [this] { OpenReceivedStudies(); });
  QAction* network = file->addAction("Query PACS…");
  network->setObjectName("Mi_QueryPacs");
  connect(network, &QAction::triggered, this, [this] { OpenNetworkStudies(); });
}

TStudyBrowser* Tfrm_Visualization::EnsureStudyBrowser() {
  if (!m_pStudyBrowser) {
    m_pStudyBrowser = new TStudyBrowser(m_pManager->NewStudySource(), this);
    m_pStudyBrowser->onOpen = [this](const std::vector<std::string>& files) { return ImportFiles(files); };
    m_pStudyBrowser->SetNetwork(m_pManager->NewPacsSource());
    ConfigureNetwork(m_pStudyBrowser);
  }
  return m_pStudyBrowser;
}

bool Tfrm_Visualization::IsStudyPath(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  return info.isDir() || (info.isFile() && info.fileName().compare("DICOMDIR", Qt::CaseInsensitive) == 0);
}

bool Tfrm_Visualization::BrowseStudies(const std::string& path, bool straight,
                                       const std::vector<std::string>& fallback) {
  if (!m_pManager || Busy()) return false;
  TStudyBrowser* browser = EnsureStudyBrowser();
  ZR_Log::Entry("Study browser: scanning ", path);
  browser->onScanEnded = nullptr;
  browser->Scan(path);
  if (!straight) {
    browser->show();
    browser->raise();
    return false;
  }
  // The scan may end in an import, which runs inside the event that asked for it, as an
  // import always did: the window keeps handling events meanwhile (the browser shows the
  // progress and "Cancel scan" when the scan takes a while), and counts as importing.
  QEventLoop wait;
  browser->onScanEnded = [&wait] { wait.quit(); };
  QTimer::singleShot(kShowAfterMs, browser, [browser] {
    if (browser->IsScanning()) browser->show();
  });
  m_bImporting = true;
  wait.exec();
  m_bImporting = false;
  browser->onScanEnded = nullptr;
  // Exactly one loadable series: imported. None: the files as given, so that the import
  // says what is wrong with them as it always did.
  std::vector<std::string> files = browser->OnlyLoadableFiles();
  if (files.empty() && browser->LoadableCount() == 0 && !browser->ScanState().cancelled) files = fallback;
  if (files.empty()) {
    browser->show();
    browser->raise();
    return false;
  }
  browser->hide();
  return ImportFiles(files);
}

uint8_t Tfrm_Visualization::ReceiveBrowse(const std::vector<uint8_t>& payload) {
  const std::string path(payload.begin(), payload.end());
  if (path.empty() || path.find('\0') != std::string::npos || !IsStudyPath(path)) {
    ZR_Log::Entry("Handover: not a folder or a DICOMDIR: ", path);
    return ZR_HandoverFrame::kRefused;
  }
  ZR_Log::Entry("Handover: studies to browse: ", path);
  // Not from inside the socket's read, as a load.
  QTimer::singleShot(0, this, [this, path] {
    raise();
    activateWindow();
    (void)BrowseStudies(path, true);
  });
  return ZR_HandoverFrame::kAccepted;
}

void Tfrm_Visualization::BrowseAtStart(const std::string& path, const std::vector<std::string>& files) {
  if (m_bActivated) {
    (void)BrowseStudies(path, true, files);
    return;
  }
  QTimer::singleShot(50, this, [this, path, files] { BrowseAtStart(path, files); });
}

TStudyBrowser* Tfrm_Visualization::StudyBrowser() const { return m_pStudyBrowser; }
