// Start-up of the manager: the log header, OnCreate's steps and its messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "core/ZR_Log.h"
#include "core/ZR_SystemInfo.h"
#include "manager/ZR_VisManager.h"
#include "render/OpenGlText.h"
#include "render/RenderShared.h"
#include "tests/support/ZR_GlTestContext.h"
#include "tests/support/ZR_RecordingGl.h"
#include "tests/support/ZR_RecordingRenderPlatform.h"
#include "tests/support/ZR_RecordingProgressBar.h"
#include "tests/support/ZR_RecordingVisGui.h"
#include "tests/support/ZR_StartupEnvironment.h"
#include "tests/support/ZR_TestData.h"
#include "tests/support/ZR_TestPanels.h"

namespace {

// Each test gets a scratch log directory from the environment, a recording window and the shared
// text and render objects; the headless panels are made only when a test first asks for them, so
// tests that stop before OpenGL run without a context.
class ManagerStartup : public ::testing::Test {
 protected:
  std::string Log() const { return environment.Log(); }
  // The headless driver's panels, for a start-up that reaches OpenGL.
  ZR_ViewportTable& Panels() {
    // Built once per test; later calls return the same panels.
    if (!panels) {
      ZR_GlTestContext* gl = ZR_GlTestContext::Get();
      // ADD_FAILURE rather than an ASSERT macro, since those can only be used in functions
      // returning void; the test goes on with the fallback table below.
      if (!gl) ADD_FAILURE() << ZR_GlTestContext::Error();
      if (gl) panels = std::make_unique<ZR_TestPanels>(*gl, 32);
    }
    // Without a context this is the fixture's own empty table, and Manager then gives the manager
    // no platform at all.
    return panels ? panels->table : viewports;
  }
  // A manager on the headless driver, or on `platform`.
  std::unique_ptr<ZR_VisManager> Manager(ZR_RecordingVisGui& to, ZR_RenderPlatform* platform = nullptr) {
    (void)Panels();
    auto manager = std::make_unique<ZR_VisManager>(&to, shared, text);
    // An explicit platform wins; otherwise the headless panels' platform, or none, in which case
    // OnCreate returns VR_OG_CONTEXT as the last test shows.
    manager->SetRenderPlatform(platform ? platform : panels ? &panels->platform : nullptr);
    return manager;
  }
  // Every log line after the header comes from the back end's start (no OnCreate line).
  bool OnlyBackEndLines() const {
    const std::string header = "Log created on Mon Jun 28 14:03:55 2010\n\nv1.9.2 beta build 20101109\n";
    const std::string log = Log();
    // rfind with position 0 can only match at the start, so this is a prefix test: the header must
    // open the log, and no line written by OnCreate itself may follow.
    return log.rfind(header, 0) == 0 && log.find("OnCreate(): ") == std::string::npos;
  }

  // Declared before dir, which binds to this object's directory: members are built in declaration
  // order, so swapping the two would read an unbuilt object.
  ZR_StartupEnvironment environment;
  const std::filesystem::path& dir = environment.Dir();
  ZR_RecordingVisGui gui;
  ZR_RecordingProgressBar progress;
  ZR_ViewportTable viewports;
  RenderShared shared;
  OpenGlText text;
  std::unique_ptr<ZR_TestPanels> panels;
};

}  // namespace

// With no capture directory set, OpenLog derives it as the application directory plus "captured"
// and writes only the header.
TEST_F(ManagerStartup, OpenLogWritesTheHeaderAndDefaultsTheCaptureDirectory) {
  ZR_VisManager manager(&gui);
  manager.OpenLog(dir.string() + "/");
  EXPECT_EQ(manager.AppDir(), dir.string() + "/");
  EXPECT_EQ(manager.CaptureDir(), dir.string() + "/captured");
  EXPECT_EQ(Log(), "Log created on Mon Jun 28 14:03:55 2010\n\nv1.9.2 beta build 20101109\n");
}

TEST_F(ManagerStartup, OpenLogKeepsACaptureDirectorySetBefore) {
  ZR_VisManager manager(&gui);
  // A capture directory set beforehand is not overwritten by the derived default.
  manager.SetCaptureDir("/data/out");
  manager.OpenLog(dir.string());
  EXPECT_EQ(manager.CaptureDir(), "/data/out");
  EXPECT_EQ(manager.AppDir(), dir.string() + "/");  // paths always end in '/'
}

