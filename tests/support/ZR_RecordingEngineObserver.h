#pragma once
// Records what the engine reports of its work, and refuses the allocation numbered `failAt`
// (counted from 0) with std::bad_alloc, to follow every failure path of a load.

#include <new>
#include <string>
#include <vector>

#include "core/ZR_EngineObserver.h"

class ZR_RecordingEngineObserver : public ZR_EngineObserver {
 public:
  std::vector<std::string> allocations;
  int failAt = -1;

  struct SlabDrawn {
    int32_t panel = 0;
    int32_t mode = 0;
    std::vector<float> offsets;
  };
  std::vector<SlabDrawn> slabs;

  void BeforeAllocation(const char* what) override {
    allocations.emplace_back(what);
    if (static_cast<int>(allocations.size()) - 1 == failAt) throw std::bad_alloc();
  }
  void SlabBegun(int32_t panel, int32_t mode) override { slabs.push_back({panel, mode, {}}); }
  void SlabPlaneDrawn(int32_t, float offset) override {
    if (!slabs.empty()) slabs.back().offsets.push_back(offset);
  }
};
