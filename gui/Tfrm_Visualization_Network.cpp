// The network as the window uses it: the viewer's receiver (made by the engine, run as the
// network settings say), the Options' network page that restarts it, and the Studies window's
// "Received" and "Network" sources.
#include <string>
#include <vector>

#include "core/ZR_Log.h"
#include "core/ZR_PacsSource.h"
#include "core/ZR_StudyReceiver.h"
#include "gui/TNetworkPage.h"
#include "gui/TStudyBrowser.h"
#include "gui/TZR_VclSettingsDialog.h"
#include "gui/Tfrm_Visualization.h"
#include "gui/ZR_BcSettings.h"
#include "manager/engine/ZR_Engine.h"

void Tfrm_Visualization::StartNetwork() {
  if (m_pReceiverHost || !m_pManager) return;
  m_pReceiverHost = std::make_unique<ZR_ReceiverHost>(m_pManager->NewStudyReceiver(), m_oPaths.ConfigDir());
  if (m_pSettings && m_pSettings->Dialog())
    m_pSettings->Dialog()->SetNetwork(m_pReceiverHost->SettingsFile(),
                                      [this](const ZR_NetworkSettings& settings, std::string& error) {
                                        return ApplyNetworkSettings(settings, error);
                                      });
  if (m_pStudyBrowser) ConfigureNetwork(m_pStudyBrowser);
}

bool Tfrm_Visualization::ApplyNetworkSettings(const ZR_NetworkSettings& settings, std::string& error) {
  if (!m_pReceiverHost) return false;
  const bool ok = m_pReceiverHost->Apply(settings, error);
  if (m_pStudyBrowser) ConfigureNetwork(m_pStudyBrowser);
  return ok;
}

void Tfrm_Visualization::ConfigureNetwork(TStudyBrowser* browser) {
  if (!browser->Network()) return;
  ZR_NetworkSettings settings;
  if (m_pReceiverHost) settings = m_pReceiverHost->Settings();
  else (void)settings.Read(m_oPaths.ConfigDir() + ZR_NetworkSettings::kFileName);  // none: the defaults
  std::vector<ZR_PacsSource::Node> nodes;
  for (const PacsNode& n : settings.nodes) nodes.push_back({n.aeTitle, n.host, n.port, n.move});
  ZR_PacsSource::Local local;
  local.aeTitle = settings.aeTitle;
  // A C-MOVE goes to the viewer's receiver when it runs, else to one run for the transfer.
  const bool receiving = m_pReceiverHost && m_pReceiverHost->Running();
  local.movePort = receiving ? 0 : settings.port;
  browser->Network()->SetNodes(nodes, local);
  std::function<int32_t()> stored;
  if (m_pReceiverHost)
    stored = [this] { return m_pReceiverHost ? m_pReceiverHost->Receiver().StoredCount() : 0; };
  browser->SetStore(browser->Network()->StoreRoot(), stored);
}

void Tfrm_Visualization::OpenReceivedStudies() {
  if (!m_pManager || Busy()) return;
  TStudyBrowser* browser = EnsureStudyBrowser();
  ZR_Log::Entry("Study browser: the received studies in ", browser->StoreRoot());
  browser->onScanEnded = nullptr;
  (void)browser->ShowReceived();
  browser->show();
  browser->raise();
}

void Tfrm_Visualization::OpenNetworkStudies() {
  if (!m_pManager || Busy()) return;
  TStudyBrowser* browser = EnsureStudyBrowser();
  browser->ShowPage(TStudyBrowser::NetworkPage);
  browser->show();
  browser->raise();
}
