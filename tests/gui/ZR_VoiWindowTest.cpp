// The VOI box in the real window's 3D view on a real head CT: with "VOI Position" chosen from
// its button, a drag to the right moves the box to the right by the drag's length, as the X
// server shows the panel. The box is seen as a MIP: the lit part of the picture is the box's
// shadow on the view, so its centre and its edges move with the box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>

#include "manager/ZR_VisManager.h"
#include "gui/TVolumePreview.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_TestData.h"

namespace {
// Where the picture is lit: the mean column and the leftmost and rightmost lit columns.
struct Lit {
  double meanX = 0;
  int left = -1, right = -1;
  int64_t count = 0;
};

// The rows between the overlay texts at the top and at the bottom.
Lit LitPart(const QImage& shot) {
  Lit lit;
  double sum = 0;
  for (int y = shot.height() / 5; y < shot.height() * 9 / 10; ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) > 24) {
        sum += x;
        ++lit.count;
        if (lit.left < 0 || x < lit.left) lit.left = x;
        lit.right = std::max(lit.right, x);
      }
  if (lit.count > 0) lit.meanX = sum / static_cast<double>(lit.count);
  return lit;
}
}  // namespace

class VoiWindow : public ZR_AppTestFixture {};

TEST_F(VoiWindow, ADragToTheRightMovesTheBoxRightByAsManyPixels) {
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
  Start(FilesOf(dir.string()));
  ZR_VisManager* manager = Engine();
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->IsVolumeLoaded(); }, 120000));
  Find<QAbstractButton>("sbtn_3D")->click();
  Settle(500);
  ASSERT_EQ(window->ScreenShown(), ZR_Screen::View3d);
  Find<QAbstractButton>("Sbtn_MIP")->click();
  Find<QAbstractButton>("Sbtn_Voi")->click();
  ASSERT_TRUE(manager->VoiEnabled());
  auto* position = Find<QAbstractButton>("Sbtn_VoiPos");
  ASSERT_TRUE(position->isEnabled());
  position->click();
  ASSERT_EQ(manager->Tool3d(), ZR_Tool3d::VoiPosition);
  // A box inside the head, a third of the volume across, so that its shadow is lit wherever
  // it goes and its edges stay on the picture.
  const ZR_Box whole = manager->Voi();
  ZR_Box::Vector size = whole.GetSize();
  for (float& s : size) s /= 3;
  ASSERT_TRUE(manager->SetVoi(size, whole.GetPosition()));
  manager->RedrawPanel(ZR_Panel::View3D);
  Settle(500);

  const Lit before = LitPart(Shot("Pnl_MainImage"));
  QWindow* view = window->Panel(ZR_Panel::View3D)->NativeWindow();
  ASSERT_GT(before.count, view->width() * view->height() / 200) << "the box's shadow is not lit";
  ASSERT_GT(before.left, 0);
  ASSERT_LT(before.right, view->width() - 1);
  constexpr int kDrag = 40;
  const QPoint from(view->width() / 2, view->height() / 2);
  QTest::mouseMove(view, from);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  for (int step = 1; step <= 8; ++step) QTest::mouseMove(view, from + QPoint(kDrag * step / 8, 0));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + QPoint(kDrag, 0));
  Settle(500);
  const Lit after = LitPart(Shot("Pnl_MainImage"));

  // To the right, one pixel of box per pixel of pointer: its edges and its middle.
  EXPECT_NEAR(after.left - before.left, kDrag, kDrag / 5) << before.left << " -> " << after.left;
  EXPECT_NEAR(after.right - before.right, kDrag, kDrag / 5) << before.right << " -> " << after.right;
  EXPECT_NEAR(after.meanX - before.meanX, kDrag, kDrag / 4) << before.meanX << " -> " << after.meanX;
  EXPECT_NEAR(static_cast<double>(after.count), static_cast<double>(before.count), before.count * 0.2);
}
