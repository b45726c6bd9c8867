#pragma once
// Draws what lies over a panel's picture (measurements, the curve, the VOI and region outlines,
// the crosshair lines) from plain data: the caller says what to draw in which coordinates, and
// every OpenGL call, the projection and the save and restore of the state it changes are here.
// The panel clear and viewport live here too, so the engine above issues no OpenGL of its own.

#include <cstdint>
#include <string>
#include <vector>

class OpenGlText;
class RenderShared;

class ZR_OverlayPainter {
 public:
  struct Colour {
    float r = 1, g = 1, b = 1, a = 1;
  };
  struct Point {
    float x = 0, y = 0;
  };

  // How the primitives' coordinates map onto the viewport.
  struct Frame {
    // False: the projection in place is kept (the 3D view's window, set by its renderer).
    bool bOrtho = true;
    double left = -1, right = 1, bottom = -1, top = 1, zNear = -1, zFar = 1;
    static Frame Ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
      return {true, left, right, bottom, top, zNear, zFar};
    }
    static Frame Current() { return {false}; }
  };

  enum class Shape {
    kLines,      // pairs of points
    kLineStrip,  // consecutive points joined
    kLineLoop,   // and the last back to the first
    kQuads,      // four points each, filled
    kText,       // `text` at the first point, in -1..1 view coordinates whatever the frame
  };
  struct Item {
    Shape shape = Shape::kLines;
    Colour colour;
    float width = 1;        // of lines, in pixels
    uint16_t stipple = 0;   // line pattern (factor 1); 0 draws solid
    std::vector<Point> points;
    std::string text;
  };

  // One panel's overlay: its frame and its items, drawn in order.
  struct Overlay {
    Frame frame;
    std::vector<Item> items;

    Item& Add(Shape shape, const Colour& colour, float width = 1, uint16_t stipple = 0);
    void Line(const Colour& colour, Point from, Point to, float width = 1, uint16_t stipple = 0);
    // A filled box of half sizes (halfX, halfY) around the centre.
    void Box(const Colour& colour, Point centre, float halfX, float halfY);
    void Text(const Colour& colour, std::string text, float x, float y);
    bool Empty() const { return items.empty(); }
  };

  // Draws with the entry points the shared state holds when painting (none: nothing drawn);
  // texts go through `text`.
  ZR_OverlayPainter(const RenderShared& shared, OpenGlText& text) : m_rShared(shared), m_rText(text) {}

  // Draws the overlay over what the current surface holds. The matrices, the enables, the
  // colour, the line width and pattern and the polygon mode are as they were afterwards.
  void Paint(const Overlay& overlay) const;

  // Fills the current viewport with `colour`; the clear colour is left black, as every panel
  // clears to.
  void Clear(const Colour& colour) const;
  void Viewport(int32_t x, int32_t y, int32_t width, int32_t height) const;

 private:
  const RenderShared& m_rShared;
  OpenGlText& m_rText;
};
