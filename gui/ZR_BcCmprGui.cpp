/*
 * Implements the curved-MPR GUI contract by forwarding each slot to the TFrm_Cmpr form this object
 * owns. The surface and picture size come from the form's panel, and each Set call goes to the
 * matching Show method of the form. The constructor sizes the form and creates the panel's native
 * window before any caller can ask for the surface.
 */
#include "gui/ZR_BcCmprGui.h"

#include <QWindow>

ZR_BcCmprGui::ZR_BcCmprGui(ZR_QtGlContext& context, QWidget* parent)
    : m_pForm(std::make_unique<TFrm_Cmpr>(context, parent)) {
  m_pForm->resize(820, 540);
  // The panel's native window exists from the start: the manager takes its surface at once.
  m_pForm->Panel()->NativeWindow()->create();
}

ZR_BcCmprGui::~ZR_BcCmprGui() = default;

ZR_DrawSurface* ZR_BcCmprGui::GetPanelDC() { return m_pForm->Panel()->Surface(); }

void ZR_BcCmprGui::GetPanelSize(int32_t& width, int32_t& height) {
  const QSize size = m_pForm->Panel()->PictureSize();
  width = size.width();
  height = size.height();
}

void ZR_BcCmprGui::SetShown(bool shown) {
  if (shown) {
    m_pForm->show();
    m_pForm->raise();
  } else {
    m_pForm->hide();
  }
}

void ZR_BcCmprGui::SetCine(bool cine) { m_pForm->ShowCine(cine); }

void ZR_BcCmprGui::SetCurveView(bool curveView) { m_pForm->ShowCurveView(curveView); }

void ZR_BcCmprGui::SetSectionSize(float millimetres) { m_pForm->ShowSectionSize(millimetres); }

void ZR_BcCmprGui::SetGap(float millimetres) { m_pForm->ShowGap(millimetres); }

// Unlike the single setters, this also pushes the section type, which has no setter of its own
// here, and it does so before size, gap, cine and curve view.
void ZR_BcCmprGui::SetAll(bool curveView, bool cine, float sizeMm, int32_t sectionType, float gapMm) {
  m_pForm->ShowSectionType(sectionType);
  m_pForm->ShowSectionSize(sizeMm);
  m_pForm->ShowGap(gapMm);
  m_pForm->ShowCine(cine);
  m_pForm->ShowCurveView(curveView);
}
