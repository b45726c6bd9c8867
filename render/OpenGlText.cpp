// The font's lists and the text of the views.
#include "render/OpenGlText.h"

#include <algorithm>
#include <cstdio>

#include "render/ZR_DrawSurface.h"
#include "render/ZR_GlFunctions.h"

// One instance for the whole program, made on first use; the copy operations are deleted, so every
// panel reaches the same lists and glyphs.
OpenGlText& OpenGlText::Instance() {
  static OpenGlText text;
  return text;
}

void OpenGlText::DeleteLists() {
  // The base returns to 0 even when nothing was freed, so SetDC and PrintBytes refuse until
  // MakeFont reserves new lists.
  if (m_pGl && m_nListBase) m_pGl->DeleteLists(m_nListBase, kCharacterCount);
  m_nListBase = 0;
}

bool OpenGlText::SetDC(ZR_DrawSurface* surface) {
  // Needs a reserved list base and all 224 glyphs from LoadGlyphs, which leaves none when the font
  // cannot be read.
  if (!surface || !m_pGl || !m_nListBase || m_aGlyphs.size() != kCharacterCount) return false;
  if (!surface->MakeCurrent()) return false;
  const ZR_GlFunctions& gl = *m_pGl;
  // Clears any earlier error, so that the check after the loop sees only errors from building
  // these lists.
  gl.TakeError();
  GLint alignment = 4;
  gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);  // glyph rows are whole bytes, not words
  for (int32_t c = 0; c < kCharacterCount; ++c) {
    const Glyph& glyph = m_aGlyphs[static_cast<size_t>(c)];
    // Character 32 + c goes to list base + c; a glyph without ink still gets a list, whose bitmap
    // only advances the raster position.
    gl.NewList(m_nListBase + static_cast<uint32_t>(c), GL_COMPILE);
    gl.Bitmap(glyph.nWidth, glyph.nRows, glyph.fOriginX, glyph.fOriginY, glyph.fAdvance, 0,
              glyph.aBits.empty() ? nullptr : glyph.aBits.data());
    gl.EndList();
  }
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  const bool ok = gl.TakeError() == GL_NO_ERROR;
  if (ok) m_pSurface = surface;
  return ok;
}

std::string OpenGlText::ListText(std::string_view text) {
  std::string out;
  out.reserve(std::min(text.size(), kBufferSize - 1));
  size_t i = 0;
  // The loop stops once 255 bytes are out, so the rest of the text is dropped.
  while (i < text.size() && out.size() < kBufferSize - 1) {
    const auto byte = static_cast<unsigned char>(text[i]);
    uint32_t code = byte;
    size_t length = 1;
    // A two-byte UTF-8 sequence is one character; code points beyond Latin-1 have no glyph.
    if (byte >= 0xC2 && byte <= 0xDF && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      // For example C3 A9 gives (0x03 << 6) | 0x29 = 233, the Latin-1 byte of the same letter.
      code = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xF4) {
      const size_t need = byte >= 0xF0 ? 4 : 3;
      size_t k = 1;
      while (k < need && i + k < text.size() &&
             (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80)
        ++k;
      // A complete three- or four-byte sequence becomes one '?'; an incomplete one falls through,
      // and its lead byte is taken as a Latin-1 character of its own.
      if (k == need) {
        code = 0x100;  // some character beyond Latin-1
        length = need;
      }
    }
    const bool printable = (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
    out.push_back(printable ? static_cast<char>(code) : '?');
    i += length;
  }
  return out;
}

void OpenGlText::Print(std::string_view text, float x, float y) { PrintBytes(ListText(text), x, y); }

void OpenGlText::PrintBytes(const std::string& bytes, float x, float y) {
  if (!m_bEnabled || !m_pGl || !m_nListBase) return;
  const ZR_GlFunctions& gl = *m_pGl;
  char buffer[kBufferSize];
  // At most 255 bytes go to the lists; the buffer keeps a terminating zero.
  const size_t length = bytes.copy(buffer, kBufferSize - 1);
  buffer[length] = '\0';
  GLfloat colour[4] = {1, 1, 1, 1};
  // The caller's colour is read so that the rim can reuse its alpha and the text can be drawn in
  // it afterwards.
  gl.GetFloatv(GL_CURRENT_COLOR, colour);

  gl.MatrixMode(GL_PROJECTION);
  gl.PushMatrix();
  gl.LoadIdentity();
  gl.MatrixMode(GL_MODELVIEW);
  gl.PushMatrix();
  gl.LoadIdentity();
  gl.Disable(GL_DEPTH_TEST);
  gl.PushAttrib(GL_LIST_BIT);
  // With this base, byte b calls list base + (b - 32), the list of character b.
  gl.ListBase(m_nListBase - kFirstCharacter);
  // The rim: the text in black one pixel off in each of the eight directions (a raster
  // position takes the current colour, and an empty bitmap moves it by whole pixels).
  gl.Color4f(0, 0, 0, colour[3]);
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      // Each pass restarts at (x, y), then the empty bitmap offsets it by (dx, dy) before the text
      // is called.
      gl.RasterPos2f(x, y);
      gl.Bitmap(0, 0, 0, 0, static_cast<GLfloat>(dx), static_cast<GLfloat>(dy), nullptr);
      gl.CallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, buffer);
    }
  // Set before RasterPos2f so that the raster position takes the caller's colour for the text
  // itself.
  gl.Color4f(colour[0], colour[1], colour[2], colour[3]);
  gl.RasterPos2f(x, y);
  gl.CallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, buffer);
  gl.PopAttrib();
  gl.MatrixMode(GL_PROJECTION);
  gl.PopMatrix();
  gl.MatrixMode(GL_MODELVIEW);
  gl.PopMatrix();
}

