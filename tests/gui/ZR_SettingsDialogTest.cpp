// The "Options" dialog in the running program: the changed list the manager applies, Cancel,
// Defaults, the quality and compressor lists, the keyboard toggles reaching the dialog, and
// the settings file replaced as a whole.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>

#include "gui/TVolumePreview.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_VclSettingsDialog.h"
#include "gui/ZR_BcSettings.h"
#include "manager/ZR_VisManager.h"
#include "output/ZR_AviCompressors.h"
#include "output/ZR_WinMovie.h"
#include "settings/ZR_SettingsItems.h"
#include "settings/ZR_Vis3DSettings.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

class SettingsDialog : public ZR_AppTestFixture {
 protected:
  void SetUp() override {
    ZR_AppTestFixture::SetUp();
    LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
    WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
    Start(FilesOf(dir.string()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 120000));
    Settle();
    service = window->SettingsService();
    dialog = service->Dialog();
    ASSERT_NE(dialog, nullptr);
    model = &service->Model();
  }
  // Opens the dialog from the menu and lets `act` work in it (which must close it).
  void Open(std::function<void(TZR_VclSettingsDialog*)> act) {
    WhenDialogAppears<TZR_VclSettingsDialog>(std::move(act));
    Find<QAction>("Mi_Settings")->trigger();
    Settle(50);
  }
  std::vector<int32_t> Changed() {
    int32_t count = 0;
    const int32_t* items = service->GetChangedItems(count);
    return items ? std::vector<int32_t>(items, items + count) : std::vector<int32_t>{};
  }
  const ZR_Avi& Movie() { return dynamic_cast<ZR_WinMovie*>(Engine()->Movie())->Avi(); }

  ZR_BcSettings* service = nullptr;
  TZR_VclSettingsDialog* dialog = nullptr;
  ZR_Vis3DSettings* model = nullptr;
};

TEST_F(SettingsDialog, ApplyReportsExactlyTheChangedItemsAndTheManagerAppliesThem) {
  EXPECT_EQ(dialog->windowTitle(), "Options");
  // Open and close without a change: nothing sent, nothing marked.
  Open([](TZR_VclSettingsDialog* d) { d->findChild<QPushButton*>("Btn_Apply")->click(); });
  EXPECT_TRUE(Changed().empty());
  EXPECT_FALSE(service->IsChanged());

  // The cut plane's colour and the quality slider: items 6 and 19.
  dialog->askColour = [](QColor* c) {
    *c = QColor(255, 0, 0);
    return true;
  };
  Open([](TZR_VclSettingsDialog* d) {
    d->findChild<QPushButton*>("Shape_ColorSelect")->click();
    EXPECT_EQ(d->findChild<QSlider*>("RxSlider_Percentage")->value(), 10);  // quality 100
    d->findChild<QSlider*>("RxSlider_Percentage")->setValue(7);
    d->findChild<QPushButton*>("Btn_Apply")->click();
  });
  EXPECT_EQ(Changed(), (std::vector<int32_t>{6, 19}));
  EXPECT_TRUE(service->IsChanged());
  EXPECT_EQ(model->CutPlane().red, 1.0f);
  EXPECT_EQ(model->CutPlane().green, 0.0f);
  // Quality in percent: the slider's 7 is 70 %, and the movie writer has it.
  EXPECT_EQ(model->Avi().quality, 70);
  EXPECT_EQ(Movie().Quality(), 70);

  // Moving several controls and cancelling restores the model; nothing is sent.
  const ZR_Vis3DSettings before = *model;
  Open([](TZR_VclSettingsDialog* d) {
    d->findChild<QSlider*>("tb_Brightness")->setValue(9);
    d->findChild<QSlider*>("RxSlider_FrameRate")->setValue(25);
    d->findChild<QCheckBox*>("CB_BoundingBox")->click();
    d->findChild<QPushButton*>("Btn_Cancel")->click();
  });
  EXPECT_TRUE(model->SameValues(before));
  EXPECT_TRUE(Changed().empty());
  EXPECT_EQ(dialog->findChild<QSlider*>("RxSlider_FrameRate")->value(), before.Avi().frameRate);
  EXPECT_TRUE(dialog->findChild<QCheckBox*>("CB_BoundingBox")->isChecked());
}

