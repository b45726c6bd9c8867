// The texts over a panel: every placed text's ink, with its one-pixel rim, lies inside the
// panel and clear of every other text at any panel size from 256 x 256 up, for the lines a
// CT and an MR study show. The ink is rendered here with FreeType from the view's own font,
// glyph by glyph at the pen positions OpenGL's bitmaps take, not taken from the layout.
#include "render/ZR_TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dicom/ZR_StudyInfo.h"
#include "render/OpenGlText.h"
#include "tests/support/ZR_RecordingVisGui.h"
#include "tests/support/ZR_TestData.h"

namespace {

constexpr int32_t kFontHeight = 14;  // as the views make it

struct Ink {
  int32_t left, bottom, right, top;  // [left, right) x [bottom, top), from the lower left
};

class FontInk {
 public:
  FontInk() {
    if (FT_Init_FreeType(&m_library) != 0) return;
    if (FT_New_Face(m_library, OpenGlText::kDefaultFontFile, 0, &m_face) != 0) return;
    m_ok = FT_Set_Pixel_Sizes(m_face, 0, kFontHeight) == 0;
  }
  ~FontInk() {
    if (m_face) FT_Done_Face(m_face);
    if (m_library) FT_Done_FreeType(m_library);
  }
  bool Ok() const { return m_ok; }
  // The ink of glyph bytes drawn from the baseline start (x, y), grown by the rim; false
  // for a text without ink.
  bool Of(const std::string& bytes, int32_t x, int32_t y, Ink* ink) {
    double pen = x;
    bool any = false;
    Ink box{0, 0, 0, 0};
    for (unsigned char c : bytes) {
      if (FT_Load_Char(m_face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
      const FT_GlyphSlot g = m_face->glyph;
      if (g->bitmap.width > 0 && g->bitmap.rows > 0) {
        // glBitmap places the bitmap's lower left at the raster position minus its origin,
        // truncated to the pixel.
        const auto left = static_cast<int32_t>(std::floor(pen)) + g->bitmap_left;
        const int32_t top = y + g->bitmap_top;
        const Ink glyph{left - 1, top - static_cast<int32_t>(g->bitmap.rows) - 1,
                        left + static_cast<int32_t>(g->bitmap.width) + 1, top + 1};
        box = any ? Ink{std::min(box.left, glyph.left), std::min(box.bottom, glyph.bottom),
                        std::max(box.right, glyph.right), std::max(box.top, glyph.top)}
                  : glyph;
        any = true;
      }
      pen += static_cast<double>(g->advance.x) / 64.0;
    }
    *ink = box;
    return any;
  }

 private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
  bool m_ok = false;
};

struct Overlay {
  const char* label;
  std::vector<ZR_StudyLine> lines;
};

std::vector<ZR_StudyLine> Lines(const ZR_StudyInfo& info) {
  std::vector<ZR_StudyLine> lines;
  for (const ZR_StudyAttribute& a : info.Attributes()) lines.push_back({a.x, a.y, a.text});
  return lines;
}

// Everything an MPR view can carry: the study lines, the voxel size and window, the edge
// letters and the slice position.
ZR_TextLayout Fill(const ZR_FontMetrics& metrics, int32_t width, int32_t height, const Overlay& overlay) {
  ZR_TextLayout layout(metrics, width, height);
  layout.Add(ZR_TextLayout::kLeft, "R/A");
  layout.Add(ZR_TextLayout::kRight, "L/P");
  layout.Add(ZR_TextLayout::kTop, "S/A");
  layout.Add(ZR_TextLayout::kBottom, "I/P");
  layout.Add(ZR_TextLayout::kBottomRight, "S 123.4 mm");
  const ZR_Window window{1569, -239};
  OpenGlText::AddStudyDetails(layout, overlay.lines, "0.96 x 0.96 x 1.50 mm", &window);
  return layout;
}

class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ink.Ok()) << OpenGlText::kDefaultFontFile;
    ASSERT_TRUE(text.LoadGlyphs(kFontHeight));
    metrics = text.Metrics();
    ASSERT_GT(metrics.nAdvance, 0);
    ASSERT_GT(metrics.nAscent, 0);
  }

