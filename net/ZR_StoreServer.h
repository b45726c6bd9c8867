#pragma once
// The receiver (storage service class provider): listens on one address and port, runs each
// association on a thread of its own with DCMTK and files what arrives in a ZR_InstanceStore.
//
// Limits, so that a peer can neither fill the machine nor hold the receiver: a maximum PDU
// size, a time limit for the association request, an idle limit between messages, an overall
// limit per association, a maximum size per instance and a maximum number of associations at
// once (one more is refused as "local limit exceeded"). Listens on the loopback address unless
// told otherwise; with allowed calling AE titles, every other caller is refused.
//
// Start returns once the port is bound (port 0 takes a free one, Port() says which); Stop ends
// the running associations (an instance in transfer is discarded, never half-written) and
// returns when every thread is gone.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZR_StoreServer {
 public:
  struct Config {
    std::string aeTitle = "LUMETRA";
    std::string listenAddress = "127.0.0.1";
    uint16_t port = 11112;
    std::string storeRoot;  // "" : ZR_InstanceStore::DefaultRoot()
    std::vector<std::string> allowedCallers;  // empty: any caller, with a warning in the log
    uint32_t maxPduBytes = 65536;
    int maxAssociations = 8;
    int requestSeconds = 15;   // association request
    int idleSeconds = 60;      // between messages and PDUs
    int overallSeconds = 4 * 3600;
    uint64_t maxInstanceBytes = uint64_t{4} << 30;
  };

  // One instance received (stored, kept once, or refused with a status and a reason).
  struct Event {
    std::string callingAe;
    uint16_t status = 0;
    std::string path;
    std::string message;
    bool duplicate = false;
  };
  using Listener = std::function<void(const Event&)>;

  explicit ZR_StoreServer(Config config);
  ~ZR_StoreServer();
  ZR_StoreServer(const ZR_StoreServer&) = delete;
  ZR_StoreServer& operator=(const ZR_StoreServer&) = delete;

  // Called from association threads, one event at a time. Set before Start.
  void SetListener(Listener listener);
  [[nodiscard]] bool Start(std::string& error);
  void Stop();
  bool Running() const;
  uint16_t Port() const;
  const Config& Settings() const;

  // Counts since Start.
  int StoredCount() const;
  int RefusedCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};
