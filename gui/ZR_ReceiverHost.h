#pragma once
// The viewer's receiver as the network settings (beside the settings file) say: started with
// the viewer when they enable it, started again with new values when they are applied, and
// stopped when the viewer ends (this object's lifetime). The receiver itself is the engine's;
// what it receives goes to the local store, what it does to the log.

#include <memory>
#include <string>

#include "settings/ZR_NetworkSettings.h"

class ZR_StudyReceiver;

class ZR_ReceiverHost {
 public:
  // `receiver`: made by the engine, stopped; `configDir`: the folder of the settings file
  // (ends in '/'). Reads the network settings there and starts the receiver if they say so.
  ZR_ReceiverHost(std::unique_ptr<ZR_StudyReceiver> receiver, const std::string& configDir);
  ~ZR_ReceiverHost();
  ZR_ReceiverHost(const ZR_ReceiverHost&) = delete;
  ZR_ReceiverHost& operator=(const ZR_ReceiverHost&) = delete;

  // Stops the receiver and starts it again as `settings` say (or leaves it off); false with
  // `error` when it should run and cannot.
  bool Apply(const ZR_NetworkSettings& settings, std::string& error);
  const ZR_NetworkSettings& Settings() const { return m_oSettings; }
  std::string SettingsFile() const { return m_sConfigDir + ZR_NetworkSettings::kFileName; }
  bool Running() const;
  ZR_StudyReceiver& Receiver() { return *m_pReceiver; }

 private:
  std::unique_ptr<ZR_StudyReceiver> m_pReceiver;
  std::string m_sConfigDir;
  ZR_NetworkSettings m_oSettings;
};
