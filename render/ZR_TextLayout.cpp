// Rows from the top and from the bottom edge, one row in the middle for the side texts;
// within a row a left, a centred and a right text share the width.
#include "render/ZR_TextLayout.h"

#include <algorithm>

#include "render/OpenGlText.h"

// A negative size becomes 0, and a height of 0 makes Lay place nothing.
ZR_TextLayout::ZR_TextLayout(const ZR_FontMetrics& metrics, int32_t width, int32_t height)
    : m_oMetrics(metrics), m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)) {}

void ZR_TextLayout::Add(Place place, std::string_view text) {
  // Places before kTop are corners and collect lines; the edge places keep only their last text.
  // Sizes are counted on the ListText result, so string sizes are glyph counts.
  if (place < 0 || place >= kPlaceCount || text.empty()) return;
  std::vector<std::string>& texts = m_aTexts[place];
  if (place >= kTop) texts.clear();
  texts.push_back(OpenGlText::ListText(text));
}

int32_t ZR_TextLayout::BoxHeight() const { return m_oMetrics.nAscent + m_oMetrics.nDescent + 2 * kOutline; }

int32_t ZR_TextLayout::BoxWidth(size_t glyphs) const {
  return static_cast<int32_t>(glyphs) * m_oMetrics.nAdvance + m_oMetrics.nInkLeft + m_oMetrics.nInkRight +
         2 * kOutline;
}

// This inverts BoxWidth. With advance 8, ink 1 + 1 and outline 1, BoxWidth(10) = 80 + 2 + 2 = 84,
// and GlyphsFitting(84) gives inner 80, so 10 glyphs.
size_t ZR_TextLayout::GlyphsFitting(int32_t room) const {
  const int32_t inner = room - m_oMetrics.nInkLeft - m_oMetrics.nInkRight - 2 * kOutline;
  if (inner <= 0 || m_oMetrics.nAdvance <= 0) return 0;
  return static_cast<size_t>(inner / m_oMetrics.nAdvance);
}

std::string ZR_TextLayout::Shorten(const std::string& text, size_t glyphs) {
  if (text.size() <= glyphs) return text;
  // Fewer than 4 glyphs cannot hold a character plus "...". With 5 glyphs, "ABCDEFG" becomes
  // "AB...".
  if (glyphs < 4) return {};
  return text.substr(0, glyphs - 3) + "...";
}

ZR_TextBox ZR_TextLayout::Box(const ZR_PlacedText& text) const {
  ZR_TextBox box;
  box.nLeft = text.nX - m_oMetrics.nInkLeft - kOutline;
  box.nRight = text.nX + static_cast<int32_t>(text.sText.size()) * m_oMetrics.nAdvance + m_oMetrics.nInkRight + kOutline;
  box.nBottom = text.nY - m_oMetrics.nDescent - kOutline;
  box.nTop = text.nY + m_oMetrics.nAscent + kOutline;
  return box;
}

void ZR_TextLayout::CentreRooms(const std::string& centre, int32_t rooms[2]) const {
  // The centre text is shortened first, as LayRow shortens it. Its rooms are what is left on each
  // side after a gap and the margin, and a room may be negative, which lets nothing fit.
  const std::string shown = Shorten(centre, GlyphsFitting(m_nWidth - 2 * kMargin));
  const int32_t width = shown.empty() ? 0 : BoxWidth(shown.size());
  const int32_t left = (m_nWidth - width) / 2;
  rooms[0] = left - kGap - kMargin;
  rooms[1] = m_nWidth - kMargin - (left + width) - kGap;
}

void ZR_TextLayout::LayRow(const Row& row, std::vector<ZR_PlacedText>& out) const {
  const int32_t available = m_nWidth - 2 * kMargin;
  if (available <= 0) return;
  // The baseline sits the descent plus the rim above the row's box bottom.
  const int32_t baseline = row.nBottom + kOutline + m_oMetrics.nDescent;
  const int32_t inset = m_oMetrics.nInkLeft + kOutline;  // from a box's left to its pen start
  int32_t roomLeft = available, roomRight = available;
  // A centre text takes priority, and the side texts get the rooms beside it. When only one side
  // text is present, it keeps the whole available width.
  if (!row.centre.empty()) {
    const std::string centre = Shorten(row.centre, GlyphsFitting(available));
    if (!centre.empty()) {
      out.push_back({centre, (m_nWidth - BoxWidth(centre.size())) / 2 + inset, baseline});
      int32_t rooms[2];
      CentreRooms(row.centre, rooms);
      roomLeft = rooms[0];
      roomRight = rooms[1];
    }
  } else if (!row.left.empty() && !row.right.empty()) {
    // Two side texts share the width less one gap. When both fit, each keeps its own box.
    // Otherwise a text that fits in half keeps its size and the other gets the rest, and if
    // neither fits, they split evenly. For example, with available 100 (shared 98, half 49), wl 30
    // and wr 80 give rooms of 30 and 68.
    const int32_t shared = available - kGap;
    const int32_t wl = BoxWidth(row.left.size()), wr = BoxWidth(row.right.size());
    const int32_t half = shared / 2;
    if (wl + wr <= shared) {
      roomLeft = wl;
      roomRight = wr;
    } else if (wl <= half) {
      roomLeft = wl;
      roomRight = shared - wl;
    } else if (wr <= half) {
      roomRight = wr;
      roomLeft = shared - wr;
    } else {
      roomLeft = half;
      roomRight = shared - half;
    }
  }
  const std::string left = Shorten(row.left, GlyphsFitting(roomLeft));
  if (!left.empty()) out.push_back({left, kMargin + inset, baseline});
  const std::string right = Shorten(row.right, GlyphsFitting(roomRight));
  // The right text is set so that its box ends at the margin.
  if (!right.empty()) out.push_back({right, m_nWidth - kMargin - BoxWidth(right.size()) + inset, baseline});
}

