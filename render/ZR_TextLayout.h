#pragma once
// Where the texts over a panel go: lines stacked in the four corners, one text at the middle
// of each edge, all placed from the font's real measures and the panel's size so that no two
// texts (their dark rims included) touch and none leaves the panel. A corner line that would
// be cut beside an edge text starts a row further in; a text still without room is shortened
// ("...") or, when even that does not fit, left out; a corner with more lines than the panel
// has rows for keeps those nearest its edge.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The measures of the one monospace font, in pixels.
struct ZR_FontMetrics {
  int32_t nAdvance = 0;   // the pen's step per character
  int32_t nAscent = 0;    // the highest ink above the baseline
  int32_t nDescent = 0;   // the lowest ink below the baseline
  int32_t nInkLeft = 0;   // ink left of the pen's start
  int32_t nInkRight = 0;  // ink past the last step
};

// A text where it is drawn: its baseline start in pixels from the panel's lower-left corner,
// and its glyph bytes (OpenGlText::ListText), shortened to its room.
struct ZR_PlacedText {
  std::string sText;
  int32_t nX = 0;
  int32_t nY = 0;
};

// Pixels [nLeft, nRight) x [nBottom, nTop) from the lower-left corner.
struct ZR_TextBox {
  int32_t nLeft = 0;
  int32_t nBottom = 0;
  int32_t nRight = 0;
  int32_t nTop = 0;
};

class ZR_TextLayout {
 public:
  enum Place : int32_t { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTop, kBottom, kLeft, kRight, kPlaceCount };
  static constexpr int32_t kOutline = 1;  // the dark rim drawn around every glyph
  static constexpr int32_t kMargin = 3;   // between a box and the panel's edge
  static constexpr int32_t kGap = 2;      // between two boxes

  ZR_TextLayout(const ZR_FontMetrics& metrics, int32_t width, int32_t height);

  // A corner takes lines from the panel's edge inwards (the first one at the edge); an edge
  // place shows one text (a later one replaces it). Empty texts are ignored.
  void Add(Place place, std::string_view text);
  // Every text that has room, placed.
  std::vector<ZR_PlacedText> Lay() const;
  // The pixels a placed text covers, rims included.
  ZR_TextBox Box(const ZR_PlacedText& text) const;

 private:
  struct Row {
    std::string left, centre, right;
    int32_t nBottom = 0;  // the row's box bottom
  };
  int32_t BoxHeight() const;
  int32_t BoxWidth(size_t glyphs) const;
  // The most glyphs whose box fits `room` pixels.
  size_t GlyphsFitting(int32_t room) const;
  static std::string Shorten(const std::string& text, size_t glyphs);
  // The room left and right of a text centred in its row.
  void CentreRooms(const std::string& centre, int32_t rooms[2]) const;
  void LayRow(const Row& row, std::vector<ZR_PlacedText>& out) const;

  ZR_FontMetrics m_oMetrics;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  std::vector<std::string> m_aTexts[kPlaceCount];
};
