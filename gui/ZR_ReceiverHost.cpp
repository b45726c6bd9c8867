/*
 * Owns the receiver and the network settings last applied to it: the constructor applies the
 * settings file once, Apply restarts the receiver for each change, and the destructor stops it.
 */
#include "gui/ZR_ReceiverHost.h"

#include "core/ZR_Log.h"
#include "core/ZR_StudyReceiver.h"

ZR_ReceiverHost::ZR_ReceiverHost(std::unique_ptr<ZR_StudyReceiver> receiver, const std::string& configDir)
    : m_pReceiver(std::move(receiver)), m_sConfigDir(configDir) {
  const std::string path = SettingsFile();
  ZR_NetworkSettings settings;
  // Whatever Read left in the settings is kept as the current settings.
  if (!settings.Read(path)) {  // no network settings: the receiver stays off
    m_oSettings = settings;
    return;
  }
  for (const std::string& problem : settings.Problems()) ZR_Log::Entry(path + ": " + problem);
  std::string error;
  (void)Apply(settings, error);  // a failure is in the log
}

ZR_ReceiverHost::~ZR_ReceiverHost() { m_pReceiver->Stop(); }

bool ZR_ReceiverHost::Apply(const ZR_NetworkSettings& settings, std::string& error) {
  // Stored before starting, so Settings shows the requested values even when the start fails.
  m_oSettings = settings;
  m_pReceiver->Stop();
  error.clear();
  if (!settings.receiverEnabled) return true;
  ZR_StudyReceiver::Config config;
  config.aeTitle = settings.aeTitle;
  config.port = settings.port;
  config.listenAddress = settings.listenAddress;
  config.allowedCallers = settings.allowedCallers;
  if (m_pReceiver->Start(config, error)) {
    // The port logged comes from the receiver, not from the configuration.
    ZR_Log::Entry("Receiver: listening as ", settings.aeTitle + " on " + settings.listenAddress + ":" +
                                                 std::to_string(m_pReceiver->Port()));
    return true;
  }
  ZR_Log::Entry("Receiver: not started: ", error);
  return false;
}

bool ZR_ReceiverHost::Running() const { return m_pReceiver->Running(); }
