// Point samples for the curved reformat, placed as the texture path places them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/ZR_GlFunctions.h"
#include "render/ZR_SoftwareRenderer.h"

// Returns an empty frame when no volume is loaded. Otherwise it builds the frame from the plane of
// the view slid to the volume's centre along its normal. adAcross and adDown hold whole edges
// rather than steps, so CurveSample can address the square with fractions from 0 to 1.
ZR_SoftwareRenderer::CurveFrame ZR_SoftwareRenderer::CurveFrameOf(const ZR_ObliqueView& view) const {
  CurveFrame frame;
  if (!m_bLoaded) return frame;
  const Plane plane = SetUpPlane(CentredAlongNormal(view));
  // The square spans m_nWidth row steps and as many column steps about the plane's centre.
  // The texture samples a point t voxels from the volume's face between the voxel centres
  // around t - 0.5, so the point is moved back half a voxel.
  const double halfW = m_nWidth / 2;
  const double halfH = m_nHeight / 2;
  for (int k = 0; k < 3; ++k) {
    // For example, with m_nWidth 256, halfW is 128, so the centre lies 128 row steps and halfH
    // column steps past adStart on each axis, then half a voxel back.
    frame.adCentre[k] = plane.adStart[k] + plane.adRowStep[k] * halfW + plane.adColumnStep[k] * halfH - 0.5;
    frame.adAcross[k] = plane.adRowStep[k] * m_nWidth;
    frame.adDown[k] = plane.adColumnStep[k] * m_nWidth;
    frame.adNormal[k] = plane.adNormalStep[k];
  }
  return frame;
}

// fx and fy are fractions of the frame's square, and w is a count of normal steps off the plane.
// It returns 0 when there is no volume, no slices, or a coordinate that is NaN or infinite.
uint16_t ZR_SoftwareRenderer::CurveSample(const CurveFrame& frame, double fx, double fy, double w) const {
  if (!m_bLoaded || m_apSlices.empty() || !std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(w)) return 0;
  double p[3];
  // p is the point in voxel-index space; fx = fy = 0.5 and w = 0 give exactly adCentre.
  for (int k = 0; k < 3; ++k)
    p[k] = frame.adCentre[k] + frame.adAcross[k] * (fx - 0.5) + frame.adDown[k] * (fy - 0.5) + frame.adNormal[k] * w;
  // Outside the texture's box there is no volume; inside, the edge voxels hold to the face.
  int64_t i0[3], i1[3];
  double f[3];
  for (int k = 0; k < 3; ++k) {
    // Points within half a voxel of the box are kept and clamped onto the edge voxels. For a
    // dimension of 10, p = -0.3 gives c = 0, i0 = 0, f = 0; p = 9.4 gives c = 9, and i1 is held at
    // 9; p = 3.25 gives i0 = 3, i1 = 4, f = 0.25.
    const double high = m_aDims[k] - 0.5;
    if (!(p[k] >= -0.5 && p[k] <= high)) return 0;
    const double c = std::clamp(p[k], 0.0, static_cast<double>(m_aDims[k] - 1));
    i0[k] = static_cast<int64_t>(std::floor(c));
    i1[k] = std::min<int64_t>(i0[k] + 1, m_aDims[k] - 1);
    f[k] = c - static_cast<double>(i0[k]);
  }
  // z selects the slice pointer; within a slice, y and x are scaled by the row and column strides
  // in elements.
  auto at = [&](int64_t x, int64_t y, int64_t z) {
    return static_cast<double>(m_apSlices[static_cast<size_t>(z)][y * m_nRowStride + x * m_nColumnStride]);
  };
  double v = 0;
  for (int dz = 0; dz < 2; ++dz)
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) {
        // These are trilinear weights: each factor is f or 1 - f, so the eight weights add up to
        // 1.
        const double weight = (dx ? f[0] : 1 - f[0]) * (dy ? f[1] : 1 - f[1]) * (dz ? f[2] : 1 - f[2]);
        // A corner with zero weight is not read, because it adds nothing to the sum.
        if (weight > 0) v += weight * at(dx ? i1[0] : i0[0], dy ? i1[1] : i0[1], dz ? i1[2] : i0[2]);
      }
  // The weights sum to 1, so v lies between the smallest and largest of the voxels read and always
  // fits the 16-bit result.
  return static_cast<uint16_t>(std::lround(v));
}

