// Studies handed over by other processes: the socket they arrive on, the record checked
// against the study's files, and the load queued on the window's event loop.
#include <QTimer>

#include "core/ZR_HandoverFrame.h"
#include "core/ZR_Result.h"
#include "core/ZR_Log.h"
#include "core/ZR_Ids.h"
#include "gui/Tfrm_Visualization.h"
#include "gui/ZR_BcAppGui.h"
#include "gui/ZR_HandoverServer.h"
#include "manager/engine/ZR_Engine.h"

bool Tfrm_Visualization::StartHandoverServer(const std::string& path) {
  auto server = std::make_unique<ZR_HandoverServer>(
      [this](uint32_t kind, const std::vector<uint8_t>& payload) { return ReceiveHandover(kind, payload); });
  std::string error;
  if (!server->Listen(path, error)) {
    ZR_Log::Entry("Handover: not listening; ", error);
    return false;
  }
  m_pHandoverServer = std::move(server);
  return true;
}

uint8_t Tfrm_Visualization::ReceiveHandover(uint32_t kind, const std::vector<uint8_t>& payload) {
  // Reading a study and loading one both run inside an event: another must wait its turn.
  if (!m_pManager || !m_bActivated || m_bClosing || Busy() || m_bHandoverQueued) {
    ZR_Log::Entry("Handover: refused while the viewer is busy");
    return ZR_HandoverFrame::kBusy;
  }
  if (kind == ZR_HandoverFrame::kBrowse) return ReceiveBrowse(payload);
  if (kind == ZR_HandoverFrame::kLoad) {
    if (!m_pManager->HasPendingHandover()) {
      ZR_Log::Entry("Handover: a load without a study received is ignored");
      return ZR_HandoverFrame::kNothing;
    }
    // Not from inside the socket's read: the load shows modal windows, whose event loops
    // would deliver the next frames into this same call.
    m_bHandoverQueued = true;
    QTimer::singleShot(0, this, [this] { LoadHandedOver(); });
    return ZR_HandoverFrame::kAccepted;
  }
  // The engine checks the record and reads its study (logging what it refuses); the window
  // only keeps other actions out while it reads.
  m_bImporting = true;
  const int32_t received = m_pManager->ReceiveHandover(payload.data(), payload.size());
  m_bImporting = false;
  return received == VR_OK ? ZR_HandoverFrame::kAccepted : ZR_HandoverFrame::kRefused;
}

bool Tfrm_Visualization::HasPendingHandover() const { return m_pManager && m_pManager->HasPendingHandover(); }

void Tfrm_Visualization::LoadHandedOver() {
  m_bHandoverQueued = false;
  if (!m_pManager || !m_pManager->HasPendingHandover()) return;
  if (Busy() || m_bClosing) {
    ZR_Log::Entry("Handover: the load is dropped; the viewer became busy");
    m_pManager->DropPendingHandover();
    return;
  }
  // The sender's user expects to see the study here.
  raise();
  activateWindow();
  m_bImporting = true;
  const int32_t result = m_pManager->LoadHandedOver();
  m_bImporting = false;
  if (result == VR_OK) m_pAppGui->EnableMenu(ZR_Menu::Options, true);
  UpdateTitle();
}
