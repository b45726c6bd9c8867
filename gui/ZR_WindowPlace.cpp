#include "gui/ZR_WindowPlace.h"

#include <QEvent>
#include <QWidget>

ZR_WindowPlace* ZR_WindowPlace::Keep(QWidget* window) { return window ? new ZR_WindowPlace(window) : nullptr; }

ZR_WindowPlace::ZR_WindowPlace(QWidget* window) : QObject(window), m_pWindow(window) {
  window->installEventFilter(this);
}

bool ZR_WindowPlace::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_pWindow) return false;
  // Only the window's own hiding counts: a minimised main window hides it spontaneously, and
  // the window system brings it back where it was.
  if (event->type() == QEvent::Hide && !event->spontaneous()) {
    m_oPlace = m_pWindow->pos();  // the frame's corner, as move() takes it
    m_bKnown = true;
  } else if (event->type() == QEvent::Show && !event->spontaneous() && m_bKnown) {
    // The show event comes before the window is mapped, so it appears at its place at once;
    // and a place given by move() is one a dialog keeps rather than centring itself again
    // over its parent (which it does for a place the window system gave).
    m_pWindow->move(m_oPlace);
  }
  return false;
}
