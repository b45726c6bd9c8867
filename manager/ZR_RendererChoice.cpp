/*
 * Chooses between the OpenGL slicer and the CPU ray caster. A forced choice overrides the setting,
 * and an explicit OpenGL or CPU choice decides directly. The automatic choice picks the caster for
 * a software adapter or a renderer string naming a Mesa software rasteriser. The caster follows
 * the slicer's settings from construction on.
 */
#include "manager/ZR_RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "manager/ZR_AdapterState.h"
#include "render/ZR_Texture3dRenderer.h"

ZR_RendererChoice::ZR_RendererChoice(RenderShared& shared, const ZR_Texture3dRenderer& slicer,
                                     const ZR_AdapterState& adapter)
    : m_oAdapter(adapter), m_oCaster(shared) {
  m_oCaster.FollowSettingsOf(&slicer);
}

void ZR_RendererChoice::SetChoice(int32_t choice) {
  m_nChoice = choice == kOpenGl || choice == kCpu ? choice : kAutomatic;
}

void ZR_RendererChoice::Force(int32_t choice) {
  m_nForced = choice == kAutomatic || choice == kOpenGl || choice == kCpu ? choice : -1;
}

// Case-insensitive substring match: e.g. "LLVMpipe (LLVM ...)" is lowered and contains "llvmpipe".
bool ZR_RendererChoice::IsSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

bool ZR_RendererChoice::UsesCaster() const {
  switch (Effective()) {
    case kCpu: return true;
    case kOpenGl: return false;
    default: return m_oAdapter.bSoftwareRendering || IsSoftwareRasteriser(m_oAdapter.sGlRenderer);
  }
}

ZR_VolumeRenderer* ZR_RendererChoice::Select(ZR_VolumeRenderer* other) {
  // When the caster is chosen but has no loaded volume, `other` draws instead.
  return UsesCaster() && m_oCaster.IsLoaded() ? &m_oCaster : other;
}

int32_t ZR_RendererChoice::LoadVolume() { return m_oCaster.LoadVolume(); }
