#pragma once
// VTK's fixed-point CPU ray caster (vtkFixedPointVolumeRayCastMapper) as the benchmark's
// anchor: the renderer a user without a graphics card would pick instead. Built only where the
// benchmark set-up installed VTK (scripts/setup-bench-vtk). Never part of the program.

#include <cstdint>
#include <memory>

class ZR_VtkAnchor {
 public:
  ZR_VtkAnchor();
  ~ZR_VtkAnchor();
  ZR_VtkAnchor(const ZR_VtkAnchor&) = delete;
  ZR_VtkAnchor& operator=(const ZR_VtkAnchor&) = delete;

  // The volume (stored values, x fastest) centred at the origin, voxel `scale` apart, drawn
  // into a size x size offscreen window on `threads` threads.
  bool Load(const int32_t dims[3], const float scale[3], const uint16_t* voxels, int32_t size, int32_t threads);
  // Our table (4096 RGBA entries, opacity per `unitDistance`; entries of opacity 0.05 or
  // less hidden, as we hide them) as VTK's colour and opacity functions, sampled every
  // `unitDistance` along the ray; `mip` the maximum-intensity blend.
  void SetTable(const float* table, bool mip, double unitDistance);
  // The view: our model-view rotation (column-major) and window (left, right, bottom, top).
  void SetView(const float rotation[16], const float window[4]);
  // One frame, finished.
  void Render();
  // The next frame is drawn anew even though nothing changed (the volume is marked changed).
  void Modified();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};
