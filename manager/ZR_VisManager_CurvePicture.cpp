// The curved-MPR window's picture (panel 9): the unrolled reformat or the cross-sections of the
// active view's curve, drawn by the texture renderer or made on the CPU, and read back as a
// capture. The curve and the window's state are the curve controller's.
#include <algorithm>
#include <vector>

#include "manager/ZR_VisManager.h"
#include "mpr/ZR_CurveReformat.h"
#include "output/ZR_Image.h"
#include "render/ZR_RenderPlatform.h"

void ZR_VisManager::DrawCurvePicture() {
  const MprViewInfo& active = m_oMpr.aViews[m_oMpr.nActiveView];
  const ZR_Curve& curve = active.oCurve;
  if (m_oAdapter.bSoftwareRendering) {
    // Without the texture renderer the picture is made on the CPU, at the square's size.
    int32_t square[3];
    m_oCurve.Square(square);
    const ZR_SoftwareRenderer::CurveFrame frame = m_oSoftwareRenderer.CurveFrameOf(active.oView);
    const ZR_CurveReformat::Sampler sample = [&](double fx, double fy, double w) {
      return m_oSoftwareRenderer.CurveSample(frame, fx, fy, w);
    };
    ZR_Curve::Section section;
    std::vector<uint16_t> picture;
    if (curve.CurveView())
      picture = ZR_CurveReformat::Panorama(curve, square[2], sample);
    else if (!curve.Cine())
      picture = ZR_CurveReformat::Thumbnails(curve, square[2], sample);
    else if (curve.SectionAt(curve.Current(), &section))
      picture = ZR_CurveReformat::Section(curve, section, square[2], true, sample);
    m_oSoftwareRenderer.ShowPicture(picture, square[2]);
    // The current thumbnail's frame, on the cells the picture was made of.
    const int32_t k = curve.GridSide();
    if (!curve.CurveView() && !curve.Cine() && k > 0 && !picture.empty() && curve.SectionAt(curve.Current(), &section)) {
      const int32_t cell = square[2] / k;
      m_oSoftwareRenderer.FramePictureCell(section.slot % k * cell, section.slot / k * cell, cell, square[2]);
    }
    return;
  }
  if (curve.CurveView())
    (void)m_oTexture3dRenderer.DrawCurvePanorama(active.oView, ZR_CurveReformat::PanoramaRecord(curve));
  else
    (void)m_oTexture3dRenderer.DrawCurveSections(active.oView, ZR_CurveReformat::SectionCells(curve));
}

bool ZR_VisManager::MakeCurveCapture(ZR_Image* image) {
  const MprViewInfo& active = m_oMpr.aViews[m_oMpr.nActiveView];
  if (!image || !m_oVolume.bLoaded || !active.bCurveMode || !active.bHasCurve || !m_pViewports || !Gl()) return false;
  int32_t square[3];
  m_oCurve.Square(square);
  const int32_t side = square[2] / 4 * 4;
  if (side <= 0) return false;
  // Drawn afresh into the back buffer (the offscreen buffer during a series) and read there,
  // the square only.
  ZR_DrawSurface* surface = MakeCaptureTargetCurrent();
  const bool offscreen = surface != nullptr;
  if (!surface) surface = m_pViewports->aSurfaces[ZR_Panel::CurvedMpr];
  if (!surface || (!offscreen && !surface->MakeCurrent())) return false;
  const int32_t x0 = offscreen ? 0 : square[0], y0 = offscreen ? 0 : square[1];
  m_oPainter.Viewport(x0, y0, side, side);
  SelectQuality(0, false);
  m_oShared.SelectCopy(false);
  m_oTexture3dRenderer.UploadLut();
  DrawCurvePicture();
  std::vector<uint8_t> bytes(static_cast<size_t>(side) * static_cast<size_t>(side) * 3);
  if (!surface->ReadPixels(x0, y0, side, side, GL_BGR, GL_UNSIGNED_BYTE, true, bytes.data())) return false;
  // A reformat of the study's planes: an MPR picture.
  *image = ZR_Image(true, side, side, std::move(bytes), ZR_Image::kRgb24, 8);
  const ZR_Curve& curve = active.oCurve;
  // The panorama runs P x max(1, length) mm along the curve over the window's side; a
  // section is its own size across.
  if (curve.CurveView()) {
    image->m_fPixelSpacing = static_cast<float>(ZR_CurveReformat::SpacingAlongCurve(curve, PhysicalLength(), side));
  } else {
    const int32_t cell = curve.Cine() ? side : side / std::max(curve.GridSide(), 1);
    image->m_fPixelSpacing = cell > 0 ? PhysicalLength() * curve.SectionWidth() / static_cast<float>(cell) : 0;
  }
  return true;
}

bool ZR_VisManager::TakePixelFormat(ZR_DrawSurface& surface) { return !m_pPlatform || m_pPlatform->SetPixelFormat(surface); }