TEST_F(ManagerStartup, ASecondRunReplacesTheFirstRunsLog) {
  {
    ZR_VisManager first(&gui);
    first.OpenLog(dir.string() + "/");
    ZR_Log::Entry("from the first run");
  }
  ZR_VisManager second(&gui);
  second.OpenLog(dir.string() + "/");
  EXPECT_EQ(Log().find("from the first run"), std::string::npos);
  EXPECT_EQ(Log().rfind("Log created on ", 0), 0u);
}

// Nothing can be created under /dev/null, yet the capture path is still derived from the given
// directory and start-up succeeds without a log.
TEST_F(ManagerStartup, AnUnwritableDirectoryDoesNotStopStartUp) {
  auto manager = Manager(gui);
  manager->OpenLog("/dev/null/not-a-dir/");
  EXPECT_EQ(manager->CaptureDir(), "/dev/null/not-a-dir/captured");
  EXPECT_EQ(manager->OnCreate(&Panels()), VR_OK);
  EXPECT_TRUE(manager->IsInitialised());
}

TEST_F(ManagerStartup, SuccessfulStartUpEnablesTheRegionToolsAndLogsOnlyTheBackEndsStart) {
  auto manager = Manager(gui);
  manager->OpenLog(dir.string() + "/");
  EXPECT_EQ(manager->OnCreate(&Panels()), VR_OK);
  EXPECT_TRUE(manager->IsInitialised());
  EXPECT_FALSE(manager->IsSoftwareRendering());
  // ASSERT because a missing shading program would add a message and make the exact call list
  // below meaningless.
  ASSERT_TRUE(manager->CanShade()) << "the test adapter runs the shading programs";
  // On success the window sees only the enabling of controls 13, 14 and 17, and no message.
  EXPECT_EQ(gui.calls, (std::vector<std::string>{"EnableControl(13,true)", "EnableControl(14,true)",
                                                 "EnableControl(17,true)"}));
  EXPECT_TRUE(OnlyBackEndLines()) << Log();
}

// An adapter without 3D textures or fragment programs (as the driver says): software
// rendering, without shading.
TEST_F(ManagerStartup, SoftwareRenderingWarnsAndStillSucceeds) {
  ASSERT_NE(ZR_GlTestContext::Get(), nullptr) << ZR_GlTestContext::Error();
  // The real entry points with the extension and version strings replaced: 3D textures and
  // fragment programs are absent, and blending comes only from its extension.
  ZR_RecordingGl recording(&ZR_GlTestContext::Get()->Gl());
  recording.extensions = "GL_EXT_blend_minmax GL_ARB_multitexture";
  recording.version = "1.1 Mesa";
  ZR_RecordingRenderPlatform platform(Panels(), &recording.Table());
  auto manager = Manager(gui, &platform);
  manager->OpenLog(dir.string() + "/");
  EXPECT_EQ(manager->OnCreate(&Panels()), VR_OK);
  EXPECT_TRUE(manager->IsInitialised());
  EXPECT_TRUE(manager->IsSoftwareRendering());
  const std::string renderer = manager->AdapterState().sGlRenderer;
  EXPECT_FALSE(renderer.empty());
  // The shading error comes before the software warning, and the controls are enabled even so.
  EXPECT_EQ(gui.calls,
            (std::vector<std::string>{
                "ShowMessage(\"ERROR! Shaded Volume Rendering not supported by the graphics "
                "card.\n\")",
                "ShowMessage(\"Renderer: " + renderer + "\nWARNING! OpenGL "
                "Graphics acceleration not available. Rendering performance will be lower.\")",
                "EnableControl(13,true)", "EnableControl(14,true)", "EnableControl(17,true)"}));
  // The shading line carries its own line break, hence the empty log line before the viewport
  // result.
  EXPECT_NE(Log().find("OnCreate(): Shaded Volume Rendering not supported by the graphics card.\n\n"
                       "OnCreate(): CreateOpenGlViewports() returned VR_OG_SW_RENDER\n"),
            std::string::npos)
      << Log();
  (void)ZR_GlTestContext::Get()->Context().MakeCurrent();
}