TEST_F(SettingsDialog, DefaultsApplyItemsZeroToTwentyAndTheRendererAndAreOfferedForSaving) {
  model->Renderer().finalQuality = 4;
  model->Avi().frameRate = 20;
  model->Performance().disableSubset = true;
  ASSERT_FALSE(service->IsChanged());
  std::vector<int32_t> applied;
  Open([&](TZR_VclSettingsDialog* d) {
    d->findChild<QPushButton*>("Btn_DefaultStgs")->click();
    applied = Changed();
    d->findChild<QPushButton*>("Btn_Apply")->click();
  });
  std::vector<int32_t> all;
  for (int32_t i = 0; i <= 20; ++i) all.push_back(i);
  all.push_back(23);  // the 3D renderer, back to automatic
  EXPECT_EQ(applied, all);
  // The defaults are a change: the closing question offers them for saving.
  EXPECT_TRUE(service->IsChanged());
  EXPECT_EQ(model->Renderer().finalQuality, 2);
  EXPECT_EQ(model->Avi().frameRate, 5);
  EXPECT_EQ(dialog->findChild<QSlider*>("tb_FinalQuality")->value(), 2);
  // The disable options keep their values, as their boxes do.
  EXPECT_TRUE(model->Performance().disableSubset);
  EXPECT_EQ(Movie().FrameRate(), 5);
}

TEST_F(SettingsDialog, CompressorListNamesUsableEncodersAndStoresTheirCodes) {
  const std::vector<ZR_AviCompressors::Entry>& list = ZR_AviCompressors::List();
  ASSERT_FALSE(list.empty());
  size_t pick = 0;
  while (pick + 1 < list.size() && list[pick].nCode == AviSettings{}.compressor) ++pick;
  Open([&](TZR_VclSettingsDialog* d) {
    auto* box = d->findChild<QComboBox*>("Cbox_Compression");
    d->findChild<QTabWidget*>("Pc_Options")->setCurrentIndex(3);
    EXPECT_TRUE(box->isVisibleTo(d));
    EXPECT_TRUE(box->isEnabled());
    ASSERT_EQ(box->count(), static_cast<int>(list.size()) + 1);
    EXPECT_EQ(box->itemText(0), "Default");
    EXPECT_EQ(box->currentIndex(), 0);  // the default code is Cinepak
    for (size_t k = 0; k < list.size(); ++k)
      EXPECT_EQ(box->itemText(static_cast<int>(k) + 1).toStdString(), list[k].sName);
    box->setCurrentIndex(static_cast<int>(pick) + 1);
    d->findChild<QPushButton*>("Btn_Apply")->click();
  });
  EXPECT_EQ(model->Avi().compressor, list[pick].nCode);
  EXPECT_EQ(Movie().Compressor(), list[pick].nCode);
  EXPECT_EQ(Changed(), std::vector<int32_t>{18});
  Open([](TZR_VclSettingsDialog* d) {
    auto* box = d->findChild<QComboBox*>("Cbox_Compression");
    box->setCurrentIndex(0);
    d->findChild<QPushButton*>("Btn_Apply")->click();
  });
  EXPECT_EQ(model->Avi().compressor, AviSettings{}.compressor);
}

// Every slab width the dialog takes is still there at the next start: the largest one typed,
// applied and saved is read back from the file.
TEST_F(SettingsDialog, TheLargestSlabWidthTheDialogTakesSurvivesTheNextStart) {
  double largest = 0;
  Open([&](TZR_VclSettingsDialog* d) {
    d->findChild<QTabWidget*>("Pc_Options")->setCurrentIndex(1);
    if (!d->findChild<QCheckBox*>("chbox_Slab")->isChecked()) d->findChild<QCheckBox*>("chbox_Slab")->click();
    auto* width = d->findChild<TZR_NumberEdit*>("Edit_SlabWidth");
    largest = width->maximum();
    // The width is taken when the field is left; focus is not dependable on a loaded test
    // display, so the value is set and the field's end of editing announced directly.
    width->setValue(largest);
    emit width->editingFinished();
    d->findChild<QPushButton*>("Btn_Apply")->click();
  });
  ASSERT_EQ(model->CutPlane().slabWidth, static_cast<float>(largest));
  ASSERT_TRUE(service->Save());
  const ZR_Vis3DSettings next(model->Path());
  EXPECT_EQ(next.CutPlane().slabWidth, static_cast<float>(largest));
}

