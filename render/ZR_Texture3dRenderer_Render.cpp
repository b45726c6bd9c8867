// The 3D view: view-aligned slices through the volume texture, back to front.
#include <algorithm>
#include <cmath>

#include "render/ZR_GpuPrograms.h"
#include "render/ZR_SliceClipper.h"
#include "render/ZR_Texture3dRenderer.h"

namespace {
// The ratio of a cube's diagonal to its side: slices sized by it cover the volume's bounding cube
// under any rotation.
const double kSqrt3 = std::sqrt(3.0);
}

// The base count is rate / reduction * √3 * extentX, truncated and written to `base` even when 0
// is returned. A reduction of 0 or less counts as 1. For example, rate 1, reduction 2 and extentX
// 256 give 221. The base is then divided by windowWidth / largestExtent, clamped at 0.5 or more. A
// 1024-wide window over a 512 extent gives 110, and a 256-wide one gives 442.
int32_t ZR_Texture3dRenderer::SliceCount(float rate, int32_t reduction, float extentX,
                                         float windowWidth, float largestExtent, int32_t* base) {
  const double f = reduction > 0 ? reduction : 1;
  const int32_t b = static_cast<int32_t>(rate / f * kSqrt3 * extentX);
  if (base) *base = b;
  if (largestExtent <= 0) return 0;
  double ratio = std::fabs(windowWidth) / largestExtent;
  if (ratio < 0.5) ratio = 0.5;  // zooming in adds slices up to twice the base count
  return static_cast<int32_t>(b / ratio);
}

// FromCentre subtracts the same half extents that this adds back, so a matrix between the two
// turns about the volume's centre. Within that pair, y and z are multiplied by YAspect and ZAspect
// so the rotation acts in evenly scaled units.
ZR_Matrix4 ZR_Texture3dRenderer::FromEvenUnits() const {
  const double a = m_oShared.ZAspect(), b = m_oShared.YAspect();
  return ZR_Matrix4::Scaling(1, 1 / b, 1 / a) *
         ZR_Matrix4::Translation(m_afTexExtent[0] / 2, b * m_afTexExtent[1] / 2, a * m_afTexExtent[2] / 2);
}

ZR_Matrix4 ZR_Texture3dRenderer::FromCentre() const {
  const double a = m_oShared.ZAspect(), b = m_oShared.YAspect();
  return ZR_Matrix4::Translation(-m_afTexExtent[0] / 2, -b * m_afTexExtent[1] / 2, -a * m_afTexExtent[2] / 2);
}

// The transposed 3x3 part of `rotation` turns the texture lookups instead of the geometry. This
// lets the view-aligned slices of EmitSlices, drawn under an identity model-view, sample the
// volume as if it were rotated. When Corrected, the texture orientation and the axis signs are
// applied inside the same pair.
ZR_Matrix4 ZR_Texture3dRenderer::TextureMatrix(const float rotation[16]) const {
  ZR_Matrix4 matrix = FromEvenUnits();
  if (m_oShared.Corrected()) {
    const int32_t* signs = m_oShared.AxisSigns();
    matrix = matrix * ZR_Matrix4::FromDoubles(m_oShared.TextureOrientation()) *
             ZR_Matrix4::Scaling(signs[0], signs[1], signs[2]);
  }
  return matrix * ZR_Matrix4::FromFloats(rotation).UpperLeft3x3().Transposed() * FromCentre();
}