// The back end's failures as the driver and the window system give them: no pixel format,
// no context, an adapter without minimum/maximum blending.
TEST_F(ManagerStartup, OtherStartUpCodesAreReturnedUnchanged) {
  ASSERT_NE(ZR_GlTestContext::Get(), nullptr) << ZR_GlTestContext::Error();
  // Each case breaks one step of the start-up and names the code it must produce.
  const struct {
    int32_t code;
    std::function<void(ZR_RecordingRenderPlatform&, ZR_RecordingGl&)> script;
  } cases[] = {
      {VR_OG_PIXEL_FORMAT, [](auto& p, auto&) { p.chooseResult = false; }},
      {VR_OG_CONTEXT, [](auto& p, auto&) { p.createResult = false; }},
      {VR_OG_NOT_SUPPORTED,
       [](auto&, auto& g) {
         // Three-dimensional textures and fragment programs are offered; the minimum/maximum
         // blending extension is not.
         g.extensions = "GL_EXT_texture3D GL_ARB_multitexture GL_ARB_fragment_program";
         g.version = "1.1 Mesa";  // older than the blending being core
       }},
  };
  // Fresh doubles each round; OpenLog replaces the log, so each round's log holds only its own
  // start.
  for (const auto& c : cases) {
    ZR_RecordingGl recording(&ZR_GlTestContext::Get()->Gl());
    ZR_RecordingRenderPlatform platform(Panels(), &recording.Table());
    c.script(platform, recording);
    ZR_RecordingVisGui localGui;
    auto manager = Manager(localGui, &platform);
    manager->OpenLog(dir.string() + "/");
    EXPECT_EQ(manager->OnCreate(&Panels()), c.code);
    EXPECT_FALSE(manager->IsInitialised());
    ASSERT_FALSE(localGui.Messages().empty()) << c.code;
    // The last message joins the renderer string, whatever the failed start read, to the code's
    // display text.
    EXPECT_EQ(localGui.Messages().back(),
              "Renderer: " + manager->AdapterState().sGlRenderer + "\n" + ZR_Result::DisplayText(c.code));
    // A failed start enables none of the controls.
    EXPECT_TRUE(localGui.CallsTo("EnableControl").empty());
    EXPECT_NE(Log().find("OnCreate(): CreateOpenGlViewports() failed; returned " +
                         std::to_string(c.code) + "\n"),
              std::string::npos);
    (void)ZR_GlTestContext::Get()->Context().MakeCurrent();
  }
}

TEST_F(ManagerStartup, LowPhysicalMemoryWarnsFirstAndGoesOn) {
  // One byte under 256 MiB, that is 268435455 bytes, triggers the warning; exactly 268435456 below
  // gives none.
  ZR_SystemInfo::SetPhysicalMemoryForTesting((256ull << 20) - 1);
  auto manager = Manager(gui);
  manager->SetProgressBar(&progress);
  EXPECT_EQ(manager->OnCreate(&Panels()), VR_OK);
  ASSERT_FALSE(gui.calls.empty());
  // The memory warning is the very first call the window sees.
  EXPECT_EQ(gui.calls.front(),
            "ShowMessage(\"WARNING! Available physical memory may be insufficient.\")");
  EXPECT_TRUE(manager->IsInitialised());

  ZR_RecordingVisGui enoughGui;
  ZR_SystemInfo::SetPhysicalMemoryForTesting(256ull << 20);
  auto enough = Manager(enoughGui);
  EXPECT_EQ(enough->OnCreate(&Panels()), VR_OK);
  EXPECT_TRUE(enoughGui.Messages().empty());
  // The override is static and outlives the test, so it is set back to zero here.
  ZR_SystemInfo::SetPhysicalMemoryForTesting(0);
}

TEST_F(ManagerStartup, SurfaceHandlesKeepAllTheirBits) {
  // A 64-bit handle must reach the back end intact; a 32-bit slot would cut it. (Without a
  // rendering platform the start stops before any surface is used.)
  auto* handle = reinterpret_cast<ZR_DrawSurface*>(static_cast<uintptr_t>(0xFFFF800012345678ull));
  // Stored at slot 3 with a value whose upper 32 bits are set, so any narrowing would change it.
  viewports.aSurfaces[3] = handle;
  viewports.SetSize(3, 640, 480);
  ZR_VisManager manager(&gui);
  // Start-up fails for want of a platform, but the table has been taken by then.
  EXPECT_EQ(manager.OnCreate(&viewports), VR_OG_CONTEXT);
  ASSERT_EQ(manager.Viewports(), &viewports);
  EXPECT_EQ(manager.Viewports()->aSurfaces[3], handle);
  EXPECT_EQ(manager.Viewports()->Width(3), 640);
  EXPECT_EQ(manager.Viewports()->Height(3), 480);
}

TEST_F(ManagerStartup, WithoutARenderingPlatformThereIsNoContext) {
  ZR_VisManager manager(&gui);
  manager.OpenLog(dir.string() + "/");
  EXPECT_EQ(manager.OnCreate(&viewports), VR_OG_CONTEXT);
  EXPECT_FALSE(manager.IsInitialised());
  EXPECT_NE(Log().find("CreateOpenGlViewports(): no rendering platform\n"), std::string::npos);
}
