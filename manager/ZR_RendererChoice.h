#pragma once
// Which renderer draws the 3D views: the OpenGL slicer or the CPU ray caster. The caster is
// used when the user chose it, or (automatic) when the adapter is a software rasteriser or
// there is no usable adapter at all: on those the CPU does the slicer's work anyway, and the
// caster does it faster and without rings. The manager owns one and asks it for the 3D
// views' renderer whenever it picks a quality.

#include <cstdint>
#include <string_view>

#include "render/ZR_CpuRayCaster.h"

class RenderShared;
class ZR_Texture3dRenderer;
struct ZR_AdapterState;

class ZR_RendererChoice {
 public:
  // The "3D Renderer:" setting's values.
  static constexpr int32_t kAutomatic = 0;
  static constexpr int32_t kOpenGl = 1;
  static constexpr int32_t kCpu = 2;

  ZR_RendererChoice(RenderShared& shared, const ZR_Texture3dRenderer& slicer, const ZR_AdapterState& adapter);

  // The setting (values outside 0..2 count as automatic).
  void SetChoice(int32_t choice);
  int32_t Choice() const { return m_nChoice; }
  // A choice that wins over the setting for the whole run (the command line's --renderer);
  // -1 gives the setting back.
  void Force(int32_t choice);
  int32_t Effective() const { return m_nForced >= 0 ? m_nForced : m_nChoice; }

  // llvmpipe, softpipe and swrast: Mesa's rasterisers on the CPU (by the renderer string).
  static bool IsSoftwareRasteriser(std::string_view glRenderer);
  bool UsesCaster() const;
  // The renderer of the 3D views: the caster when it is used, else `other`.
  ZR_VolumeRenderer* Select(ZR_VolumeRenderer* other);

  // Builds the caster's bricks for the loaded volume (done for every load, so that a change of
  // the choice shows at once). VR_OK, or the caster's failure (VR_NO_MEMORY among them).
  [[nodiscard]] int32_t LoadVolume();
  ZR_CpuRayCaster& Caster() { return m_oCaster; }
  const ZR_CpuRayCaster& Caster() const { return m_oCaster; }

 private:
  const ZR_AdapterState& m_oAdapter;
  ZR_CpuRayCaster m_oCaster;
  int32_t m_nChoice = kAutomatic;
  int32_t m_nForced = -1;
};
