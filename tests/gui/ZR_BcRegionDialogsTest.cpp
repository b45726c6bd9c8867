// The MIP-threshold and region-settings windows behind their contracts: what a typed or
// dragged value puts into the record (held to the slider's range), the messages the threshold
// window sends the main window, and what OK, Cancel and Defaults leave in the region record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <vector>

#include "gui/ZR_BcMipThresholdDialog.h"
#include "gui/ZR_BcRegionSettingsDialog.h"
#include "gui/ZR_UserEvent.h"

namespace {
class MainWindow : public QWidget {
 public:
  std::vector<int> messages;  // the parameters of the threshold messages, in order

 protected:
  bool event(QEvent* e) override {
    if (e->type() == ZR_UserEvent::TypeOf(ZR_UserEvent::MipThresholdChanged)) {
      messages.push_back(static_cast<ZR_UserEvent*>(e)->Parameter());
      return true;
    }
    return QWidget::event(e);
  }
};

void Type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->editingFinished();
}
}  // namespace

TEST(BcMipThresholdDialog, ALoadCentresTheThresholdAndSwitchesItOff) {
  MainWindow main;
  ZR_BcMipThresholdDialog dialog(&main, &main);
  TZR_VclMipThresholdDialog* form = dialog.Form();
  form->EnableBox()->setChecked(true);
  QCoreApplication::processEvents();
  main.messages.clear();
  dialog.SetRange(-1024, 3071);
  const ZR_MipThresholdRecord& r = *dialog.GetRecord();
  EXPECT_EQ(r.threshold, 1023);
  EXPECT_FALSE(r.enabled);
  EXPECT_FALSE(form->EnableBox()->isChecked());
  EXPECT_EQ(form->Slider()->minimum(), -1024);
  EXPECT_EQ(form->Slider()->maximum(), 3071);
  EXPECT_EQ(form->Edit()->text(), "1023");
  EXPECT_FALSE(form->Slider()->isEnabled());
  EXPECT_FALSE(form->Edit()->isEnabled());
  QCoreApplication::processEvents();
  EXPECT_TRUE(main.messages.empty());  // a load is no change of the user's
}

TEST(BcMipThresholdDialog, ATypedThresholdIsHeldToTheSlidersRange) {
  MainWindow main;
  ZR_BcMipThresholdDialog dialog(&main, &main);
  TZR_VclMipThresholdDialog* form = dialog.Form();
  dialog.SetRange(-1024, 3071);
  form->EnableBox()->setChecked(true);
  EXPECT_TRUE(dialog.GetRecord()->enabled);
  EXPECT_TRUE(form->Edit()->isEnabled());
  struct Case {
    const char* typed;
    int16_t threshold;
  };
  const Case cases[] = {{"500", 500},           {"-5000", -1024}, {"40000", 3071}, {"99999999999", 3071},
                        {"not a number", 3071}, {" -200 ", -200}, {"", -200},      {"3071", 3071}};
  for (const Case& c : cases) {
    Type(form->Edit(), c.typed);
    EXPECT_EQ(dialog.GetRecord()->threshold, c.threshold) << c.typed;
    EXPECT_EQ(form->Slider()->value(), c.threshold) << c.typed;
    EXPECT_EQ(form->Edit()->text(), QString::number(c.threshold)) << c.typed;
  }
  // The slider writes the record and the edit too.
  form->Slider()->setValue(-300);
  EXPECT_EQ(dialog.GetRecord()->threshold, -300);
  EXPECT_EQ(form->Edit()->text(), "-300");
  // Each change is one message with parameter 0; OK closes the window and sends 1.
  main.messages.clear();
  QCoreApplication::processEvents();
  dialog.Show();
  form->OkButton()->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->isVisible());
  ASSERT_FALSE(main.messages.empty());
  EXPECT_EQ(main.messages.back(), 1);
}

TEST(BcMipThresholdDialog, TypedThresholdsOfAnySizeAreClampedNotWrapped) {
  struct Case {
    const char* text;
    int32_t minimum, maximum;
    std::optional<int32_t> expected;
  };
  const Case cases[] = {{"-5000", -1024, 3071, -1024}, {"40000", -1024, 3071, 3071},   {"65536", 0, 70000, 65536},
                        {"-1", 0, 0, 0},               {"1e3", -1024, 3071, std::nullopt}, {"12abc", 0, 100, std::nullopt}};
  for (const Case& c : cases)
    EXPECT_EQ(TZR_VclMipThresholdDialog::TypedThreshold(c.text, c.minimum, c.maximum), c.expected) << c.text;
}

