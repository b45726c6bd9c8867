// The curved reformat: the unrolled surface under a pane's curve, and its cross-sections.
// Both are flat textured quads through the pane's texture matrix, as an MPR view is: a point
// of the pane's square and a depth along its normal give the texture coordinate, so the
// pictures sample exactly where the MPR view would.
#include <algorithm>

#include "render/ZR_GpuPrograms.h"
#include "render/ZR_SliceClipper.h"
#include "render/ZR_Texture3dRenderer.h"

namespace {
struct Corner {
  double x, y;     // window position (slice projection, y downwards)
  double fx, fy;   // point of the pane's square
  double w;        // depth along the normal, units of the largest side
};

// The quad a-b-c-d cut to the volume and drawn; outside it the window keeps its clear colour.
void EmitCorners(const ZR_GlFunctions& gl, const Corner (&c)[4], const ZR_Matrix4& texture, double tx, double ty,
                 double tz, double a, double b, double span) {
  ZR_ClipVertex quad[4];
  for (int k = 0; k < 4; ++k) {
    // The MPR view's texture coordinates: the square spans `span` units of the x extent
    // about the centre, and so does the depth.
    quad[k].afTexture = {tx / 2 + (c[k].fx - 0.5) * span, b * ty / 2 + (c[k].fy - 0.5) * span,
                         a * tz / 2 + c[k].w * span};
    quad[k].afPosition = {c[k].x, c[k].y, 0.0};
  }
  ZR_ClipVertex cut[ZR_SliceClipper::kMaxVertices];
  const int32_t n = ZR_SliceClipper(texture).Clip(quad, 4, cut);
  if (n < 3) return;
  gl.Begin(GL_POLYGON);
  for (int32_t k = 0; k < n; ++k) {
    gl.TexCoord3f(static_cast<float>(cut[k].afTexture[0]), static_cast<float>(cut[k].afTexture[1]),
                  static_cast<float>(cut[k].afTexture[2]));
    gl.Vertex3f(static_cast<float>(cut[k].afPosition[0]), static_cast<float>(cut[k].afPosition[1]), 0);
  }
  gl.End();
}

// The view's plane as the texture matrix, and what the corners need to reach the texture.
struct CurveFrame {
  ZR_Matrix4 matrix;
  double m = 0;     // the largest extent
  double span = 0;  // the largest extent over the width's
  const float* tex = nullptr;
  float a = 1, b = 1;
  void Emit(const ZR_GlFunctions& gl, const Corner (&c)[4]) const {
    EmitCorners(gl, c, matrix, tex[0], tex[1], tex[2], a, b, span);
  }
};

CurveFrame LoadCurveFrame(const ZR_GlFunctions& gl, const ZR_Matrix4& matrix, const RenderShared& shared,
                          const float* texExtent) {
  gl.MatrixMode(GL_TEXTURE);
  gl.LoadMatrixd(matrix.Data());
  gl.MatrixMode(GL_MODELVIEW);
  CurveFrame f{matrix};
  f.m = shared.LargestExtent();
  const float* e = shared.Extents();
  f.span = e[0] > 0 ? f.m / e[0] : 0;
  f.tex = texExtent;
  f.a = shared.ZAspect();
  f.b = shared.YAspect();
  return f;
}
}  // namespace

void ZR_Texture3dRenderer::BeginCurveDrawing() {
  const ZR_GlFunctions& gl = *m_oShared.Gl();
  BindVolumeForSlices(false);
  gl.ClearColor(0, 0, 0, 0);
  gl.Clear(GL_COLOR_BUFFER_BIT);
}

void ZR_Texture3dRenderer::EndCurveDrawing() {
  const ZR_GlFunctions& gl = *m_oShared.Gl();
  gl.MatrixMode(GL_TEXTURE);
  gl.LoadIdentity();
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.Disable(GL_TEXTURE_2D);
  gl.Disable(GL_TEXTURE_3D);
  gl.Disable(GL_BLEND);
  gl.Disable(GL_ALPHA_TEST);
  m_oShared.Programs()->ProgramOff();
}

