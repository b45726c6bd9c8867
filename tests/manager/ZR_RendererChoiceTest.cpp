// Which renderer the 3D views get: by the setting, the command line and the adapter.
#include <gtest/gtest.h>

#include "manager/ZR_AdapterState.h"
#include "manager/ZR_RendererChoice.h"
#include "render/RenderShared.h"
#include "render/ZR_Texture3dRenderer.h"

namespace {

TEST(RendererChoice, SoftwareRasterisersAreKnownByTheirRendererString) {
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
               {"Gallium 0.4 on softpipe", true},
               {"Software Rasterizer (swrast)", true},
               {"LLVMPIPE", true},
               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
               {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(ZR_RendererChoice::IsSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

TEST(RendererChoice, AutomaticUsesTheCasterOnlyWithoutAGraphicsCard) {
  RenderShared shared;
  ZR_Texture3dRenderer slicer(shared);
  ZR_AdapterState adapter;
  ZR_RendererChoice choice(shared, slicer, adapter);
  const struct {
    const char* renderer;
    bool softwareMode;
    int32_t setting;
    bool caster;
  } cases[] = {
      {"NVIDIA GeForce", false, ZR_RendererChoice::kAutomatic, false},
      {"llvmpipe (LLVM 15)", false, ZR_RendererChoice::kAutomatic, true},
      {"", true, ZR_RendererChoice::kAutomatic, true},  // no usable adapter: software mode
      {"llvmpipe (LLVM 15)", false, ZR_RendererChoice::kOpenGl, false},
      {"NVIDIA GeForce", false, ZR_RendererChoice::kCpu, true},
      {"NVIDIA GeForce", false, 7, false},  // not a value of the setting: automatic
  };
  for (const auto& c : cases) {
    adapter.sGlRenderer = c.renderer;
    adapter.bSoftwareRendering = c.softwareMode;
    choice.SetChoice(c.setting);
    EXPECT_EQ(choice.UsesCaster(), c.caster) << c.renderer << " / " << c.setting;
  }
  // The command line wins over the setting until given back.
  adapter.sGlRenderer = "NVIDIA GeForce";
  adapter.bSoftwareRendering = false;
  choice.SetChoice(ZR_RendererChoice::kOpenGl);
  choice.Force(ZR_RendererChoice::kCpu);
  EXPECT_TRUE(choice.UsesCaster());
  choice.Force(-1);
  EXPECT_FALSE(choice.UsesCaster());
  // Without a loaded volume the caster is never handed out.
  choice.SetChoice(ZR_RendererChoice::kCpu);
  EXPECT_EQ(choice.Select(&slicer), &slicer);
}

}  // namespace