  std::vector<Overlay> Overlays() {
    std::vector<Overlay> overlays;
    ZR_RecordingVisGui gui;
    for (const char* series : {"series/ct-head-108/", "series/mr-brain-20/"}) {
      const auto dir = ZR_TestData::Find(series);
      if (!dir) continue;
      std::vector<std::filesystem::path> files;
      for (const auto& e : std::filesystem::directory_iterator(*dir)) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      overlays.push_back({series, Lines(ZR_StudyInfo::CreateStudyInfo(files.front().string(), gui))});
    }
    // The most an MR study shows (16 lines), each long.
    std::vector<std::string> longest;
    for (int i = 0; i < 16; ++i) longest.push_back("Line " + std::to_string(i) + " " + std::string(40, 'W'));
    overlays.push_back({"sixteen long MR lines", Lines(ZR_StudyInfo(longest, 0))});
    std::vector<std::string> ct(longest.begin(), longest.begin() + 12);
    overlays.push_back({"twelve long CT lines", Lines(ZR_StudyInfo(ct, 1))});
    return overlays;
  }

  FontInk ink;
  OpenGlText text;
  ZR_FontMetrics metrics;
};

TEST_F(TextLayout, NoTwoTextsTouchAndNoneLeavesThePanelAtAnySize) {
  const std::vector<Overlay> overlays = Overlays();
  ASSERT_GE(overlays.size(), 2u);
  const int32_t sizes[][2] = {{256, 256}, {257, 263}, {256, 700}, {700, 256}, {300, 300},
                              {400, 256}, {512, 512}, {797, 487}, {1600, 1000}};
  for (const Overlay& overlay : overlays)
    for (const auto& size : sizes) {
      const int32_t w = size[0], h = size[1];
      const ZR_TextLayout layout = Fill(metrics, w, h, overlay);
      const std::vector<ZR_PlacedText> placed = layout.Lay();
      const std::string where = std::string(overlay.label) + " at " + std::to_string(w) + "x" + std::to_string(h);
      std::vector<Ink> boxes;
      for (const ZR_PlacedText& p : placed) {
        Ink box{};
        if (!ink.Of(p.sText, p.nX, p.nY, &box)) continue;
        EXPECT_GE(box.left, 0) << where << ": " << p.sText;
        EXPECT_GE(box.bottom, 0) << where << ": " << p.sText;
        EXPECT_LE(box.right, w) << where << ": " << p.sText;
        EXPECT_LE(box.top, h) << where << ": " << p.sText;
        // The layout's own box holds the ink.
        const ZR_TextBox own = layout.Box(p);
        EXPECT_TRUE(own.nLeft <= box.left && own.nBottom <= box.bottom && own.nRight >= box.right &&
                    own.nTop >= box.top)
            << where << ": " << p.sText;
        boxes.push_back(box);
      }
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          const Ink& a = boxes[i];
          const Ink& b = boxes[j];
          const bool apart = a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom;
          EXPECT_TRUE(apart) << where << ": \"" << placed[i].sText << "\" and \"" << placed[j].sText << "\"";
        }
    }
}

TEST_F(TextLayout, APanelWithRoomShowsEveryTextWholeAndAShortOneKeepsTheEdges) {
  for (const Overlay& overlay : Overlays()) {
    if (std::string(overlay.label).rfind("series/", 0) != 0) continue;
    // A quarter of the 1600 x 1000 window: everything whole.
    std::vector<std::string> expected = {"R/A", "L/P", "S/A", "I/P", "S 123.4 mm", "0.96 x 0.96 x 1.50 mm",
                                         "W: 1569 L: -239"};
    for (const ZR_StudyLine& line : overlay.lines)
      if (!line.text.empty()) expected.push_back(OpenGlText::ListText(line.text));
    std::vector<std::string> shown;
    for (const ZR_PlacedText& p : Fill(metrics, 790, 480, overlay).Lay()) shown.push_back(p.sText);
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected) << overlay.label;
    // At 256 x 256 the edge letters and the slice position stay, whatever the study lines lose.
    shown.clear();
    for (const ZR_PlacedText& p : Fill(metrics, 256, 256, overlay).Lay()) shown.push_back(p.sText);
    for (const char* kept : {"R/A", "L/P", "S/A", "I/P", "S 123.4 mm"})
      EXPECT_NE(std::find(shown.begin(), shown.end(), kept), shown.end()) << overlay.label << ": " << kept;
  }
}

TEST_F(TextLayout, ALineWithoutRoomIsShortenedVisibly) {
  ZR_TextLayout layout(metrics, 256, 256);
  layout.Add(ZR_TextLayout::kTopLeft, std::string(80, 'A'));
  layout.Add(ZR_TextLayout::kTopRight, "short");
  const std::vector<ZR_PlacedText> placed = layout.Lay();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].sText.substr(placed[0].sText.size() - 3), "...");
  EXPECT_LT(placed[0].sText.size(), 30u);
  EXPECT_EQ(placed[1].sText, "short");
  // Right-hand texts end at the same distance from the right edge.
  EXPECT_EQ(layout.Box(placed[1]).nRight, 256 - ZR_TextLayout::kMargin);
}

}  // namespace
