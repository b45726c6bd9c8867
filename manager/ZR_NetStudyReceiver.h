#pragma once
// The viewer's receiver: the storage server of the network library behind the receiver
// contract, made anew at each start (a restart takes the new settings).

#include <atomic>
#include <memory>
#include <string>

#include "core/ZR_StudyReceiver.h"

class ZR_StoreServer;

class ZR_NetStudyReceiver : public ZR_StudyReceiver {
 public:
  ZR_NetStudyReceiver();
  ~ZR_NetStudyReceiver() override;  // stops it

  [[nodiscard]] bool Start(const Config& config, std::string& error) override;
  void Stop() override;
  bool Running() const override;
  uint16_t Port() const override;
  int32_t StoredCount() const override;
  std::string StoreRoot() const override;

 private:
  std::unique_ptr<ZR_StoreServer> m_pServer;
  std::string m_sRoot;
  std::shared_ptr<std::atomic<int32_t>> m_pStored;
};
