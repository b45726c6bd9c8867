#pragma once
// Slabs and multi-MPR series: an MPR view's slab drawn as blended sub-planes (or combined by
// the software renderer), and the series loop that shows, captures and writes a view's slices.

#include <cstdint>
#include <string>

#include "manager/ZR_MprLayout.h"
#include "render/ZR_SoftwareRenderer.h"

class ZR_CaptureController;
class ZR_EngineHost;
struct ZR_SaveInfo;

class ZR_SlabController {
 public:
  ZR_SlabController(ZR_EngineHost& host, ZR_MprLayout& layout, ZR_CaptureController& capture)
      : m_rHost(host), m_rLayout(layout), m_rCapture(capture) {}
  ZR_SlabController(const ZR_SlabController&) = delete;
  ZR_SlabController& operator=(const ZR_SlabController&) = delete;

  // One voxel of the volume along its largest side, in normalised units (mm / P).
  float VoxelStep() const;
  // The sub-planes a slab of normalised thickness `thickness` integrates: one a voxel, at
  // least one.
  int32_t Planes(float thickness) const;
  // Where slice i of a view's series is centred along its normal (normalised; +E/2 - i E/c).
  float SeriesSliceCentre(int32_t panel, int32_t slice) const;
  // The slab of a view centred `centre` along its normal, `thickness` thick, as the software
  // renderer combines it.
  ZR_SlabSpec Spec(int32_t panel, float centre, float thickness) const;
  // Draws that slab into the current surface; `highlight` frames it as the active view.
  void Draw(int32_t panel, float centre, float thickness, bool highlight);
  // Draws (view), or captures and writes (save) or captures (store), the view's slices; the
  // save request may be null for a raw 16-bit series to the automatic name. A result code:
  // VR_WRITE_FAILED when a save wrote nothing or not everything.
  int32_t RenderSeries(int32_t panel, int32_t action, const ZR_SaveInfo* request);
  // The slab of the slice being captured while the series loop runs (raw captures take its
  // values); false outside the loop.
  bool SlabInProgress(ZR_SlabSpec* slab) const;

 private:
  // The background and blend equation of a slab mode (MprViewInfo::kMpvr, kMinIp, kMip),
  // the view's plane shifted along its normal and blended in, and the blend given back; the
  // first two are reported to the observer.
  void Begin(int32_t panel, int32_t mode);
  void DrawPlane(int32_t panel, float offset);
  void End();

  ZR_EngineHost& m_rHost;
  ZR_MprLayout& m_rLayout;
  ZR_CaptureController& m_rCapture;
  bool m_bInProgress = false;
  ZR_SlabSpec m_oInProgress;
  int32_t m_nBlendBefore = 0;
};