bool ZR_Texture3dRenderer::DrawCurvePanorama(const ZR_ObliqueView& view, const ZR_CurvePanorama& panorama) {
  const ZR_GlFunctions* glp = m_oShared.Gl();
  if (!glp || !m_oShared.Programs() || !m_bCreated) return false;
  const ZR_GlFunctions& gl = *glp;
  BeginCurveDrawing();
  // The strip is laid out along x with the depth down y, then turned; the flips mirror the
  // turned picture, so they come first in the model-view (last applied to the vertices).
  if (panorama.bFlipH) gl.Rotatef(180, 0, 1, 0);
  if (panorama.bFlipV) gl.Rotatef(180, 1, 0, 0);
  gl.Rotatef(90, 0, 0, 1);

  const CurveFrame frame = LoadCurveFrame(gl, ObliqueMatrix(CentredAlongNormal(view)), m_oShared, m_afTexExtent);
  const double m = frame.m;
  for (const ZR_CurveStripPart& part : panorama.aParts) {
    const double left = (part.fLeft - 0.5) * m, right = (part.fRight - 0.5) * m;
    const Corner c[4] = {{left, -m / 2, part.afFrom[0], part.afFrom[1], 0.5},
                         {right, -m / 2, part.afTo[0], part.afTo[1], 0.5},
                         {right, m / 2, part.afTo[0], part.afTo[1], -0.5},
                         {left, m / 2, part.afFrom[0], part.afFrom[1], -0.5}};
    frame.Emit(gl, c);
  }
  EndCurveDrawing();
  return FullResident();
}

bool ZR_Texture3dRenderer::DrawCurveSections(const ZR_ObliqueView& view, const std::vector<ZR_CurveSectionCell>& cells) {
  const ZR_GlFunctions* glp = m_oShared.Gl();
  if (!glp || !m_oShared.Programs() || !m_bCreated) return false;
  const ZR_GlFunctions& gl = *glp;
  BeginCurveDrawing();
  const CurveFrame frame = LoadCurveFrame(gl, ObliqueMatrix(CentredAlongNormal(view)), m_oShared, m_afTexExtent);
  const double m = frame.m;
  for (const ZR_CurveSectionCell& cell : cells) {
    const double x0 = (cell.fX - 0.5) * m, y0 = (cell.fY - 0.5) * m, side = cell.fSide * m;
    const double across = (cell.bFlipH ? -0.5 : 0.5) * cell.fWidth;
    const double up = (cell.bFlipV ? -0.5 : 0.5) * cell.fHeight;
    const double cx = cell.afCentre[0], cy = cell.afCentre[1];
    const double ax = cell.afAcross[0], ay = cell.afAcross[1];
    const Corner c[4] = {{x0, y0, cx - ax * across, cy - ay * across, up},
                         {x0 + side, y0, cx + ax * across, cy + ay * across, up},
                         {x0 + side, y0 + side, cx + ax * across, cy + ay * across, -up},
                         {x0, y0 + side, cx - ax * across, cy - ay * across, -up}};
    frame.Emit(gl, c);
  }
  // The current thumbnail's green frame, inset from its cell.
  gl.MatrixMode(GL_TEXTURE);
  gl.LoadIdentity();
  gl.MatrixMode(GL_MODELVIEW);
  gl.Disable(GL_TEXTURE_2D);
  gl.Disable(GL_TEXTURE_3D);
  m_oShared.Programs()->ProgramOff();
  for (const ZR_CurveSectionCell& cell : cells) {
    if (!cell.bFramed) continue;
    const double inset = 0.025 * cell.fSide * m;
    const double x0 = (cell.fX - 0.5) * m + inset, y0 = (cell.fY - 0.5) * m + inset;
    const double x1 = x0 + cell.fSide * m - 2 * inset, y1 = y0 + cell.fSide * m - 2 * inset;
    gl.Color3f(0, 1, 0);
    gl.Begin(GL_LINE_LOOP);
    gl.Vertex2f(static_cast<float>(x0), static_cast<float>(y0));
    gl.Vertex2f(static_cast<float>(x1), static_cast<float>(y0));
    gl.Vertex2f(static_cast<float>(x1), static_cast<float>(y1));
    gl.Vertex2f(static_cast<float>(x0), static_cast<float>(y1));
    gl.End();
    gl.Color4f(1, 1, 1, 1);
  }
  EndCurveDrawing();
  return FullResident();
}
