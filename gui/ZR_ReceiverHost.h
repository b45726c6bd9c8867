#pragma once
// The viewer's receiver: started with the viewer when the network settings (beside the
// settings file) enable it, stopped when the viewer ends (this object's lifetime). What it
// receives goes to the default store; what it does goes to the log.

#include <memory>
#include <string>

class ZR_StoreServer;

class ZR_ReceiverHost {
 public:
  // `configDir`: the folder of the settings file (ends in '/').
  explicit ZR_ReceiverHost(const std::string& configDir);
  ~ZR_ReceiverHost();
  ZR_ReceiverHost(const ZR_ReceiverHost&) = delete;
  ZR_ReceiverHost& operator=(const ZR_ReceiverHost&) = delete;

  bool Running() const;

 private:
  std::unique_ptr<ZR_StoreServer> m_pServer;
};
