#pragma once
// The viewer's DICOM receiver (storage service) as the window sees it: started with the
// network settings' values, restarted when they change, stopped with the viewer. It runs on
// threads of its own and files what arrives in the local store; what it does goes to the log.

#include <cstdint>
#include <string>
#include <vector>

class ZR_StudyReceiver {
 public:
  struct Config {
    std::string aeTitle = "LUMETRA";
    std::string listenAddress = "127.0.0.1";
    uint16_t port = 11112;  // 0: a free port (Port() says which)
    std::vector<std::string> allowedCallers;  // empty: any caller
    std::string storeRoot;  // "" : the default store
  };

  // Stops a receiver still running, then listens; false with `error` when it cannot.
  [[nodiscard]] virtual bool Start(const Config& config, std::string& error) = 0;
  virtual void Stop() = 0;
  virtual bool Running() const = 0;
  virtual uint16_t Port() const = 0;
  // Instances stored since the receiver was made (a listing of the store is stale once it grows).
  virtual int32_t StoredCount() const = 0;
  // The store it files into (also while stopped: the one the last Config names, else the default).
  virtual std::string StoreRoot() const = 0;

  virtual ~ZR_StudyReceiver() = default;

 protected:
  ZR_StudyReceiver() = default;
  ZR_StudyReceiver(const ZR_StudyReceiver&) = delete;
  ZR_StudyReceiver& operator=(const ZR_StudyReceiver&) = delete;
};