namespace {
// Runs `action` on the modal dialog once it is shown, then Execute's answer.
bool ExecuteWith(ZR_BcRegionSettingsDialog& dialog, const std::function<void(TZR_VclRegionSettingsDialog*)>& action) {
  QTimer::singleShot(0, [&] { action(dialog.Form()); });
  return dialog.Execute();
}
}  // namespace

TEST(BcRegionSettingsDialog, SlidersHoldTheRecordsValuesWhateverTheVolumesRange) {
  QWidget owner;
  ZR_BcRegionSettingsDialog dialog(&owner);
  TZR_VclRegionSettingsDialog* form = dialog.Form();
  EXPECT_EQ(*dialog.GetRecord(), ZR_RegionSettingsRecord{});
  EXPECT_FALSE(dialog.WasAccepted());
  // Created, and for a volume of small range: the difference sliders still reach the defaults.
  struct Case {
    int32_t minimum, maximum, thresholdMaximum;
    int32_t maxima[3];
  };
  const Case cases[] = {{0, 0, 0, {1000, 700, 1000}},  // before any load: 0..500, 0..1000 widened
                        {0, 400, 400, {1000, 700, 400}},
                        {-1024, 3071, 4095, {4095, 4095, 3071}}};
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    if (k > 0) dialog.SetRanges(c.minimum, c.maximum, c.thresholdMaximum);
    for (int32_t i = 0; i < 3; ++i) EXPECT_GE(form->Slider(i)->maximum(), c.maxima[i]) << k << "/" << i;
    // OK without a change keeps the values.
    EXPECT_TRUE(ExecuteWith(dialog, [](TZR_VclRegionSettingsDialog* f) { f->OkButton()->click(); })) << k;
    EXPECT_EQ(*dialog.GetRecord(), ZR_RegionSettingsRecord{}) << k;
    EXPECT_TRUE(dialog.WasAccepted());
  }
  EXPECT_EQ(form->Slider(0)->maximum(), 4095);
  EXPECT_EQ(form->Slider(2)->minimum(), -1024);
}

TEST(BcRegionSettingsDialog, OkStoresTheSlidersCancelKeepsThemButNotTheInvertBox) {
  QWidget owner;
  ZR_BcRegionSettingsDialog dialog(&owner);
  dialog.SetRanges(-1024, 3071, 4095);
  // Moved, typed (beyond the end: the end is taken), then OK.
  EXPECT_TRUE(ExecuteWith(dialog, [](TZR_VclRegionSettingsDialog* f) {
    f->Slider(0)->setValue(1200);
    Type(f->Edit(1), "9000");
    Type(f->Edit(2), "-50");
    f->OkButton()->click();
  }));
  EXPECT_EQ(*dialog.GetRecord(), (ZR_RegionSettingsRecord{1200, 4095, -50, false}));
  EXPECT_EQ(dialog.Form()->Edit(1)->text(), "4095");

  // Cancel after moving: the sliders are forgotten, the check box had changed the record.
  EXPECT_FALSE(ExecuteWith(dialog, [](TZR_VclRegionSettingsDialog* f) {
    f->Slider(0)->setValue(10);
    f->InvertBox()->setChecked(true);
    f->CancelButton()->click();
  }));
  EXPECT_EQ(*dialog.GetRecord(), (ZR_RegionSettingsRecord{1200, 4095, -50, true}));
  EXPECT_FALSE(dialog.WasAccepted());

  // Defaults then Cancel: reported accepted, but Execute says no.
  EXPECT_FALSE(ExecuteWith(dialog, [](TZR_VclRegionSettingsDialog* f) {
    f->DefaultsButton()->click();
    f->CancelButton()->click();
  }));
  EXPECT_TRUE(dialog.WasAccepted());
  EXPECT_EQ(*dialog.GetRecord(), ZR_RegionSettingsRecord{});
}
