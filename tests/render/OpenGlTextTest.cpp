// On-screen text: what reaches the display lists (data only, cut at the buffer, every byte
// a character with a glyph), where study lines go, and what the views show: every text over
// its dark rim.
#include "render/OpenGlText.h"

#include <gtest/gtest.h>

#include <string>

#include "render/ZR_FramebufferSurface.h"
#include "tests/support/ZR_GlTestContext.h"
#include "tests/support/ZR_RecordingGl.h"
#include "tests/support/ZR_TestImage.h"

namespace {

TEST(OpenGlTextRules, ListTextKeepsDataAsDataAndEveryByteDrawable) {
  struct Case {
    const char* label;
    std::string text;
    std::string expected;
  } cases[] = {
      {"format directives are plain characters", "%n%s%s", "%n%s%s"},
      {"Latin-1", "M\xFCller", "M\xFCller"},
      {"UTF-8 two-byte letter", "M\xC3\xBCller", "M\xFCller"},
      {"beyond Latin-1: one '?' per character", "\xE2\x82\xAC 5 \xF0\x9F\x98\x80", "? 5 ?"},
      {"control characters and C1", std::string("a\x01\tb\x7F\x85", 6), "a??b??"},
      {"a lone continuation byte", "x\x80y", "x?y"},
      {"NUL inside the value", std::string("A\0B", 3), "A?B"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenGlText::ListText(c.text), c.expected) << c.label;
  EXPECT_EQ(OpenGlText::ListText(std::string(1000, 'A')), std::string(255, 'A'));
  // A multi-byte character counts once against the 255.
  std::string umlauts;
  for (int i = 0; i < 300; ++i) umlauts += "\xC3\xBC";
  EXPECT_EQ(OpenGlText::ListText(umlauts), std::string(255, '\xFC'));
}

TEST(OpenGlTextRules, OrientationLabels) {
  EXPECT_STREQ(OpenGlText::OrientationLabel(0), "L");
  EXPECT_STREQ(OpenGlText::OrientationLabel(13), "R/S");
  EXPECT_STREQ(OpenGlText::OrientationLabel(29), "S/A");
  EXPECT_STREQ(OpenGlText::OrientationLabel(30), "");
  EXPECT_STREQ(OpenGlText::OrientationLabel(-1), "");
}

// The font on the driver, in a panel of its own.
class TextOnPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = ZR_GlTestContext::Get();
    ASSERT_NE(gl, nullptr) << ZR_GlTestContext::Error();
    panel = std::make_unique<ZR_FramebufferSurface>(gl->Context(), 96, 64);
    ASSERT_TRUE(panel->Create());
    text.AttachGl(&gl->Gl());
    ASSERT_TRUE(text.MakeFont(14));
    ASSERT_TRUE(text.SetDC(panel.get()));
    Clear();
  }
  void TearDown() override {
    if (gl) {
      (void)gl->Context().MakeCurrent();
      text.DeleteLists();
    }
  }
  void Clear() {
    ASSERT_TRUE(panel->MakeCurrent());
    gl->Gl().Viewport(0, 0, 96, 64);
    gl->Gl().ClearColor(0, 0, 0, 0);
    gl->Gl().Clear(GL_COLOR_BUFFER_BIT);
  }
  ZR_TestImage Read() {
    std::vector<uint8_t> pixels(96 * 64 * 4);
    EXPECT_TRUE(panel->ReadPixels(0, 0, 96, 64, GL_RGBA, GL_UNSIGNED_BYTE, true, pixels.data()));
    return ZR_TestImage::FromBottomUp(96, 64, 4, pixels.data());
  }
  // Lit pixels inside a rectangle (top-left x0, y0 inclusive to x1, y1 exclusive).
  static int Lit(const ZR_TestImage& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += image.At(x, y)[0] > 128 ? 1 : 0;
    return count;
  }

  ZR_GlTestContext* gl = nullptr;
  std::unique_ptr<ZR_FramebufferSurface> panel;
  OpenGlText text;
};

