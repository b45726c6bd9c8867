#pragma once
// What the engine tells a diagnostics listener about its own work: each allocation of a load,
// named before it is made (a listener may refuse it by throwing std::bad_alloc, which the load
// handles as memory running out), and each slab drawn on the GPU path, as the renderer gets it.

#include <cstdint>

class ZR_EngineObserver {
 public:
  virtual ~ZR_EngineObserver() = default;
  virtual void BeforeAllocation(const char* what) = 0;
  // A slab begins with its blend mode (MprViewInfo::kMpvr, kMinIp, kMip), then each sub-plane
  // is drawn at its offset along the normal (normalised units).
  virtual void SlabBegun(int32_t panel, int32_t mode) = 0;
  virtual void SlabPlaneDrawn(int32_t panel, float offset) = 0;
};
