#pragma once
// Test double of the receiver contract: logs starts and stops with their settings and
// answers as a receiver that started (or, with `refuse`, could not).

#include <string>
#include <vector>

#include "core/ZR_StudyReceiver.h"

class ZR_RecordingStudyReceiver : public ZR_StudyReceiver {
 public:
  std::vector<std::string> calls;
  Config config;  // the last one started with
  bool running = false;
  std::string refuse;  // "" : starts; else the error Start gives
  int32_t stored = 0;
  std::string root = "/tmp/store";

  [[nodiscard]] bool Start(const Config& c, std::string& error) override;
  void Stop() override;
  bool Running() const override { return running; }
  uint16_t Port() const override { return running ? config.port : 0; }
  int32_t StoredCount() const override { return stored; }
  std::string StoreRoot() const override { return root; }
};
