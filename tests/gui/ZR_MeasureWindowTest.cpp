// Measurements in the real window on a real head CT: a ruler, a pixel value and ROI
// statistics drawn with the tools chosen from the window's measurement menu, then ten wheel
// steps. The annotations go with the plane they were measured on: those of the view whose
// plane the wheel moved are gone from the engine and from the panel's picture; those of a
// view whose plane stayed remain.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <array>

#include "manager/ZR_VisManager.h"
#include "measure/ZR_Annotations.h"
#include "mpr/MprViewInfo.h"
#include "gui/TVolumePreview.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_TestData.h"

namespace {
using List = ZR_Annotations::List;

// The annotations' labels and marks are pure yellow or orange; the study is grey.
int YellowPixels(const QImage& shot, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = shot.pixel(x, y);
      count += qRed(p) > 200 && qGreen(p) > 100 && qBlue(p) < 60;
    }
  return count;
}
}  // namespace

class MeasureWindow : public ZR_AppTestFixture {
 protected:
  void LoadHead() {
    LMX_REQUIRE_DATA(dir, "series/ct-head-108");
    WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
    Start(FilesOf(dir.string()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 120000));
    Settle(500);
  }
  ZR_VisManager& M() const { return *Engine(); }
  QWindow* View(int32_t panel) const { return window->Panel(panel)->NativeWindow(); }
  // The view's upper left quarter, where the test measures: away from the crosshair lines
  // through the middle and from the overlay texts in the corners.
  static QRect Area(QWindow* view) { return {view->width() / 10, view->height() / 10, view->width() * 4 / 10, view->height() * 4 / 10}; }

