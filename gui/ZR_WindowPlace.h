#pragma once
// Keeps a tool window where the user left it when it is hidden and shown again. A dialog that
// comes back is otherwise placed anew over its parent, and window managers that add their
// frame to the place given push it further down and right at each showing.

#include <QObject>
#include <QPoint>

class QWidget;

class ZR_WindowPlace : public QObject {
  Q_OBJECT
 public:
  // Watches `window` (and goes with it).
  static ZR_WindowPlace* Keep(QWidget* window);

  bool HasPlace() const { return m_bKnown; }
  // The frame's top-left corner when the window was last hidden.
  QPoint Place() const { return m_oPlace; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit ZR_WindowPlace(QWidget* window);

  QWidget* m_pWindow;
  QPoint m_oPlace;
  bool m_bKnown = false;
};
