/*
 * Renders a panel off screen into a framebuffer sized on demand: MakeCurrent makes it again
 * whenever SetSize changed the size, SwapBuffers copies back to front and presents the front,
 * ShowAgain presents the front without copying, and ReadPixels reads from either buffer.
 */
#include "gui/ZR_QtPanelSurface.h"

#include "gui/ZR_QtGlContext.h"

ZR_QtPanelSurface::ZR_QtPanelSurface(ZR_QtGlContext& context, QWindow* window)
    : m_oContext(context), m_pWindow(window) {}

ZR_QtPanelSurface::~ZR_QtPanelSurface() {
  // The buffer is deleted only when the offscreen context can be made current; otherwise it is
  // left as it is.
  if (m_oBuffer.IsCreated() && m_oContext.MakeOffscreenCurrent()) m_oBuffer.Delete(m_oContext.Gl());
}

void ZR_QtPanelSurface::SetSize(int32_t width, int32_t height) {
  m_nWidth = width;
  m_nHeight = height;
}

bool ZR_QtPanelSurface::MakeCurrent() {
  if (!m_pWindow || !m_oContext.MakeCurrent(m_pWindow)) return false;
  const ZR_GlFunctions& gl = m_oContext.Gl();
  // A panel not laid out yet has no picture: the context is current all the same (the
  // rendering start-up asks for that), drawing goes nowhere.
  if (m_nWidth <= 0 || m_nHeight <= 0) {
    m_oBuffer.Delete(gl);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }
  // For example, a panel resized from 200x100 to 300x100 gets a new buffer here, while an
  // unchanged size keeps the existing buffer and its contents.
  if ((m_oBuffer.Width() != m_nWidth || m_oBuffer.Height() != m_nHeight) &&
      !m_oBuffer.Create(gl, m_nWidth, m_nHeight, 2))
    return false;
  m_oBuffer.Bind(gl, kBack);
  return true;
}

bool ZR_QtPanelSurface::SwapBuffers() {
  if (!MakeCurrent()) return false;
  // A zero-sized panel has no buffer, so there is nothing to show, and that counts as success.
  if (!m_oBuffer.IsCreated()) return true;
  const ZR_GlFunctions& gl = m_oContext.Gl();
  m_oBuffer.Copy(gl, kBack, kFront);
  if (m_pWindow->isExposed()) {
    m_oBuffer.Present(gl, kFront);
    m_oContext.SwapBuffers(m_pWindow);
  }
  // Drawing that follows goes to the back buffer again.
  m_oBuffer.Bind(gl, kBack);
  return gl.GetError() == GL_NO_ERROR;
}

bool ZR_QtPanelSurface::ShowAgain() {
  if (!MakeCurrent()) return false;
  if (!m_oBuffer.IsCreated()) return false;
  const ZR_GlFunctions& gl = m_oContext.Gl();
  if (m_pWindow->isExposed()) {
    m_oBuffer.Present(gl, kFront);
    m_oContext.SwapBuffers(m_pWindow);
  }
  m_oBuffer.Bind(gl, kBack);
  return gl.GetError() == GL_NO_ERROR;
}

bool ZR_QtPanelSurface::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format,
                                   uint32_t type, bool fromBack, void* pixels) {
  // The rectangle must lie inside the panel: in a panel 100 wide, x 90 with width 20 ends at 110
  // and is refused.
  if (!pixels || width < 0 || height < 0 || x < 0 || y < 0 || x + width > m_nWidth || y + height > m_nHeight ||
      !MakeCurrent())
    return false;
  const GLenum buffer = GL_COLOR_ATTACHMENT0 + (fromBack ? kBack : kFront);
  return m_oContext.ReadCurrent(buffer, GL_COLOR_ATTACHMENT0 + kBack, x, y, width, height, format, type, pixels);
}
