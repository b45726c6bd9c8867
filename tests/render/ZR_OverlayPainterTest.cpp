// The overlay painter: what lands in the panel's pixels (placed by hand from the frame, the
// fill and line rules and the stipple pattern), that the state it changes comes back, and the
// order of what it asks of the driver.
#include "render/ZR_OverlayPainter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "render/OpenGlText.h"
#include "render/RenderShared.h"
#include "render/ZR_FramebufferSurface.h"
#include "tests/support/ZR_GlTestContext.h"
#include "tests/support/ZR_RecordingGl.h"
#include "tests/support/ZR_TestImage.h"

namespace {

using Painter = ZR_OverlayPainter;
constexpr int kWidth = 40, kHeight = 24;

class OverlayOnPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = ZR_GlTestContext::Get();
    ASSERT_NE(gl, nullptr) << ZR_GlTestContext::Error();
    panel = std::make_unique<ZR_FramebufferSurface>(gl->Context(), kWidth, kHeight);
    ASSERT_TRUE(panel->Create());
    ASSERT_TRUE(panel->MakeCurrent());
    shared.AttachGl(&gl->Gl(), nullptr);
    painter.Viewport(0, 0, kWidth, kHeight);
    painter.Clear({0, 0, 0, 0});
  }
  ZR_TestImage Read() {
    std::vector<uint8_t> pixels(kWidth * kHeight * 4);
    EXPECT_TRUE(panel->ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, true, pixels.data()));
    return ZR_TestImage::FromBottomUp(kWidth, kHeight, 4, pixels.data());
  }
  // Pixel space, row 0 at the top: pixel (x, y) has its centre at (x + 0.5, y + 0.5).
  static Painter::Overlay InPixels() {
    Painter::Overlay overlay;
    overlay.frame = Painter::Frame::Ortho(0, kWidth, kHeight, 0, -1, 1);
    return overlay;
  }
  // Each pixel as a letter: r, g, b for a pure primary, '.' for black, '?' for anything else.
  static std::vector<std::string> Letters(const ZR_TestImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < kHeight; ++y) {
      std::string row;
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = image.At(x, y);
        const std::array<int, 3> c{p[0], p[1], p[2]};
        if (c == std::array<int, 3>{0, 0, 0}) row += '.';
        else if (c == std::array<int, 3>{255, 0, 0}) row += 'r';
        else if (c == std::array<int, 3>{0, 255, 0}) row += 'g';
        else if (c == std::array<int, 3>{0, 0, 255}) row += 'b';
        else row += '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  ZR_GlTestContext* gl = nullptr;
  std::unique_ptr<ZR_FramebufferSurface> panel;
  RenderShared shared;
  OpenGlText text;
  Painter painter{shared, text};
};

TEST_F(OverlayOnPanel, LinesBoxesAndPatternsLandWhereTheRulesPutThem) {
  Painter::Overlay overlay = InPixels();
  // A line lights the pixels whose diamond it leaves: from its first pixel up to, not
  // including, the one it ends in. Each runs a quarter pixel off the centres, clear of the
  // diamonds' corners, where the rule leaves the choice to the driver. (Mesa follows the rule
  // for lines running right; for others it may drop or add the end pixels, so those are
  // left open below.)
  overlay.Line({1, 0, 0}, {2.5f, 3.25f}, {20.5f, 3.25f});
  // Pattern 0x00FF: eight pixels on, eight off, from the line's first pixel.
  overlay.Line({0, 0, 1}, {0.5f, 8.25f}, {30.5f, 8.25f}, 1, 0x00FF);
  // After a broken line a solid one is solid again.
  overlay.Line({1, 0, 0}, {0.5f, 10.75f}, {30.5f, 10.75f});
  // A filled box covers the pixels whose centres it contains: x 7..12, y 14..19.
  overlay.Box({0, 1, 0}, {10, 17}, 3, 3);
  painter.Paint(overlay);
  // A second overlay in another frame (-1..1, y up): a strip of two segments down column 35,
  // rows 2.5 to 4.5 to 6.5, lights rows 3 and 5 and perhaps its ends and joint.
  Painter::Overlay unit;
  unit.frame = Painter::Frame::Ortho(-1, 1, -1, 1, -1, 1);
  const auto ux = [](float px) { return -1 + 2 * px / kWidth; };
  const auto uy = [](float py) { return 1 - 2 * py / kHeight; };
  Painter::Item& strip = unit.Add(Painter::Shape::kLineStrip, {0, 0, 1});
  strip.points = {{ux(35.25f), uy(2.5f)}, {ux(35.25f), uy(4.5f)}, {ux(35.25f), uy(6.5f)}};
  painter.Paint(unit);

  std::vector<std::string> expected(kHeight, std::string(kWidth, '.'));
  for (int x = 2; x < 20; ++x) expected[3][x] = 'r';
  for (int x = 0; x < 30; ++x) expected[8][x] = (x / 8) % 2 == 0 ? 'b' : '.';
  for (int x = 0; x < 30; ++x) expected[10][x] = 'r';
  for (int y = 14; y < 20; ++y)
    for (int x = 7; x < 13; ++x) expected[y][x] = 'g';
  for (int y = 2; y < 7; ++y) expected[y][35] = y % 2 == 1 ? 'b' : '*';
  const std::vector<std::string> got = Letters(Read());
  for (int y = 0; y < kHeight; ++y) {
    std::string seen = got[y];
    // '*': either the line's colour or nothing.
    for (int x = 0; x < kWidth; ++x)
      if (expected[y][x] == '*' && (seen[x] == 'b' || seen[x] == '.')) seen[x] = '*';
    EXPECT_EQ(seen, expected[y]) << "row " << y;
  }
}

