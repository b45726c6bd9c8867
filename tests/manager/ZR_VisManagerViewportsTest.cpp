// The rendering start-up through OnCreate: the log on the headless driver, the result codes
// of each platform step, the adapter list (logged, never deciding) and capability detection
// (deciding), and the offscreen buffer.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "core/ZR_Log.h"
#include "tests/support/ZR_GlTestContext.h"
#include "tests/support/ZR_RecordingDrawSurface.h"
#include "tests/support/ZR_RecordingGl.h"
#include "tests/support/ZR_RecordingRenderPlatform.h"
#include "tests/support/ZR_RecordingVisGui.h"
#include "tests/support/ZR_StartupEnvironment.h"
#include "tests/support/ZR_TestData.h"
#include "tests/support/ZR_TestManager.h"
#include "tests/support/ZR_TestPanels.h"

namespace {

// Every test needs the shared headless context; SetUp stops the test when there is none, and
// builds the panels table and platform on it.
class ViewportStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = ZR_GlTestContext::Get();
    ASSERT_NE(gl, nullptr) << ZR_GlTestContext::Error();
    panels = std::make_unique<ZR_TestPanels>(*gl, 32);
  }
  // Splits the log at line breaks; an empty line, as after the header, becomes an empty entry.
  std::vector<std::string> LogLines() const {
    std::istringstream in(environment.Log());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Whole-line comparison: a line that merely begins with the text does not count.
  bool Logged(const std::string& line) const {
    const auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // OpenLog comes first, so each manager's start-up writes into a fresh log.
  std::unique_ptr<ZR_TestManager> Manager(ZR_RenderPlatform& platform) {
    auto manager = std::make_unique<ZR_TestManager>(&gui, shared, text);
    manager->OpenLog(dir.string() + "/");
    manager->SetRenderPlatform(&platform);
    return manager;
  }
  // Mesa's software rasterisers report these names as their renderer.
  bool SoftwareRasteriser() const {
    const std::string renderer = reinterpret_cast<const char*>(gl->Gl().GetString(GL_RENDERER));
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
  }

  // Declared before dir, which refers into it.
  ZR_StartupEnvironment environment;
  const std::filesystem::path& dir = environment.Dir();
  ZR_GlTestContext* gl = nullptr;
  std::unique_ptr<ZR_TestPanels> panels;
  ZR_RecordingVisGui gui;
  RenderShared shared;
  OpenGlText text;
};

TEST_F(ViewportStartup, OnCreateOnTheHeadlessDriverWritesTheStartUpLog) {
  auto manager = Manager(panels->platform);
  ASSERT_EQ(manager->OnCreate(&panels->table), VR_OK);
  EXPECT_TRUE(manager->IsInitialised());
  EXPECT_FALSE(manager->IsSoftwareRendering());
  // With 3D textures the texture renderer is the current one.
  EXPECT_EQ(manager->CurrentRenderer(), &manager->TextureRenderer());
  // The driver's own strings are matched by their form.
  std::vector<std::string> expected = {
      R"(Log created on Mon Jun 28 14:03:55 2010)",
      R"()",
      R"(v1\.9\.2 beta build 20101109)",
      R"(CreateOpenGlViewports\(\): Pixel Format OK)",
      R"(CreateOpenGlViewports\(\): Renderer = .+)",
      R"(CreateOpenGlViewports\(\): GL_VERSION = [0-9]\.[0-9].*)",
      R"(CreateOpenGlViewports\(\): GL_EXTENSIONS = .*\bGL_EXT_texture3D\b.*)",
  };
  // A software rasteriser has no PCI device; a real adapter's lines depend on the machine.
  const bool software = SoftwareRasteriser();
  // A software rasteriser has no device entry, so the two adapter lines are fixed and expected; on
  // real hardware they are filtered out below.
  if (software) {
    expected.push_back(R"(Unable to locate device information)");
    expected.push_back(R"(CreateOpenGlViewports\(\): adapter not on the qualified list; capability detection decides)");
  }
  // These follow whatever adapter lines there were, in this order.
  for (const char* line : {R"(CreateOpenGlViewports\(\): nMaxSlices = 2048)",
                           R"(CreateOpenGlViewports\(\): m_oTexture3dRenderer\.Init\(\) OK)",
                           R"(CreateOpenGlViewports\(\): OpenGlText::SetDC\(\) OK)"})
    expected.push_back(line);
  // Only an adapter that cannot run the shading programs adds this line.
  if (!manager->CanShade())
    expected.push_back(R"(OnCreate\(\): Shaded Volume Rendering not supported by the graphics card\.)");
  std::vector<std::string> lines;
  // Matches the adapter block's lines, whose content depends on the machine.
  const std::regex adapterLine(R"((Vendor ID|Device ID|Graphics card|Unable to locate|CreateOpenGlViewports\(\): adapter).*)");
  // On a software rasteriser nothing is dropped, since those lines were added to the expectations.
  for (const std::string& line : LogLines())
    if (software || !std::regex_match(line, adapterLine)) lines.push_back(line);
  // The shading message ends in a line break of its own.
  if (!manager->CanShade()) expected.push_back("");
  // ASSERT so the loop below never indexes past either list.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << "line " << i << ": " << lines[i];
  // After SetDC the text is on and has a display list base.
  EXPECT_TRUE(text.Enabled());
  EXPECT_NE(text.ListBase(), 0u);
}

// Each platform step that fails ends the start-up with its code, and nothing after it runs.
TEST_F(ViewportStartup, PlatformFailuresReturnTheirCodes) {
  // A failure to inject, the code it must produce, and the exact platform calls expected up to and
  // including the failing one.
  struct Case {
    const char* label;
    int32_t code;
    std::function<void(ZR_RecordingRenderPlatform&, ZR_ViewportTable&, ZR_RecordingDrawSurface&)> script;
    std::vector<std::string> calls;
  };
  // One ChoosePixelFormat on panel 0, then one SetPixelFormat for each of panels 0 to 8.
  const std::vector<std::string> allFormats = {"ChoosePixelFormat(0)", "SetPixelFormat(0)", "SetPixelFormat(1)",
                                               "SetPixelFormat(2)",    "SetPixelFormat(3)", "SetPixelFormat(4)",
                                               "SetPixelFormat(5)",    "SetPixelFormat(6)", "SetPixelFormat(7)",
                                               "SetPixelFormat(8)"};
  // Takes its first list by value, so the shared list is copied, not changed.
  auto with = [&](std::vector<std::string> calls, const std::vector<std::string>& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
  };
  // Panel 5 failing keeps the first 7 calls: the choice plus SetPixelFormat on panels 0 to 5. A
  // missing panel 3 keeps 4: the choice plus panels 0 to 2, so the missing surface is never
  // called. The three context failures all stop right after CreateContext(0).
  const std::vector<Case> cases = {
      {"no pixel format for panel 0", VR_OG_PIXEL_FORMAT,
       [](auto& p, auto&, auto&) { p.chooseResult = false; }, {"ChoosePixelFormat(0)"}},
      {"panel 5 refuses the format", VR_OG_PIXEL_FORMAT, [](auto& p, auto&, auto&) { p.failSetOnPanel = 5; },
       std::vector<std::string>(allFormats.begin(), allFormats.begin() + 7)},
      {"panel 3 missing", VR_OG_PIXEL_FORMAT, [](auto&, auto& t, auto&) { t.aSurfaces[3] = nullptr; },
       std::vector<std::string>(allFormats.begin(), allFormats.begin() + 4)},
      {"no context", VR_OG_CONTEXT, [](auto& p, auto&, auto&) { p.createResult = false; },
       with(allFormats, {"CreateContext(0)"})},
      {"no entry points", VR_OG_CONTEXT, [](auto& p, auto&, auto&) { p.glAfterCreate = false; },
       with(allFormats, {"CreateContext(0)"})},
      {"panel 0 cannot be made current", VR_OG_CONTEXT,
       [](auto&, auto&, auto& panel0) { panel0.makeCurrentResult = false; }, with(allFormats, {"CreateContext(0)"})},
  };
  for (const Case& c : cases) {
    ZR_RecordingGl recording;  // nothing may reach OpenGL
    std::vector<std::unique_ptr<ZR_RecordingDrawSurface>> surfaces;
    ZR_ViewportTable table;
    // Ten panels, each a recording surface of 32 by 32.
    for (int32_t i = 0; i < 10; ++i) {  // panel 9 has no format to set at start-up
      surfaces.push_back(std::make_unique<ZR_RecordingDrawSurface>(32, 32));
      table.aSurfaces[i] = surfaces.back().get();
    }
    ZR_RecordingRenderPlatform platform(table, &recording.Table());
    // Surface 0 is passed so a case can make panel 0 refuse to become current.
    c.script(platform, table, *surfaces[0]);
    ZR_RecordingVisGui localGui;
    ZR_TestManager manager(&localGui, shared, text);
    manager.OpenLog(dir.string() + "/");
    manager.SetRenderPlatform(&platform);
    EXPECT_EQ(manager.OnCreate(&table), c.code) << c.label;
    EXPECT_FALSE(manager.IsInitialised()) << c.label;
    // The exact list shows that no step after the failing one was tried.
    EXPECT_EQ(platform.calls, c.calls) << c.label;
    EXPECT_TRUE(Logged("OnCreate(): CreateOpenGlViewports() failed; returned " + std::to_string(c.code))) << c.label;
    // Absent even in the context cases, where every format was set: the line is written only after
    // the context steps have also succeeded.
    EXPECT_FALSE(Logged("CreateOpenGlViewports(): Pixel Format OK")) << c.label;
    // The renderer part of the message is empty because OpenGL was never reached.
    EXPECT_EQ(localGui.Messages().back(), "Renderer: \n" + ZR_Result::DisplayText(c.code)) << c.label;
  }
}

// The qualified list dates from the renderer's first adapters; what an adapter can do is
// found by capability detection, so neither an unlisted nor an unidentified adapter is
// refused for that alone.
TEST_F(ViewportStartup, TheAdapterListIsLoggedButDoesNotDecide) {
  // An adapter identifier, the adapter lines it must log in sequence, and whether the not-listed
  // line appears.
  struct Case {
    const char* id;
    std::vector<std::string> lines;
    bool unlisted;
  } cases[] = {
      {"PCI\\VEN_10DE&DEV_0640&SUBSYS_00000000", {"Vendor ID: 10DE", "Device ID: 0640"}, false},
      {"PCI\\VEN_1002&DEV_9442", {"Vendor ID: 1002", "Device ID: 9442"}, false},
      {"PCI\\VEN_10DE&DEV_0642", {"Vendor ID: 10DE", "Device ID: 0642", "Graphics card not supported"}, true},
      {"PCI\\VEN_8086&DEV_9A49", {"Vendor ID: 8086", "Device ID: 9A49", "Graphics card not supported"}, true},
      {"", {"Unable to locate device information"}, true},
  };
  // Every case runs on the real driver; only the reported adapter identifier changes.
  for (const Case& c : cases) {
    ZR_RecordingRenderPlatform platform(panels->table, &gl->Gl());
    platform.adapterId = c.id;
    auto manager = Manager(platform);
    // Listed, unlisted and unidentified adapters all start.
    EXPECT_EQ(manager->OnCreate(&panels->table), VR_OK) << c.id;
    EXPECT_TRUE(manager->IsInitialised()) << c.id;
    const std::vector<std::string> lines = LogLines();
    // The expected lines must appear together and in this order, starting at the first one.
    const auto first = std::find(lines.begin(), lines.end(), c.lines.front());
    ASSERT_NE(first, lines.end()) << c.id;
    EXPECT_TRUE(std::equal(c.lines.begin(), c.lines.end(), first)) << c.id;
    EXPECT_EQ(Logged("CreateOpenGlViewports(): adapter not on the qualified list; capability detection decides"),
              c.unlisted)
        << c.id;
    // The list alone never refuses an adapter.
    EXPECT_FALSE(Logged("CreateOpenGlViewports(): VR_OG_NOT_SUPPORTED")) << c.id;
  }
}

// Capability detection decides: no minimum/maximum blending refuses the adapter, no 3D
// textures runs the MPR views in software, even for an adapter on the list.
TEST_F(ViewportStartup, CapabilityDetectionDecides) {
  // The extension string to report, the code OnCreate must give, whether rendering falls back to
  // software, and one line the log must hold.
  struct Case {
    const char* label;
    const char* extensions;
    int32_t onCreate;
    bool software;
    const char* logged;
  } cases[] = {
      {"no min/max blending", "GL_EXT_texture3D GL_ARB_multitexture GL_ARB_fragment_program", VR_OG_NOT_SUPPORTED,
       false, "CreateOpenGlViewports(): VR_OG_NOT_SUPPORTED"},
      {"no 3D textures", "GL_EXT_blend_minmax GL_ARB_multitexture GL_ARB_fragment_program", VR_OK, true,
       "CreateOpenGlViewports(): VR_OG_SW_RENDER"},
  };
  for (const Case& c : cases) {
    // The real driver's entry points with the extension list and version replaced; version 1.1
    // gives no blending outside the extension.
    ZR_RecordingGl recording(&gl->Gl());
    recording.extensions = c.extensions;
    recording.version = "1.1 Mesa";
    ZR_RecordingRenderPlatform platform(panels->table, &recording.Table());
    // An identifier on the qualified list in the previous test, so detection alone decides.
    platform.adapterId = "PCI\\VEN_10DE&DEV_0640";
    ZR_RecordingVisGui localGui;
    ZR_TestManager manager(&localGui, shared, text);
    manager.OpenLog(dir.string() + "/");
    manager.SetRenderPlatform(&platform);
    EXPECT_EQ(manager.OnCreate(&panels->table), c.onCreate) << c.label;
    EXPECT_EQ(manager.IsSoftwareRendering(), c.software) << c.label;
    EXPECT_TRUE(Logged(c.logged)) << c.label;
    // Neither case reaches the texture renderer's initialisation.
    EXPECT_FALSE(Logged("CreateOpenGlViewports(): m_oTexture3dRenderer.Init() OK")) << c.label;
    // Only the case that still starts is checked further.
    if (c.software) {
      EXPECT_TRUE(manager.IsInitialised());
      EXPECT_EQ(manager.CurrentRenderer(), &manager.SoftwareRenderer());
      EXPECT_TRUE(Logged("OnCreate(): CreateOpenGlViewports() returned VR_OG_SW_RENDER"));
      // The software views keep their labels.
      EXPECT_TRUE(Logged("CreateOpenGlViewports(): OpenGlText::SetDC() OK"));
      EXPECT_NE(localGui.Messages().back().find("Rendering performance will be lower."), std::string::npos);
    }
    (void)gl->Context().MakeCurrent();
  }
}

// A missing font is not fatal: start-up succeeds, SetDC's failure is logged and text drawing is
// switched off.
TEST_F(ViewportStartup, AFontThatCannotBeReadSwitchesTextOff) {
  text.SetFontFile((dir / "missing.ttf").string());
  auto manager = Manager(panels->platform);
  ASSERT_EQ(manager->OnCreate(&panels->table), VR_OK);
  EXPECT_TRUE(Logged("CreateOpenGlViewports(): OpenGlText::SetDC() returned false"));
  EXPECT_FALSE(text.Enabled());
}

TEST_F(ViewportStartup, TheOffscreenBufferGrowsWithTheDrawingArea) {
  ZR_RecordingRenderPlatform platform(panels->table, &gl->Gl());
  // Makes a framebuffer-backed surface of the size asked, or nothing if that surface cannot be
  // created.
  platform.offscreen = [&](int32_t w, int32_t h) -> std::unique_ptr<ZR_DrawSurface> {
    auto surface = std::make_unique<ZR_FramebufferSurface>(gl->Context(), w, h);
    if (!surface->Create()) return nullptr;
    return surface;
  };
  auto manager = Manager(platform);
  // No context yet, so nothing is made, but the area is remembered: the buffer below is 900
  // square.
  manager->SetOffscreenSize(900, 700);  // before the context: nothing to make it with yet
  EXPECT_FALSE(manager->IsOffscreenReady());
  EXPECT_TRUE(manager->IsLargeViewport());
  ASSERT_EQ(manager->OnCreate(&panels->table), VR_OK);
  // Dropped so the list below holds only offscreen creations.
  platform.calls.clear();
  // The first call with a context makes it, for the largest area asked so far.
  manager->SetOffscreenSize(800, 500);
  EXPECT_TRUE(manager->IsOffscreenReady());
  EXPECT_FALSE(manager->IsLargeViewport());  // 500 is not above 600
  ASSERT_NE(manager->OffscreenBuffer(), nullptr);
  EXPECT_EQ(manager->OffscreenBuffer()->Width(), 900);
  EXPECT_EQ(manager->OffscreenBuffer()->Height(), 900);
  // Within it: the buffer stays.
  manager->SetOffscreenSize(700, 650);
  EXPECT_TRUE(manager->IsLargeViewport());
  // Wider, though lower: a new square as wide.
  manager->SetOffscreenSize(1000, 300);
  EXPECT_EQ(manager->OffscreenBuffer()->Width(), 1000);
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"CreateOffscreenSurface(900,900)",
                                                      "CreateOffscreenSurface(1000,1000)"}));
  EXPECT_FALSE(manager->IsLargeViewport());
  // The platform cannot make one: not ready, captures read the panel itself.
  platform.offscreen = nullptr;
  // 1100 needs a larger buffer that cannot be made, so the old one is dropped as well.
  manager->SetOffscreenSize(1100, 1000);
  EXPECT_FALSE(manager->IsOffscreenReady());
  EXPECT_EQ(manager->OffscreenBuffer(), nullptr);
}

}  // namespace
