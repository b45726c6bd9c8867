/*
 * Each override logs its call first. It then answers from the scripted result fields or forwards
 * to the wrapped surface, returning true only when both the forwarded call and the script agree.
 */
#include "tests/support/ZR_RecordingDrawSurface.h"

void ZR_RecordingDrawSurface::Record(std::string call) {
  calls.push_back(call);
  // onCall runs after the entry is stored, so a call the callback makes re-entrantly is logged
  // after this one.
  if (onCall) onCall(call);
}

bool ZR_RecordingDrawSurface::MakeCurrent() {
  Record("MakeCurrent");
  const bool forwarded = !m_pForward || m_pForward->MakeCurrent();
  // The script is checked after forwarding, so a false makeCurrentResult fails the call even when
  // the real surface succeeded.
  return forwarded && makeCurrentResult;
}

bool ZR_RecordingDrawSurface::SwapBuffers() {
  Record("SwapBuffers");
  const bool forwarded = !m_pForward || m_pForward->SwapBuffers();
  return forwarded && swapResult;
}

bool ZR_RecordingDrawSurface::ShowAgain() {
  Record("ShowAgain");
  // Alone it keeps its front buffer as a headless one does.
  return m_pForward ? m_pForward->ShowAgain() : swapResult;
}

bool ZR_RecordingDrawSurface::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height,
                                         uint32_t format, uint32_t type, bool fromBack,
                                         void* pixels) {
  Record("ReadPixels(" + std::to_string(x) + "," + std::to_string(y) + "," +
         std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(format) +
         "," + std::to_string(type) + "," + (fromBack ? "back" : "front") + ")");
  const bool forwarded =
      !m_pForward || m_pForward->ReadPixels(x, y, width, height, format, type, fromBack, pixels);
  return forwarded && readResult;
}