TEST_F(OverlayOnPanel, WhatItChangesComesBack) {
  const ZR_GlFunctions& g = gl->Gl();
  g.MatrixMode(GL_PROJECTION);
  g.LoadIdentity();
  g.Ortho(-3, 7, -2, 5, -1, 1);
  g.MatrixMode(GL_MODELVIEW);
  g.LoadIdentity();
  g.Translatef(1, 2, 0);
  g.Color4f(0.25f, 0.5f, 0.75f, 1);
  g.LineWidth(2);
  g.Enable(GL_TEXTURE_2D);
  g.Enable(GL_BLEND);
  g.Disable(GL_LINE_STIPPLE);
  g.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  auto snapshot = [&g] {
    std::vector<float> s(16 + 16 + 4 + 1);
    g.GetFloatv(GL_PROJECTION_MATRIX, s.data());
    g.GetFloatv(GL_MODELVIEW_MATRIX, s.data() + 16);
    g.GetFloatv(GL_CURRENT_COLOR, s.data() + 32);
    g.GetFloatv(GL_LINE_WIDTH, s.data() + 36);
    for (GLenum cap : {GL_TEXTURE_2D, GL_BLEND, GL_LINE_STIPPLE, GL_DEPTH_TEST}) s.push_back(g.IsEnabled(cap));
    GLint modes[2] = {0, 0}, matrixMode = 0;
    g.GetIntegerv(GL_POLYGON_MODE, modes);
    g.GetIntegerv(GL_MATRIX_MODE, &matrixMode);
    s.insert(s.end(), {static_cast<float>(modes[0]), static_cast<float>(matrixMode)});
    return s;
  };
  const std::vector<float> before = snapshot();
  Painter::Overlay overlay = InPixels();
  overlay.Line({1, 0, 0}, {1, 1}, {9, 1}, 1.5f, 0x0F0F);
  overlay.Box({0, 1, 0}, {5, 5}, 2, 2);
  painter.Paint(overlay);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(g.GetError(), static_cast<GLenum>(GL_NO_ERROR));
  g.Disable(GL_TEXTURE_2D);
  g.Disable(GL_BLEND);
  g.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  g.LoadIdentity();
}

TEST(OverlayPainter, SetsUpOnceSwitchesOnlyWhatChangesAndRestoresLast) {
  ZR_RecordingGl recording;
  RenderShared shared;
  OpenGlText text;
  Painter painter(shared, text);
  // No entry points, or nothing to draw: no calls.
  Painter::Overlay overlay;
  overlay.Line({1, 1, 1}, {0, 0}, {1, 1});
  painter.Paint(overlay);
  shared.AttachGl(&recording.Table(), nullptr);
  painter.Paint(Painter::Overlay{});
  EXPECT_TRUE(recording.calls.empty());

  overlay.frame = Painter::Frame::Ortho(0, 8, 6, 0, -1, 1);
  overlay.Line({1, 0, 0}, {0, 0}, {2, 2}, 1, 0x0F00);
  overlay.Line({1, 0, 0}, {0, 0}, {2, 2}, 1.5f, 0x0F00);
  overlay.Box({0, 1, 0}, {4, 3}, 1, 0.5f);
  painter.Paint(overlay);
  const std::string attrib = "glPushAttrib(" +
                             std::to_string(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT) + ")";
  const std::vector<std::string> expected = {
      attrib, "glMatrixMode(5889)", "glPushMatrix()", "glLoadIdentity()", "glOrtho(0,8,6,0,-1,1)",
      "glMatrixMode(5888)", "glPushMatrix()", "glLoadIdentity()", "glDisable(2929)", "glDisable(3553)",
      "glDisable(32879)", "glDisable(3042)", "glDisable(3008)", "glDisable(2852)", "glPolygonMode(1032,6914)",
      "glLineWidth(1)",
      // solid
      "glColor4f(1,1,1,1)", "glBegin(1)", "glVertex2f(0,0)", "glVertex2f(1,1)", "glEnd()",
      // broken: the pattern once
      "glColor4f(1,0,0,1)", "glLineStipple(1,3840)", "glEnable(2852)", "glBegin(1)", "glVertex2f(0,0)",
      "glVertex2f(2,2)", "glEnd()",
      // wider, same pattern
      "glColor4f(1,0,0,1)", "glLineWidth(1.5)", "glBegin(1)", "glVertex2f(0,0)", "glVertex2f(2,2)", "glEnd()",
      // a box ignores the line state
      "glColor4f(0,1,0,1)", "glBegin(7)", "glVertex2f(3,2.5)", "glVertex2f(5,2.5)", "glVertex2f(5,3.5)",
      "glVertex2f(3,3.5)", "glEnd()",
      // back as found, model-view current
      "glPopMatrix()", "glMatrixMode(5889)", "glPopMatrix()", "glMatrixMode(5888)", "glPopAttrib()"};
  EXPECT_EQ(recording.calls, expected);

  // The projection in place is kept: nothing between selecting it and pushing the model-view.
  recording.Clear();
  overlay.frame = Painter::Frame::Current();
  painter.Paint(overlay);
  ASSERT_GE(recording.calls.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(recording.calls.begin() + 1, recording.calls.begin() + 5),
            (std::vector<std::string>{"glMatrixMode(5889)", "glPushMatrix()", "glMatrixMode(5888)", "glPushMatrix()"}));
  EXPECT_TRUE(recording.CallsTo("glOrtho").empty());
}

}  // namespace