TEST_F(TextOnPanel, PrintDrawsAtItsPlaceInTheCurrentColour) {
  gl->Gl().Color4f(1, 1, 1, 1);
  text.Print("Axial", -0.97f, 0.5f);  // the upper left quarter
  const ZR_TestImage image = Read();
  EXPECT_GT(Lit(image, 0, 0, 48, 32), 20);
  EXPECT_EQ(Lit(image, 0, 32, 96, 64), 0);
  EXPECT_EQ(Lit(image, 60, 0, 96, 32), 0);
}

TEST_F(TextOnPanel, LettersBeyondAsciiHaveTheirOwnGlyphs) {
  gl->Gl().Color4f(1, 1, 1, 1);
  text.Print("\xFC", -0.9f, 0);
  const ZR_TestImage umlaut = Read();
  Clear();
  text.Print("?", -0.9f, 0);
  const ZR_TestImage question = Read();
  Clear();
  text.Print("u", -0.9f, 0);
  const ZR_TestImage plain = Read();
  const int lit = Lit(umlaut, 0, 0, 96, 64);
  EXPECT_GT(lit, 10);
  EXPECT_GT(lit, Lit(plain, 0, 0, 96, 64));  // the dots
  EXPECT_NE(umlaut.aPixels, question.aPixels);
}

TEST_F(TextOnPanel, DisabledTextDrawsNothing) {
  text.SetEnabled(false);
  text.Print("Axial", -0.97f, 0.5f);
  text.SetEnabled(true);
  EXPECT_EQ(Lit(Read(), 0, 0, 96, 64), 0);
}

TEST_F(TextOnPanel, PrintHandsTheListsAtMost255DataBytes) {
  ZR_RecordingGl recording(&gl->Gl());
  text.AttachGl(&recording.Table());
  text.Print("%n%s%s", 0.25f, -0.5f);
  text.Print(std::string(1000, 'x'), 0, 0);
  text.AttachGl(&gl->Gl());
  EXPECT_TRUE(recording.Has("glRasterPos2f(0.25,-0.5)"));
  EXPECT_TRUE(recording.Has("glListBase(" + std::to_string(text.ListBase() - 32) + ")"));
  // Each text nine times: eight rim copies and the text itself.
  std::vector<std::string> expected(9, "glCallLists(6,5121,p)");
  expected.resize(18, "glCallLists(255,5121,p)");
  EXPECT_EQ(recording.CallsTo("glCallLists"), expected);
  // Both matrices come back, the model-view one current.
  EXPECT_EQ(recording.CallsTo("glPushMatrix").size(), recording.CallsTo("glPopMatrix").size());
  EXPECT_EQ(recording.calls.back(), "glPopMatrix()");
  EXPECT_EQ(recording.CallsTo("glMatrixMode").back(), "glMatrixMode(5888)");
}

// Yellow text over white: every pixel next to a glyph pixel is either the glyph's or dark,
// so the letters stand out wherever they are drawn; the colour comes back afterwards.
TEST_F(TextOnPanel, TextOverABrightPictureHasADarkRim) {
  gl->Gl().ClearColor(1, 1, 1, 1);
  gl->Gl().Clear(GL_COLOR_BUFFER_BIT);
  gl->Gl().Color4f(1, 1, 0, 1);
  text.Print("90deg", -0.8f, -0.2f);
  GLfloat colour[4] = {0, 0, 0, 0};
  gl->Gl().GetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1);
  EXPECT_EQ(colour[1], 1);
  EXPECT_EQ(colour[2], 0);
  const ZR_TestImage image = Read();
  auto glyph = [&](int x, int y) {
    const uint8_t* p = image.At(x, y);
    return p[0] > 200 && p[1] > 200 && p[2] < 60;
  };
  auto dark = [&](int x, int y) {
    const uint8_t* p = image.At(x, y);
    return p[0] < 60 && p[1] < 60 && p[2] < 60;
  };
  int glyphs = 0, darks = 0, bare = 0;
  for (int y = 1; y < 63; ++y)
    for (int x = 1; x < 95; ++x) {
      darks += dark(x, y) ? 1 : 0;
      if (!glyph(x, y)) continue;
      ++glyphs;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (!glyph(x + dx, y + dy) && !dark(x + dx, y + dy)) ++bare;
    }
  EXPECT_GT(glyphs, 40);
  EXPECT_GT(darks, glyphs / 2);
  EXPECT_EQ(bare, 0);
}