// A negative `to` means every slice. `from` is raised to 0 and `to` is capped at `count`, so a
// part can name a range that runs past the end.
void ZR_Texture3dRenderer::EmitSlices(int32_t count, bool skipBackHalf, int32_t from, int32_t to) const {
  if (count <= 0) return;
  from = std::max(from, 0);
  to = to < 0 ? count : std::min(to, count);
  const ZR_GlFunctions& gl = *m_oShared.Gl();
  const double m = m_oShared.LargestExtent();
  const double x = m_oShared.Extents()[0];
  const double a = m_oShared.ZAspect();
  const double b = m_oShared.YAspect();
  const double tz = m_afTexExtent[2];
  // The square is √3 * m across, which is `span` units of the x extent. s is centred on 0.5 and t
  // on b / 2.
  const double span = x > 0 ? kSqrt3 * m / x : 0;
  const int32_t axis = m_oShared.LargestAxis();
  // The depth range of the texture coordinate uses the aspect of the largest axis. For that axis,
  // √3 * m then covers `depth` texture units.
  const double depth = axis == 2 ? kSqrt3 * a : (axis == 1 ? kSqrt3 * b : kSqrt3);
  const double w = m * kSqrt3 / 2;  // half the diagonal of the bounding cube
  // The square's corners in float, as OpenGL took them: the clipped corners then lie on the
  // very plane of the square.
  const double fw = static_cast<float>(w);
  const double s0 = static_cast<float>((1 - span) / 2), s1 = static_cast<float>((span + 1) / 2);
  const double t0 = static_cast<float>((b - span) / 2), t1 = static_cast<float>((b + span) / 2);
  const ZR_SliceClipper clipper(TextureMatrix(m_oShared.Rotation()));
  ZR_ClipVertex square[4];
  ZR_ClipVertex cut[ZR_SliceClipper::kMaxVertices];
  auto emit = [&gl](const ZR_ClipVertex& v) {
    gl.TexCoord3f(static_cast<float>(v.afTexture[0]), static_cast<float>(v.afTexture[1]),
                  static_cast<float>(v.afTexture[2]));
    gl.Vertex3f(static_cast<float>(v.afPosition[0]), static_cast<float>(v.afPosition[1]),
                static_cast<float>(v.afPosition[2]));
  };
  for (int32_t i = from; i < to; ++i) {
    // With skipping on, odd slices in the first half are dropped. For count 100 these are i = 1,
    // 3, …, 49, which halves the sampling of the slices drawn first.
    if (skipBackHalf && (i & 1) && i < count / 2) continue;
    // Slices step from -w by 2w / count and never reach +w. For count 4 and w 1, z is -1, -0.5, 0
    // and 0.5. Increasing z draws back to front.
    const double z = static_cast<float>(-w + i * (2 * w / count));
    // r is centred on a * tz / 2 and runs through `depth` over the count, in step with z.
    const double r = static_cast<float>(static_cast<double>(i) / count * depth + (a * tz - depth) / 2);
    square[0] = {{-fw, -fw, z}, {s0, t0, r}};
    square[1] = {{fw, -fw, z}, {s1, t0, r}};
    square[2] = {{fw, fw, z}, {s1, t1, r}};
    square[3] = {{-fw, fw, z}, {s0, t1, r}};
    const int32_t n = clipper.Clip(square, 4, cut);
    // The clipped polygon of n corners becomes n − 2 triangles, since DrawSlices opens
    // GL_TRIANGLES. Fewer than 3 corners draw nothing.
    for (int32_t k = 1; k + 1 < n; ++k) {  // a fan of triangles
      emit(cut[0]);
      emit(cut[k]);
      emit(cut[k + 1]);
    }
  }
}

void ZR_Texture3dRenderer::SetVolumeTextureParameters() {
  const ZR_GlFunctions& gl = *m_oShared.Gl();
  static const GLfloat kBorder[4] = {0, 0, 0, 0};
  gl.TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  gl.TexParameterfv(GL_TEXTURE_3D, GL_TEXTURE_BORDER_COLOR, kBorder);
}