void OpenGlText::DrawTexts(const std::vector<ZR_PlacedText>& texts, int32_t width, int32_t height) {
  if (!m_pGl || width <= 0 || height <= 0) return;
  const ZR_GlFunctions& gl = *m_pGl;
  gl.Disable(GL_TEXTURE_2D);
  gl.Disable(GL_TEXTURE_3D);
  // A clipped raster position draws no bitmap, and bitmap fragments are textured like others, so
  // both are switched off first.
  for (int i = 0; i < 6; ++i) gl.Disable(GL_CLIP_PLANE0 + i);
  gl.Color4f(1, 1, 1, 1);
  for (const ZR_PlacedText& text : texts)
    PrintBytes(text.sText, 2.0f * static_cast<float>(text.nX) / static_cast<float>(width) - 1.0f,
               2.0f * static_cast<float>(text.nY) / static_cast<float>(height) - 1.0f);
}

const char* OpenGlText::OrientationLabel(int32_t index) {
  static const char* const kLabels[kLabelCount] = {
      "L",   "R",   "P",   "A",   "I",   "S",   "L/P", "L/A", "L/I", "L/S",
      "R/P", "R/A", "R/I", "R/S", "P/L", "P/R", "P/I", "P/S", "A/L", "A/R",
      "A/I", "A/S", "I/L", "I/R", "I/P", "I/A", "S/L", "S/R", "S/P", "S/A"};
  // Indices outside 0..29 give the empty string, so a label slot of -1 draws nothing.
  return index >= 0 && index < kLabelCount ? kLabels[index] : "";
}

void OpenGlText::AddViewLabels(ZR_TextLayout& layout, int32_t axis, int32_t labelsMode,
                               const int32_t labels[6]) const {
  if (labelsMode == 2 || axis < 0 || axis > 2) return;
  static const char* const kTitles[3] = {"Sagittal", "Coronal", "Axial"};
  // Left, right, bottom, top: the axis letters, and which of the six label slots they show.
  static const char* const kAxisNames[3][4] = {
      {"-Y", "+Y", "-Z", "+Z"}, {"-X", "+X", "-Z", "+Z"}, {"-X", "+X", "+Y", "-Y"}};
  // For the axial view (axis 2), left and right show slots 0 and 1 (-x, +x), bottom slot 3 (+y)
  // and top slot 2 (-y).
  static const int32_t kSlots[3][4] = {{2, 3, 4, 5}, {0, 1, 4, 5}, {0, 1, 3, 2}};
  static const ZR_TextLayout::Place kPlaces[4] = {ZR_TextLayout::kLeft, ZR_TextLayout::kRight,
                                                  ZR_TextLayout::kBottom, ZR_TextLayout::kTop};
  layout.Add(ZR_TextLayout::kTopLeft, kTitles[axis]);
  for (int side = 0; side < 4; ++side) {
    // Mode 1 shows the axis letters; any other mode but 2 shows the volume's labels, and without a
    // labels array each side gets the empty string.
    const char* text = labelsMode == 1 ? kAxisNames[axis][side]
                                       : OrientationLabel(labels ? labels[kSlots[axis][side]] : -1);
    layout.Add(kPlaces[side], text);
  }
}

void OpenGlText::DrawViewLabels(int32_t axis, int32_t labelsMode, const int32_t labels[6], int32_t width,
                                int32_t height) {
  if (!m_pGl || labelsMode == 2 || axis < 0 || axis > 2) return;
  ZR_TextLayout layout(m_oMetrics, width, height);
  AddViewLabels(layout, axis, labelsMode, labels);
  DrawTexts(layout.Lay(), width, height);
}

void OpenGlText::AddStudyDetails(ZR_TextLayout& layout, const std::vector<ZR_StudyLine>& lines,
                                 std::string_view voxelSize, const ZR_Window* greyWindow) {
  layout.Add(ZR_TextLayout::kBottomLeft, voxelSize);
  if (greyWindow) {
    char text[kBufferSize];
    std::snprintf(text, sizeof text, "W: %u L: %d", static_cast<unsigned>(greyWindow->nWidth),
                  greyWindow->nLevel);
    layout.Add(ZR_TextLayout::kBottomLeft, text);
  }
  // Nearest its edge first: top lines from the highest down, bottom lines from the lowest up.
  std::vector<const ZR_StudyLine*> ordered;
  for (const ZR_StudyLine& line : lines) ordered.push_back(&line);
  // Sorts by distance to the nearer edge: y 0.95 (distance 0.05) comes before y 0.9 (0.1); the
  // stable sort keeps the given order for ties.
  std::stable_sort(ordered.begin(), ordered.end(), [](const ZR_StudyLine* a, const ZR_StudyLine* b) {
    const float da = a->y > 0.5f ? 1 - a->y : a->y, db = b->y > 0.5f ? 1 - b->y : b->y;
    return da < db;
  });
  for (const ZR_StudyLine* line : ordered) {
    const bool right = line->x > 0.5f, top = line->y > 0.5f;
    const ZR_TextLayout::Place place = top ? (right ? ZR_TextLayout::kTopRight : ZR_TextLayout::kTopLeft)
                                           : (right ? ZR_TextLayout::kBottomRight : ZR_TextLayout::kBottomLeft);
    layout.Add(place, line->text);
  }
}