// Clears the window whenever a context exists and a volume is loaded, but draws only when values
// holds side × side entries. Each value is greyed through the window table, and values past its
// last entry take that entry. The picture texture is generated once and then reused.
void ZR_SoftwareRenderer::ShowPicture(const std::vector<uint16_t>& values, int32_t side) {
  const ZR_GlFunctions* glp = m_oShared.Gl();
  if (!glp || !m_bLoaded) return;
  const ZR_GlFunctions& gl = *glp;
  gl.ClearColor(0, 0, 0, 0);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  if (side <= 0 || values.size() != static_cast<size_t>(side) * static_cast<size_t>(side)) return;
  BuildWindowTable();
  // This assumes BuildWindowTable leaves at least one entry.
  const size_t top = m_aWindowTable.size() - 1;
  std::vector<uint8_t> grey(values.size());
  for (size_t k = 0; k < values.size(); ++k) grey[k] = m_aWindowTable[std::min<size_t>(values[k], top)];
  if (!m_nPictureTexture) {
    gl.GenTextures(1, &m_nPictureTexture);
    m_aTextures.push_back(m_nPictureTexture);
  }
  gl.Disable(GL_BLEND);
  gl.Disable(GL_TEXTURE_3D);
  gl.Enable(GL_TEXTURE_2D);
  gl.BindTexture(GL_TEXTURE_2D, m_nPictureTexture);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLint alignment = 4;
  gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // Grey rows are side bytes long, which need not be a multiple of 4 (for example, side 255), so
  // the alignment is set to 1 for the upload and the caller's value is restored afterwards.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, side, side, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, grey.data());
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Ortho(-1, 1, 1, -1, -1, 1);  // row 0 at the top
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.Color3f(1, 1, 1);
  gl.Begin(GL_QUADS);
  // Under the flipped projection, texture coordinate (0,0) lands at the top-left corner, so
  // values[0] is drawn top-left.
  gl.TexCoord2f(0, 0);
  gl.Vertex2f(-1, -1);
  gl.TexCoord2f(1, 0);
  gl.Vertex2f(1, -1);
  gl.TexCoord2f(1, 1);
  gl.Vertex2f(1, 1);
  gl.TexCoord2f(0, 1);
  gl.Vertex2f(-1, 1);
  gl.End();
  gl.Disable(GL_TEXTURE_2D);
}

// x, y and cell are pixels of a side × side picture. The outline is inset by 2.5% of the cell on
// each side. For side 512, cell 128 and x 128, the inset is 3.2 and x0 = -1 + 2 × 131.2 / 512 =
// -0.4875. It sets no projection of its own.
void ZR_SoftwareRenderer::FramePictureCell(int32_t x, int32_t y, int32_t cell, int32_t side) {
  const ZR_GlFunctions* glp = m_oShared.Gl();
  if (!glp || side <= 0 || cell <= 0) return;
  const ZR_GlFunctions& gl = *glp;
  // ShowPicture's projection: the square from -1 to 1, row 0 at the top.
  const double inset = 0.025 * cell;
  auto at = [side](double pixels) { return static_cast<float>(-1.0 + 2.0 * pixels / side); };
  const float x0 = at(x + inset), y0 = at(y + inset), x1 = at(x + cell - inset), y1 = at(y + cell - inset);
  gl.Disable(GL_TEXTURE_2D);
  gl.Color3f(0, 1, 0);
  gl.Begin(GL_LINE_LOOP);
  gl.Vertex2f(x0, y0);
  gl.Vertex2f(x1, y0);
  gl.Vertex2f(x1, y1);
  gl.Vertex2f(x0, y1);
  gl.End();
  // The colour goes back to white, which ShowPicture's textured quad relies on.
  gl.Color3f(1, 1, 1);
}