// The volume goes on unit 0 and the LUT on unit 1. Unit 0 is made active again so that the texture
// parameters and the enable below act on the volume.
void ZR_Texture3dRenderer::DrawSlices(int32_t from, int32_t to) {
  const ZR_GlFunctions& gl = *m_oShared.Gl();
  ZR_GpuPrograms& programs = *m_oShared.Programs();
  const GLuint volume = m_aTextures[Current()];
  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
  gl.BindTexture(GL_TEXTURE_3D, volume);
  gl.ActiveTextureARB(GL_TEXTURE1_ARB);
  gl.BindTexture(GL_TEXTURE_2D, m_nLutTexture);
  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
  SetVolumeTextureParameters();

  // The model-view stays identity so the slices face the viewer. The rotation lives only in the
  // texture matrix here.
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.MatrixMode(GL_TEXTURE);
  gl.LoadMatrixd(TextureMatrix(m_oShared.Rotation()).Data());

  // Shading only on the full copy: interactive frames on the reduced copy stay unshaded.
  const bool shaded = programs.ShadingRequested() && programs.CanShade() && !m_bReduced;
  programs.SetLutTexture(m_nLutTexture);
  programs.SelectDrawPath(shaded);
  if (programs.Path() == ZR_GpuPrograms::kShaded) {
    ZR_ShadingParameters parameters;
    parameters.nVolumeTexture = volume;
    parameters.nLutTexture = m_nLutTexture;
    std::copy_n(m_aTextureDimensions, 3, parameters.aTextureDimensions);
    parameters.fBrightness = m_fBrightness;
    parameters.fContrast = m_fContrast;
    parameters.fGloss = m_fGloss;
    programs.BindShadedProgram(parameters);
  } else {
    (void)programs.BindProgram(GL_TEXTURE_3D, volume);
  }
  gl.Enable(GL_TEXTURE_3D);

  const int32_t* dims = m_oShared.CurrentDimensions();
  // The product is taken in 64 bits: 2048³ voxels would overflow 32.
  const bool skip = m_bReduced && int64_t{dims[0]} * dims[1] * dims[2] > kSkipVoxelCount;
  const float* window = m_oShared.Window();
  m_nLastSliceCount = SliceCount(m_fSamplingRate, m_nReduction, m_oShared.Extents()[0],
                                 window[1] - window[0], m_oShared.LargestExtent());
  const int32_t end = to < 0 ? m_nLastSliceCount : std::min(to, m_nLastSliceCount);
  // Begin/End is issued only when the clamped range holds at least one slice.
  if (m_nLastSliceCount > 0 && from < end) {
    gl.Begin(GL_TRIANGLES);
    EmitSlices(m_nLastSliceCount, skip, from, end);
    gl.End();
  }

  // The rotation goes back on the model-view for the cut planes and bounding box that DrawPart
  // draws afterwards.
  gl.MatrixMode(GL_TEXTURE);
  gl.LoadIdentity();
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadMatrixf(m_oShared.Rotation());
  // The unbind happens only when the buffer entry point was loaded.
  if (gl.BindBuffer) gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

// The flag is cleared before anything else, so a frame whose GL or programs are missing is not
// retried. The result is 0 on every path, and the two unnamed floats are ignored.
int32_t ZR_Texture3dRenderer::Render(float panX, float panY, float, float, float zoom) {
  if (!m_bNeedsRender) return 0;
  m_bNeedsRender = false;
  const ZR_GlFunctions* gl = m_oShared.Gl();
  ZR_GpuPrograms* programs = m_oShared.Programs();
  if (!gl || !programs || !gl->ActiveTextureARB) return 0;
  ++m_nFramesDrawn;
  DrawPart(panX, panY, zoom, 0, kAllSlices, true, true);
  return 0;
}

// When the reduced copy is in use, the window width is divided by the reduction, as DrawPart
// divides the window before drawing.
int32_t ZR_Texture3dRenderer::PartSliceCount() const {
  const float* window = m_oShared.Window();
  const float f = static_cast<float>(m_bReduced ? m_nReduction : 1);
  return SliceCount(m_fSamplingRate, m_nReduction, m_oShared.Extents()[0], (window[1] - window[0]) / f,
                    m_oShared.LargestExtent());
}

// Pan and zoom are passed as 0. Only the part marked `last` counts a frame and clears the pending
// render.
bool ZR_Texture3dRenderer::RenderPart(int32_t from, int32_t to, bool first, bool last) {
  const ZR_GlFunctions* gl = m_oShared.Gl();
  ZR_GpuPrograms* programs = m_oShared.Programs();
  if (!gl || !programs || !gl->ActiveTextureARB || !m_bTextureLoaded) return false;
  DrawPart(0, 0, 0, from, to, first, last);
  if (last) {
    m_bNeedsRender = false;
    ++m_nFramesDrawn;
  }
  // The slices are drawn now, not when the picture is shown: each part takes its own time.
  gl->Finish();
  return true;
}

void ZR_Texture3dRenderer::DrawPart(float panX, float panY, float zoom, int32_t from, int32_t to, bool clear,
                                    bool last) {
  const ZR_GlFunctions* gl = m_oShared.Gl();
  ZR_GpuPrograms* programs = m_oShared.Programs();
  Init();

  // Compositing shows entry 0 as a faint grey while drawing; the table is given back as it
  // was, since the MPR views and the histogram chart read the same table.
  const int32_t mode = m_oShared.BlendMode();
  // Blend modes 1 and 2 are not compositing. Every other mode gets the grey entry 0.
  const bool compositing = mode != 1 && mode != 2;
  float* table = m_oShared.CurrentTable();
  // The entry is saved before the change so the restore at the end puts back exactly the caller's
  // values.
  float entry0[4] = {table[0], table[1], table[2], table[3]};
  if (compositing) {
    table[0] = table[1] = table[2] = 0.4f;
    table[3] = 0;
    UploadLut();
  }

  const float f = static_cast<float>(m_nReduction);
  const float* window = m_oShared.Window();
  // The window is shrunk by the reduction for drawing and multiplied back after the slices.
  // Between the two, only the slices and cut planes see the reduced window.
  if (m_bReduced)
    m_oShared.SetWindow(window[0] / f, window[1] / f, window[2] / f, window[3] / f);
  m_oShared.PanZoom(panX, panY, zoom, m_bReduced ? m_nReduction : 1);

  gl->MatrixMode(GL_PROJECTION);
  gl->LoadIdentity();
  gl->Ortho(window[0], window[1], window[2], window[3], -5000, 5000);
  gl->MatrixMode(GL_MODELVIEW);
  gl->LoadMatrixf(m_oShared.Rotation());

  ApplyVoiPlanes();
  ApplyCutPlanes();

  gl->Disable(GL_SCISSOR_TEST);
  if (clear) gl->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl->Enable(GL_BLEND);
  // Fragments with alpha 0.05 or below are discarded, so nearly empty voxels leave the depth
  // buffer untouched.
  gl->AlphaFunc(GL_GREATER, 0.05f);
  gl->Enable(GL_ALPHA_TEST);
  gl->Enable(GL_DEPTH_TEST);
  gl->DepthFunc(GL_LESS);

  DrawSlices(from, to);

  // All three units lose their texture targets, so the cut planes and box drawn next are
  // untextured.
  for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB}) {
    gl->ActiveTextureARB(unit);
    gl->Disable(GL_TEXTURE_2D);
    gl->Disable(GL_TEXTURE_3D);
  }
  programs->ProgramOff();
  if (programs->ShadingRequested() && programs->CanShade()) gl->UseProgramObjectARB(0);

  // The two clip planes are switched off before the overlays so that the cut planes and bounding
  // box are not clipped by them.
  gl->Disable(GL_CLIP_PLANE0);
  gl->Disable(GL_CLIP_PLANE1);
  // Overlays are drawn only once a frame is complete, not after each part.
  if (last) DrawCutPlanes(true);

  if (m_bReduced) {
    m_oShared.SetWindow(window[0] * f, window[1] * f, window[2] * f, window[3] * f);
    gl->MatrixMode(GL_PROJECTION);
    gl->LoadIdentity();
    gl->Ortho(window[0], window[1], window[2], window[3], -5000, 5000);
    gl->MatrixMode(GL_MODELVIEW);
  }

  gl->Disable(GL_BLEND);
  gl->Disable(GL_ALPHA_TEST);
  gl->Disable(GL_DEPTH_TEST);
  if (last) DrawBoundingBox();

  // The table is fetched again rather than reusing `table`, and entry 0 is restored and
  // re-uploaded.
  if (compositing) {
    table = m_oShared.CurrentTable();
    std::copy_n(entry0, 4, table);
    UploadLut();
  }
}