  // Chooses a tool as the user does: the item of the measurement button's menu.
  void Choose(int tag) { Find<QAction>(QString("Mi_Measure%1").arg(tag).toLatin1().constData())->trigger(); }
  void Click(QWindow* view, QPoint at) {
    QTest::mouseMove(view, at);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
  }
  // A ruler, a pixel value and ROI statistics in the upper left quarter of a view.
  void Annotate(int32_t panel) {
    QWindow* view = View(panel);
    const int w = view->width(), h = view->height();
    Choose(1);  // "Ruler"
    Click(view, {w * 15 / 100, h * 15 / 100});
    Click(view, {w * 35 / 100, h * 20 / 100});
    Choose(0);  // "Pixel Value"
    Click(view, {w * 20 / 100, h * 30 / 100});
    Choose(3);  // "ROI Statistics"
    Click(view, {w * 25 / 100, h * 25 / 100});
    for (int k = 1; k <= 4; ++k) QTest::mouseMove(view, QPoint(w * (25 + 2 * k) / 100, h * (25 + 2 * k) / 100));
    Click(view, {w * 33 / 100, h * 33 / 100});
    Settle();
  }
  const ZR_Annotations& Of(int32_t panel) const { return M().Measurements().Annotations(panel); }
  int Entries(int32_t panel) const {
    return Of(panel).Count(List::Rulers) + Of(panel).Count(List::PixelValues) + Of(panel).Count(List::Rois);
  }
  // Ten wheel steps with the pointer at `at` over a view, as the window system delivers them.
  void Wheel(QWindow* view, QPoint at) {
    QTest::mouseMove(view, at);
    for (int k = 0; k < 10; ++k) {
      QWheelEvent event(QPointF(at), view->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(view, &event);
    }
    Settle();
  }
  std::array<float, 3> Position(int32_t panel) const {
    const float* p = M().MprView(panel).Position();
    return {p[0], p[1], p[2]};
  }
};

// Each case annotates the transverse view and turns the wheel somewhere; whichever view's
// plane moved has lost its annotations, on the engine's lists and in the panel's picture.
TEST_F(MeasureWindow, TheWheelClearsTheAnnotationsOfThePlaneItMovesOnTheScreen) {
  LoadHead();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(M().CrosshairShown());
  const int32_t annotated = ZR_Panel::Mpr2;  // "Pnl_MprTransverse"
  QWindow* transverse = View(annotated);
  struct Case {
    const char* what;
    int32_t over;      // the view the pointer is over while the wheel turns
    bool lock;         // "Lock Active View"
    bool onLine;       // the pointer on the transverse view's vertical crosshair line
    bool cleared;      // the transverse plane moves, so its annotations go
  };
  const Case cases[] = {
      {"over the annotated view", ZR_Panel::Mpr2, false, false, true},
      {"over another view, which the pointer makes the active one", ZR_Panel::Mpr1, false, false, false},
      {"over another view with the active view locked", ZR_Panel::Mpr1, true, false, true},
      {"over a crosshair line of the annotated view", ZR_Panel::Mpr2, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pointer makes the annotated view the active one; the lock comes afterwards.
    if (M().LockActiveView()) Find<QAction>("Mi_LockActiveView")->trigger();
    Choose(6);  // "Clear Annotations (all views)"
    Settle();
    const QRect area = Area(transverse);
    const int bare = YellowPixels(Shot("Pnl_MprTransverse"), area);
    // The coronal view is annotated too: whatever the wheel moves, it keeps what it measured
    // exactly while its own plane stays.
    Annotate(ZR_Panel::Mpr1);
    Annotate(annotated);
    if (c.lock) Find<QAction>("Mi_LockActiveView")->trigger();
    ASSERT_EQ(M().LockActiveView(), c.lock);
    ASSERT_EQ(M().ActiveMprView(), annotated);
    ASSERT_EQ(Of(annotated).Count(List::Rulers), 1);
    ASSERT_EQ(Of(annotated).Count(List::PixelValues), 1);
    ASSERT_EQ(Of(annotated).Count(List::Rois), 1);
    const int drawn = YellowPixels(Shot("Pnl_MprTransverse"), area);
    ASSERT_GT(drawn, bare + 100) << "the labels were not drawn";

    QWindow* over = View(c.over);
    QPoint at(over->width() * 3 / 4, over->height() * 3 / 4);
    if (c.onLine) {
      // The sagittal plane crosses the transverse view as its vertical line.
      for (int x = 0; x < over->width() && M().CrosshairDrag() == 0; ++x) {
        at = QPoint(x, over->height() * 3 / 4);
        QTest::mouseMove(over, at);
      }
      ASSERT_NE(M().CrosshairDrag(), 0) << "no crosshair line found";
      // The pointer rests on the line a moment, a pixel further along it.
      at += QPoint(0, 1);
      QTest::mouseMove(over, at);
      ASSERT_NE(M().CrosshairDrag(), 0);
    }
    std::array<float, 3> positions[4];
    for (int32_t v = 0; v < 4; ++v) positions[v] = Position(ZR_Panel::Mpr0 + v);
    Wheel(over, at);
    for (int32_t v = ZR_Panel::Mpr0; v <= ZR_Panel::Mpr3; ++v) {
      // The wheel moves one plane, the main view's; a view's annotations went exactly when
      // its plane moved.
      const bool moved = Position(v) != positions[v - ZR_Panel::Mpr0];
      EXPECT_EQ(moved, v == M().MainMprView()) << "view " << v;
      if (v == annotated) {
        EXPECT_EQ(moved, c.cleared);
      }
      const bool measured = v == annotated || v == ZR_Panel::Mpr1;
      EXPECT_EQ(Entries(v), measured && !moved ? 3 : 0) << "view " << v;
    }
    const int after = YellowPixels(Shot("Pnl_MprTransverse"), area);
    if (c.cleared) {
      EXPECT_LT(after, bare + (drawn - bare) / 10) << "labels left on the panel";
    } else {
      EXPECT_GT(after, drawn - (drawn - bare) / 10) << "labels lost from a view whose plane stayed";
    }
  }
  if (M().LockActiveView()) Find<QAction>("Mi_LockActiveView")->trigger();
}
