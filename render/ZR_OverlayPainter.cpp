/*
 * Collects overlay items as plain data and replays them through the shared OpenGL entry points.
 * The Overlay helpers append items through Add, which sets the shape, colour, line width and
 * pattern and returns the new item so the caller can fill in its points. Paint draws the items in
 * order: it first saves the attribute, projection and modelview state, and it restores all three
 * once the items are drawn. Clear and Viewport forward to the same entry points and do nothing
 * when the shared state holds none.
 */
#include "render/ZR_OverlayPainter.h"

#include <utility>

#include "render/OpenGlText.h"
#include "render/RenderShared.h"
#include "render/ZR_GlFunctions.h"

// The returned reference points into `items`, so it is valid only until the next Add, since
// emplace_back may reallocate.
ZR_OverlayPainter::Item& ZR_OverlayPainter::Overlay::Add(Shape shape, const Colour& colour, float width,
                                                         uint16_t stipple) {
  Item& item = items.emplace_back();
  item.shape = shape;
  item.colour = colour;
  item.width = width;
  item.stipple = stipple;
  return item;
}

void ZR_OverlayPainter::Overlay::Line(const Colour& colour, Point from, Point to, float width, uint16_t stipple) {
  Add(Shape::kLines, colour, width, stipple).points = {from, to};
}

void ZR_OverlayPainter::Overlay::Box(const Colour& colour, Point c, float halfX, float halfY) {
  // The four corners go round the box in order (bottom left, bottom right, top right, top left
  // with y upwards), so one quad is filled.
  Add(Shape::kQuads, colour).points = {
      {c.x - halfX, c.y - halfY}, {c.x + halfX, c.y - halfY}, {c.x + halfX, c.y + halfY}, {c.x - halfX, c.y + halfY}};
}

void ZR_OverlayPainter::Overlay::Text(const Colour& colour, std::string text, float x, float y) {
  Item& item = Add(Shape::kText, colour);
  item.points = {{x, y}};
  item.text = std::move(text);
}

namespace {
// kText never reaches this point because Paint skips it; kLines and any other shape are drawn as
// GL_LINES.
GLenum Mode(ZR_OverlayPainter::Shape shape) {
  switch (shape) {
    case ZR_OverlayPainter::Shape::kLineStrip: return GL_LINE_STRIP;
    case ZR_OverlayPainter::Shape::kLineLoop: return GL_LINE_LOOP;
    case ZR_OverlayPainter::Shape::kQuads: return GL_QUADS;
    default: return GL_LINES;
  }
}
}  // namespace

void ZR_OverlayPainter::Paint(const Overlay& overlay) const {
  const ZR_GlFunctions* glp = m_rShared.Gl();
  if (!glp || overlay.items.empty()) return;
  const ZR_GlFunctions& gl = *glp;
  // Everything changed below is put back below: what draws next finds the state it left.
  gl.PushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
  gl.MatrixMode(GL_PROJECTION);
  gl.PushMatrix();
  // When bOrtho is false, the projection is only pushed, not replaced, so the current one is used
  // and later popped unchanged.
  if (overlay.frame.bOrtho) {
    const Frame& f = overlay.frame;
    gl.LoadIdentity();
    gl.Ortho(f.left, f.right, f.bottom, f.top, f.zNear, f.zFar);
  }
  gl.MatrixMode(GL_MODELVIEW);
  gl.PushMatrix();
  gl.LoadIdentity();
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_TEXTURE_2D);
  gl.Disable(GL_TEXTURE_3D);
  gl.Disable(GL_BLEND);
  gl.Disable(GL_ALPHA_TEST);
  gl.Disable(GL_LINE_STIPPLE);
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  gl.LineWidth(1.0f);

  // These hold the last values sent to OpenGL. They start at the state set just above (width 1,
  // pattern off), so an item changes the state only when its own values differ.
  float width = 1.0f;
  uint16_t stipple = 0;
  for (const Item& item : overlay.items) {
    gl.Color4f(item.colour.r, item.colour.g, item.colour.b, item.colour.a);
    if (item.shape == Shape::kText) {
      // Text goes at the item's first point in the colour just set; a text item without points
      // draws nothing.
      if (!item.points.empty()) m_rText.Print(item.text, item.points[0].x, item.points[0].y);
      continue;
    }
    // Quads skip the width and pattern changes, because both apply only to lines.
    if (item.shape != Shape::kQuads) {
      if (item.width != width) gl.LineWidth(width = item.width);
      if (item.stipple != stipple) {
        if (item.stipple != 0) {
          gl.LineStipple(1, item.stipple);
          gl.Enable(GL_LINE_STIPPLE);
        } else {
          gl.Disable(GL_LINE_STIPPLE);
        }
        stipple = item.stipple;
      }
    }
    gl.Begin(Mode(item.shape));
    for (const Point& p : item.points) gl.Vertex2f(p.x, p.y);
    gl.End();
  }

  // The current mode is modelview here, so its matrix is popped first, then the projection's; the
  // mode is left as modelview.
  gl.PopMatrix();
  gl.MatrixMode(GL_PROJECTION);
  gl.PopMatrix();
  gl.MatrixMode(GL_MODELVIEW);
  gl.PopAttrib();
}

void ZR_OverlayPainter::Clear(const Colour& colour) const {
  const ZR_GlFunctions* gl = m_rShared.Gl();
  if (!gl) return;
  gl->ClearColor(colour.r, colour.g, colour.b, colour.a);
  gl->Clear(GL_COLOR_BUFFER_BIT);
  // The clear colour is reset to black so that the next panel's clear finds it as every panel
  // expects.
  gl->ClearColor(0, 0, 0, 0);
}

void ZR_OverlayPainter::Viewport(int32_t x, int32_t y, int32_t width, int32_t height) const {
  if (const ZR_GlFunctions* gl = m_rShared.Gl()) gl->Viewport(x, y, width, height);
}