// "No compression" (code 0, which the file keeps) is shown as the list's uncompressed entry,
// not as an empty list, both in a dialog made from the file at start and in the one open now;
// choosing that entry stores 0 again.
TEST_F(SettingsDialog, CompressorCodeZeroIsShownAndChosenAsUncompressed) {
  model->Avi().compressor = 0;
  ASSERT_TRUE(service->Save());
  ZR_BcSettings next(model->Path());
  ASSERT_EQ(next.Model().Avi().compressor, 0u);
  next.AttachWindow(window.get());
  const auto* atStart = next.Dialog()->findChild<QComboBox*>("Cbox_Compression");
  ASSERT_GE(atStart->currentIndex(), 0);
  EXPECT_EQ(ZR_SettingsItems::CompressorOfItem(next.Dialog()->CompressorCodes(), atStart->currentIndex()), 0u);

  service->RefreshItem(18);
  QString shown;
  Open([&](TZR_VclSettingsDialog* d) {
    auto* box = d->findChild<QComboBox*>("Cbox_Compression");
    shown = box->currentText();
    EXPECT_GE(box->currentIndex(), 0);
    box->setCurrentIndex(0);
    box->setCurrentIndex(box->findText(shown));
    d->findChild<QPushButton*>("Btn_Apply")->click();
  });
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown, atStart->currentText());
  EXPECT_EQ(model->Avi().compressor, 0u);
}

TEST_F(SettingsDialog, KeyboardTogglesReachTheDialogAndDisableOptionsStayOff) {
  // Ctrl+B in the 3D screen and Ctrl+I: the model, the dialog's boxes and the changed flag.
  Find<QAbstractButton>("sbtn_3D")->click();
  Settle(300);
  const bool box = model->Display().showBoundingBox;
  const bool details = model->Display().showStudyDetails;
  window->Manager()->KeyDown('B', true, false, false);
  window->Manager()->KeyDown('I', true, false, false);
  EXPECT_EQ(model->Display().showBoundingBox, !box);
  EXPECT_EQ(model->Display().showStudyDetails, !details);
  EXPECT_EQ(dialog->findChild<QCheckBox*>("CB_BoundingBox")->isChecked(), !box);
  EXPECT_EQ(dialog->findChild<QCheckBox*>("CB_StudyDetails")->isChecked(), !details);
  EXPECT_TRUE(service->IsChanged());

  // "Disable Subset" applied: its box can no longer be changed, the subset button is off.
  Open([](TZR_VclSettingsDialog* d) {
    d->findChild<QCheckBox*>("chk_Subset")->click();
    d->findChild<QPushButton*>("Btn_Apply")->click();
  });
  EXPECT_EQ(Changed(), std::vector<int32_t>{22});
  EXPECT_TRUE(model->Performance().disableSubset);
  EXPECT_FALSE(dialog->findChild<QCheckBox*>("chk_Subset")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("Btn_Subset")->isEnabled());
}

TEST_F(SettingsDialog, SavingReplacesTheFileAsAWhole) {
  const std::string path = model->Path();
  ASSERT_TRUE(service->Save());
  const std::string previous = ZR_TestData::ReadText(path);
  // A second name for the file as it is: a file rewritten in place would change under it.
  const std::string link = path + ".before";
  fs::remove(link);
  fs::create_hard_link(path, link);
  model->Avi().frameRate = 12;
  ASSERT_TRUE(service->Save());
  EXPECT_EQ(ZR_TestData::ReadText(link), previous);
  ZR_Vis3DSettings read(path);
  EXPECT_EQ(read.Avi().frameRate, 12);
  struct stat a {}, b {};
  ASSERT_EQ(stat(path.c_str(), &a), 0);
  ASSERT_EQ(stat(link.c_str(), &b), 0);
  EXPECT_NE(a.st_ino, b.st_ino);
  // Nothing else is left beside it.
  int others = 0;
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
    others += e.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(others, 0);
  fs::remove(link);
}
