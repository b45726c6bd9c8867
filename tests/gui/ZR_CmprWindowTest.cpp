// The curved-MPR window on the real main window: opened by the "Curved MPR" button, its
// controls enabled as the choices ask, its commands reaching the active view's curve, the
// reformat shown on screen and the sections saved, the message saying so above the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "gui/TFrm_Cmpr.h"
#include "gui/TVolumePreview.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_RadioGroup.h"
#include "gui/ZR_BcCmprGui.h"
#include "manager/ZR_VisManager.h"
#include "output/ZR_ImageWriter.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_TestData.h"

namespace {

class CmprWindow : public ZR_AppTestFixture {};

TEST_F(CmprWindow, OpensFromTheMprScreenShowsTheCurveAndSavesItsSections) {
  LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
  WhenDialogAppears<TVolumePreview>([&](TVolumePreview* preview) { preview->LoadButton()->click(); });
  Start(FilesOf(dir.string()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 60000));
  ZR_VisManager& manager = *Engine();
  ASSERT_NE(window->CmprGui(), nullptr);
  TFrm_Cmpr* form = window->CmprGui()->Form();
  EXPECT_FALSE(form->isVisible());

  // The button opens the window for the active view.
  Find<QAbstractButton>("Sbtn_Curve")->click();
  Settle();
  EXPECT_TRUE(form->isVisible());
  const int32_t pane = manager.ActiveMprView();
  ASSERT_TRUE(manager.MprView(pane).bCurveMode);
  const int32_t side = manager.Viewports()->Width(pane);
  for (const auto& [x, y] : {std::pair{0.2, 0.3}, std::pair{0.5, 0.6}, std::pair{0.8, 0.3}}) {
    manager.LeftDown(pane, static_cast<int32_t>(x * side), static_cast<int32_t>(y * side));
    manager.LeftUp(pane);
  }
  Settle();
  ASSERT_TRUE(manager.MprView(pane).bHasCurve);
  // The reformat is on screen: the study shows in the window's square.
  const QImage shot = Shot("Pnl_Cmpr");
  ASSERT_FALSE(shot.isNull());
  int lit = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) lit += qGray(shot.pixel(x, y)) > 20;
  EXPECT_GT(lit, shot.width() * shot.height() / 20);

  // The controls follow the choices.
  auto* size = Find<TZR_NumberEdit>("Ed_CmprSize");
  auto* gap = Find<TZR_NumberEdit>("Ed_CmprGap");
  auto* cineGroup = Find<QGroupBox>("Grp_CmprCine");
  auto* save = Find<QAbstractButton>("Btn_CmprSave");
  EXPECT_FALSE(size->isEnabled());
  EXPECT_FALSE(save->isEnabled());
  Find<QAbstractButton>("Sbtn_CmprSectionMode")->click();
  EXPECT_FALSE(manager.ActiveCurve().CurveView());
  EXPECT_TRUE(size->isEnabled());
  EXPECT_TRUE(save->isEnabled());
  EXPECT_FALSE(gap->isEnabled());
  EXPECT_FALSE(cineGroup->isEnabled());
  Find<TZR_RadioGroup>("Rgrp_SectionType")->Item(1)->click();
  EXPECT_TRUE(gap->isEnabled());
  EXPECT_EQ(manager.ActiveCurve().SectionType(), 1);
  Find<TZR_RadioGroup>("Rgrp_SectionType")->Item(0)->click();
  Find<QAbstractButton>("Sbtn_CmprCine")->click();
  EXPECT_TRUE(cineGroup->isEnabled());
  EXPECT_TRUE(manager.ActiveCurve().Cine());
  Find<QAbstractButton>("Btn_CmprNext")->click();
  EXPECT_EQ(manager.ActiveCurve().Current(), 1);
  Find<QAbstractButton>("Btn_CmprStart")->click();
  EXPECT_EQ(manager.ActiveCurve().Current(), 0);

  // Save: the dialog's answer (here given directly) names the series; a cancelled one sends
  // nothing.
  const std::filesystem::path out = ZR_TestData::ScratchDir("cmpr-window");
  form->SetSaveNameProvider([](std::string&, int32_t&) { return false; });
  messages.clear();
  save->click();
  EXPECT_TRUE(messages.empty());
  form->SetSaveNameProvider([&](std::string& file, int32_t& filter) {
    file = (out / "section").string();
    filter = 1;
    return true;
  });
  // The message comes above the curved-MPR window, which stays on top of the main window.
  ASSERT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  bool formShown = false, boxAbove = false;
  inspectMessage = [&](QMessageBox* box) {
    formShown = form->isVisible();
    boxAbove = box->isVisible() && box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  };
  save->click();
  Settle();
  inspectMessage = nullptr;
  EXPECT_TRUE(formShown);
  EXPECT_TRUE(boxAbove);
  EXPECT_EQ(messages, std::vector<QString>{"MPR Sections saved."}) << (messages.empty() ? std::string() : messages[0].toStdString());
  EXPECT_TRUE(std::filesystem::exists(out / "section0.dcm"));
  EXPECT_TRUE(std::filesystem::exists(out / "section1.dcm"));
  // A typed extension names the series, as in the other saves: "sec.dcm" gives sec0.dcm, ...
  form->SetSaveNameProvider([&](std::string& file, int32_t& filter) {
    file = (out / "sec.dcm").string();
    filter = 1;
    return true;
  });
  messages.clear();
  save->click();
  Settle();
  EXPECT_EQ(messages, std::vector<QString>{"MPR Sections saved."});
  EXPECT_TRUE(std::filesystem::exists(out / "sec0.dcm"));
  EXPECT_TRUE(std::filesystem::exists(out / "sec1.dcm"));
  EXPECT_FALSE(std::filesystem::exists(out / "sec.dcm0.dcm"));

  // Off again: the window goes and the curve with it.
  Find<QAbstractButton>("Sbtn_Curve")->click();
  Settle();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(manager.MprView(pane).oCurve.PointCount(), 0);

  // Closing the window from its close box ends curve mode as the button does.
  Find<QAbstractButton>("Sbtn_Curve")->click();
  Settle();
  ASSERT_TRUE(form->isVisible());
  form->close();
  Settle();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(manager.MprView(pane).bCurveMode);
  EXPECT_FALSE(Find<QAbstractButton>("Sbtn_Curve")->isChecked());
}

}  // namespace
