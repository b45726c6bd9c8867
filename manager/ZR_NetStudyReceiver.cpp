/*
 * Wraps a storage server behind the receiver interface and builds it anew on each Start, so a
 * restart picks up the new settings. The counter of stored instances is made once in the
 * constructor and shared with each server's listener, so it keeps adding up across restarts and
 * stops. Stop, and with it the destructor, stops the server and then destroys it.
 */
#include "manager/ZR_NetStudyReceiver.h"

#include "net/ZR_InstanceStore.h"
#include "net/ZR_NetLog.h"
#include "net/ZR_StoreServer.h"

ZR_NetStudyReceiver::ZR_NetStudyReceiver()
    : m_sRoot(ZR_InstanceStore::DefaultRoot()), m_pStored(std::make_shared<std::atomic<int32_t>>(0)) {}

ZR_NetStudyReceiver::~ZR_NetStudyReceiver() { Stop(); }

bool ZR_NetStudyReceiver::Start(const Config& config, std::string& error) {
  Stop();
  ZR_StoreServer::Config c;
  c.aeTitle = config.aeTitle;
  c.listenAddress = config.listenAddress;
  c.port = config.port;
  c.allowedCallers = config.allowedCallers;
  c.storeRoot = config.storeRoot;
  // The root is kept even when the server then fails to start; an empty root in the settings means
  // the store's default.
  m_sRoot = config.storeRoot.empty() ? ZR_InstanceStore::DefaultRoot() : config.storeRoot;
  ZR_NetLog::QuietToolkit();
  m_pServer = std::make_unique<ZR_StoreServer>(c);
  // Counted by the association threads; the window only reads the number.
  m_pServer->SetListener([stored = m_pStored](const ZR_StoreServer::Event& e) {
    if (e.status == ZR_InstanceStore::kSuccess && !e.duplicate) ++*stored;
  });
  // When the start fails the server is dropped, so Running gives false and Port gives 0 until the
  // next Start.
  if (!m_pServer->Start(error)) {
    ZR_NetLog::Entry("Receiver: not started: " + error);
    m_pServer.reset();
    return false;
  }
  return true;
}

void ZR_NetStudyReceiver::Stop() {
  if (!m_pServer) return;
  m_pServer->Stop();
  m_pServer.reset();
}

bool ZR_NetStudyReceiver::Running() const { return m_pServer && m_pServer->Running(); }

uint16_t ZR_NetStudyReceiver::Port() const { return m_pServer ? m_pServer->Port() : 0; }

int32_t ZR_NetStudyReceiver::StoredCount() const { return m_pStored->load(); }

std::string ZR_NetStudyReceiver::StoreRoot() const { return m_sRoot; }
