#include "gui/ZR_ReceiverHost.h"

#include "net/ZR_NetLog.h"
#include "net/ZR_StoreServer.h"
#include "settings/ZR_NetworkSettings.h"

ZR_ReceiverHost::ZR_ReceiverHost(const std::string& configDir) {
  ZR_NetworkSettings settings;
  const std::string path = configDir + ZR_NetworkSettings::kFileName;
  if (!settings.Read(path)) return;  // no network settings: the receiver stays off
  for (const std::string& problem : settings.Problems()) ZR_NetLog::Entry(path + ": " + problem);
  if (!settings.receiverEnabled) return;
  ZR_StoreServer::Config config;
  config.aeTitle = settings.aeTitle;
  config.port = settings.port;
  config.listenAddress = settings.listenAddress;
  config.allowedCallers = settings.allowedCallers;
  ZR_NetLog::QuietToolkit();
  m_pServer = std::make_unique<ZR_StoreServer>(config);
  std::string error;
  if (!m_pServer->Start(error)) {
    ZR_NetLog::Entry("Receiver: not started: " + error);
    m_pServer.reset();
  }
}

ZR_ReceiverHost::~ZR_ReceiverHost() {
  if (m_pServer) m_pServer->Stop();
}

bool ZR_ReceiverHost::Running() const { return m_pServer && m_pServer->Running(); }