std::vector<ZR_PlacedText> ZR_TextLayout::Lay() const {
  std::vector<ZR_PlacedText> out;
  const int32_t h = BoxHeight();
  const int32_t pitch = h + kGap;
  // Returns nothing when the font has no advance or the panel cannot hold a single box between its
  // margins.
  if (m_oMetrics.nAdvance <= 0 || h <= 0 || m_nHeight - 2 * kMargin < h) return out;
  // A corner whose first line would be cut beside the edge text in the middle of the same
  // row starts a row further in instead.
  std::vector<std::string> corners[kPlaceCount];
  // Works on copies, so the blank lines inserted below never change m_aTexts.
  for (int32_t place = 0; place < kPlaceCount; ++place) corners[place] = m_aTexts[place];
  for (const Place edge : {kTop, kBottom}) {
    if (m_aTexts[edge].empty()) continue;
    int32_t rooms[2];
    CentreRooms(m_aTexts[edge].front(), rooms);
    const Place sides[2] = {edge == kTop ? kTopLeft : kBottomLeft, edge == kTop ? kTopRight : kBottomRight};
    for (int side = 0; side < 2; ++side) {
      std::vector<std::string>& lines = corners[sides[side]];
      // Only the edge's text and the corner's first line are compared. The inserted blank line
      // shifts all of the corner's lines one row inward.
      if (!lines.empty() && GlyphsFitting(rooms[side]) < lines.front().size()) lines.insert(lines.begin(), std::string());
    }
  }
  // A side of the panel wants as many rows as the longest of its two corners and its edge.
  auto count = [&](Place a, Place b, Place edge) {
    return std::max({corners[a].size(), corners[b].size(), corners[edge].size()});
  };
  const int32_t wantTop = static_cast<int32_t>(count(kTopLeft, kTopRight, kTop));
  const int32_t wantBottom = static_cast<int32_t>(count(kBottomLeft, kBottomRight, kBottom));
  const bool middle = !m_aTexts[kLeft].empty() || !m_aTexts[kRight].empty();

  int32_t top = 0, bottom = 0;
  const int32_t middleBottom = (m_nHeight - h) / 2;
  if (middle) {
    // Row r from the top has its box bottom at height - margin - r * pitch - h, which must
    // stay a gap above the middle row; row r from the bottom ends a gap below it.
    const int32_t aboveMiddle = m_nHeight - kMargin - 2 * h - kGap - middleBottom;
    const int32_t belowMiddle = middleBottom - kGap - h - kMargin;
    top = std::min(wantTop, aboveMiddle >= 0 ? aboveMiddle / pitch + 1 : 0);
    bottom = std::min(wantBottom, belowMiddle >= 0 ? belowMiddle / pitch + 1 : 0);
  } else {
    // n rows in all fit while n * pitch <= height - 2 * margin + gap; each side gets half
    // and what the other leaves.
    const int32_t rows = (m_nHeight - 2 * kMargin + kGap) / pitch;
    bottom = std::min(wantBottom, rows / 2);
    top = std::min(wantTop, rows - bottom);
    bottom = std::min(wantBottom, rows - top);
  }

  // Rows past a place's lines are empty, so shorter corners leave gaps.
  auto at = [&](Place place, int32_t r) -> std::string {
    const std::vector<std::string>& texts = corners[place];
    return r < static_cast<int32_t>(texts.size()) ? texts[static_cast<size_t>(r)] : std::string();
  };
  // Row 0 sits at the edge, and only that row carries the edge text. Lines beyond the row count
  // are dropped, so the ones nearest the edge remain.
  for (int32_t r = 0; r < top; ++r) {
    Row row{at(kTopLeft, r), r == 0 ? at(kTop, 0) : std::string(), at(kTopRight, r),
            m_nHeight - kMargin - r * pitch - h};
    LayRow(row, out);
  }
  for (int32_t r = 0; r < bottom; ++r) {
    Row row{at(kBottomLeft, r), r == 0 ? at(kBottom, 0) : std::string(), at(kBottomRight, r), kMargin + r * pitch};
    LayRow(row, out);
  }
  // The middle row shows only the first text of each side.
  if (middle) LayRow(Row{at(kLeft, 0), std::string(), at(kRight, 0), middleBottom}, out);
  return out;
}