TEST_F(TextOnPanel, ViewLabelsFollowTheLabelsMode) {
  const int32_t labels[6] = {1, 0, 3, 2, 4, 5};  // R L A P I S
  ZR_RecordingGl recording(&gl->Gl());
  text.AttachGl(&recording.Table());
  text.DrawViewLabels(2, 2, labels, 96, 64);  // "None"
  EXPECT_TRUE(recording.CallsTo("glCallLists").empty());
  text.AttachGl(&gl->Gl());
  // Axial, orientation letters: the title at the upper left, R left, L right, A top, P bottom.
  ZR_TextLayout layout(text.Metrics(), 256, 256);
  text.AddViewLabels(layout, 2, 0, labels);
  std::vector<ZR_PlacedText> placed = layout.Lay();
  auto find = [&](const char* t) {
    for (const ZR_PlacedText& p : placed)
      if (p.sText == t) return p;
    ADD_FAILURE() << t;
    return ZR_PlacedText{};
  };
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_LT(find("Axial").nX, 10);
  EXPECT_GT(find("Axial").nY, 230);
  EXPECT_LT(find("R").nX, 10);
  EXPECT_GT(find("L").nX, 240);
  EXPECT_NEAR(find("R").nY, 128, 10);
  EXPECT_NEAR(find("A").nX, 128, 10);
  EXPECT_GT(find("A").nY, 230);
  EXPECT_LT(find("P").nY, 20);
  // "X Y Z": the axis names instead of the letters.
  ZR_TextLayout axes(text.Metrics(), 256, 256);
  text.AddViewLabels(axes, 0, 1, labels);
  placed = axes.Lay();
  ASSERT_EQ(placed.size(), 5u);
  find("Sagittal");
  find("-Y");
  find("+Z");

  text.DrawViewLabels(2, 0, labels, 96, 64);
  const ZR_TestImage image = Read();
  EXPECT_GT(Lit(image, 0, 0, 96, 64), 30);
}

TEST_F(TextOnPanel, StudyDetailsGoToTheirCornersAsTheyAreWithTheWindow) {
  const std::vector<ZR_StudyLine> lines = {{0.03f, 0.95f, "%n%s%s"},
                                           {0.9f, 0.95f, std::string(1000, 'D')},
                                           {0.03f, 0.9f, "M\xC3\xBCller"},
                                           {0.03f, 0.97f, "top"},
                                           {0.9f, 0.03f, "low right"}};
  const ZR_Window window{400, -20};
  ZR_TextLayout layout(text.Metrics(), 1272, 600);
  OpenGlText::AddStudyDetails(layout, lines, "0.70 x 0.70 x 1.25 mm", &window);
  const std::vector<ZR_PlacedText> placed = layout.Lay();
  auto at = [&](const std::string& t) {
    for (const ZR_PlacedText& p : placed)
      if (p.sText == t) return p;
    ADD_FAILURE() << t;
    return ZR_PlacedText{};
  };
  // Top left from the top down in the order of their height; the window above the voxel size
  // at the lower left; right-hand lines end at the right margin.
  EXPECT_GT(at("top").nY, at("%n%s%s").nY);
  EXPECT_GT(at("%n%s%s").nY, at("M\xFCller").nY);
  EXPECT_GT(at("W: 400 L: -20").nY, at("0.70 x 0.70 x 1.25 mm").nY);
  EXPECT_LT(at("0.70 x 0.70 x 1.25 mm").nY, 20);
  const ZR_PlacedText right = at("low right");
  EXPECT_EQ(layout.Box(right).nRight, 1272 - ZR_TextLayout::kMargin);
  // The 1000 D's: cut at the list buffer, then to the room beside the top-left line.
  bool shortened = false;
  for (const ZR_PlacedText& p : placed) shortened = shortened || (p.sText.rfind("DDD", 0) == 0 && p.sText.size() < 200);
  EXPECT_TRUE(shortened);

  ZR_RecordingGl recording(&gl->Gl());
  text.AttachGl(&recording.Table());
  text.DrawTexts(placed, 1272, 600);
  text.AttachGl(&gl->Gl());
  EXPECT_EQ(recording.CallsTo("glCallLists").size(), 9 * placed.size());
  EXPECT_TRUE(recording.Has("glCallLists(13,5121,p)"));  // "W: 400 L: -20"
}

}  // namespace
