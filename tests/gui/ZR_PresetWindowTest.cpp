// The preset editor window in the running program: the factory presets change the 3D view as
// their files say, presets are saved (names checked, overwrites asked) and deleted in the
// user's folder, the chart's edges are grabbed and dragged, and the threshold and the
// subtraction range act on the chart side by side.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "gui/TEditor.h"
#include "gui/THistogramChart.h"
#include "gui/TSubtractDialog.h"
#include "gui/TVolumePreview.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_SaveDlg.h"
#include "manager/ZR_VisManager.h"
#include "presets/ZR_PresetEditor.h"
#include "render/RenderShared.h"
#include "tests/gui/ZR_AppTestFixture.h"
#include "tests/gui/ZR_GuiTestHelpers.h"
#include "tests/support/ZR_TestData.h"

namespace fs = std::filesystem;

namespace {
// A colour preset file as the test reads it: the four edges (data values) and five bands.
struct BandFile {
  int edges[4] = {};
  float bands[5][4] = {};
};

BandFile ReadBandFile(const fs::path& file) {
  std::ifstream in(file);
  BandFile f;
  int presetClass = 0, count = 0;
  in >> presetClass >> count;
  for (int& e : f.edges) in >> e;
  for (auto& band : f.bands)
    for (float& c : band) in >> c;
  return f;
}

// The lowest data value from which the preset makes tissue clearly visible: the lower edge
// of its first band with an opacity above 0.1.
int VisibleFrom(const BandFile& f) {
  for (int b = 1; b < 5; ++b)
    if (f.bands[b][3] > 0.1f) return f.edges[b - 1];
  return 100000;
}

// Pixels of a read-back picture that show something (any channel above the background).
std::vector<bool> Covered(const uint8_t* rgb, int count) {
  std::vector<bool> covered(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    covered[static_cast<size_t>(i)] = std::max({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}) > 40;
  return covered;
}
}  // namespace

class PresetWindow : public ZR_AppTestFixture {
 protected:
  // Starts the window with a study loaded (the whole range) and the editor shown.
  void StartWith(const fs::path& dir) {
    WhenDialogAppears<TVolumePreview>([](TVolumePreview* preview) { preview->LoadButton()->click(); });
    Start(FilesOf(dir.string()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Manager()->IsVolumeLoaded(); }, 120000));
    Settle();
    editor = window->findChild<TEditor*>("TEditor");
    ASSERT_NE(editor, nullptr);
    engine = window->Manager()->PresetEditor();
    ASSERT_NE(engine, nullptr);
  }
  void Show3dColour() {
    Find<QAbstractButton>("sbtn_3D")->click();
    Settle(500);
    Find<QAbstractButton>("Sbtn_CVR")->click();
    Settle(300);
    Find<QPushButton>("Btn_Presets")->click();
    Settle();
  }
  void Click(QListWidget* list, const QString& name) {
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    list->setCurrentItem(items.front());
    const QRect at = list->visualItemRect(items.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    Settle(100);
  }
  // Answers the name dialog with `name`.
  void SaveAs(const QString& name) {
    WhenDialogAppears<TZR_SaveDlg>([name](TZR_SaveDlg* dialog) {
      dialog->NameEdit()->setText(name);
      dialog->accept();
    });
    editor->SaveButton()->click();
    Settle(100);
  }
  std::vector<uint8_t> View() {
    window->Manager()->RenderFullQuality();
    int32_t w = 0, h = 0;
    auto pixels = window->Manager()->ReadPanel(ZR_Panel::View3D, &w, &h, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
    if (!pixels) return {};
    return {pixels.get(), pixels.get() + size_t(w) * h * 3};
  }

  TEditor* editor = nullptr;
  ZR_PresetEditor* engine = nullptr;
};

TEST_F(PresetWindow, EachFactoryColourPresetShowsWhatItsFileMakesVisible) {
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  StartWith(dir);
  Show3dColour();
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->windowTitle(), "Preset Editor");
  ASSERT_EQ(engine->WindowMode(), ZR_PresetEditor::kBandMode);
  // The list shows the factory colour presets of the CT class, by name.
  const fs::path factory = fs::path(engine->PresetDirectory());
  std::vector<QString> listed;
  for (int i = 0; i < editor->PresetList()->count(); ++i) listed.push_back(editor->PresetList()->item(i)->text());
  EXPECT_EQ(listed, (std::vector<QString>{"Bone", "Lung", "Skin", "Soft Tissue", "Vessels with Contrast"}));

  std::map<QString, std::vector<uint8_t>> views;
  const ZR_Lut& lut = RenderShared::Instance().GetLut();
  for (const QString& name : listed) {
    Click(editor->PresetList(), name);
    const BandFile file = ReadBandFile(factory / (name.toStdString() + ".prs"));
    // The table took the file's edges (as table indices) and its band colours.
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(engine->BandEdges()[i], lut.ValueToIndex(static_cast<float>(file.edges[i])), 1.0f)
          << name.toStdString() << " edge " << i;
    for (int b = 0; b < 5; ++b) EXPECT_NEAR(engine->BandColour(b)[3], file.bands[b][3], 1e-4) << name.toStdString();
    EXPECT_FALSE(editor->DeleteButton()->isEnabled());  // a factory preset cannot be deleted
    views[name] = View();
    ASSERT_FALSE(views[name].empty());
  }
  // Every preset gives its own picture.
  for (const QString& a : listed)
    for (const QString& b : listed)
      if (a < b) {
        EXPECT_NE(views[a], views[b]) << a.toStdString() << " and " << b.toStdString();
      }

  // A preset that makes tissue visible from a lower value shows at least everything one
  // from a higher value shows: the outer surfaces enclose the inner ones. Skin shows from
  // air/skin, Bone only from bone, so Skin covers more of the picture.
  const int count = static_cast<int>(views["Skin"].size() / 3);
  std::map<QString, std::vector<bool>> covered;
  for (const QString& name : {QString("Skin"), QString("Soft Tissue"), QString("Bone")})
    covered[name] = Covered(views[name].data(), count);
  const auto visibleFrom = [&](const QString& name) {
    return VisibleFrom(ReadBandFile(factory / (name.toStdString() + ".prs")));
  };
  const std::vector<std::pair<QString, QString>> enclosing = {
      {"Skin", "Bone"}, {"Skin", "Soft Tissue"}, {"Soft Tissue", "Bone"}};
  for (const auto& [outer, inner] : enclosing) {
    ASSERT_LT(visibleFrom(outer), visibleFrom(inner)) << "the files no longer order " << outer.toStdString();
    int innerOnly = 0, outerCount = 0, innerCount = 0;
    for (int i = 0; i < count; ++i) {
      innerOnly += covered[inner][static_cast<size_t>(i)] && !covered[outer][static_cast<size_t>(i)];
      outerCount += covered[outer][static_cast<size_t>(i)];
      innerCount += covered[inner][static_cast<size_t>(i)];
    }
    EXPECT_LT(innerOnly, count / 100) << inner.toStdString() << " shows where " << outer.toStdString() << " does not";
    EXPECT_GE(outerCount, innerCount) << outer.toStdString() << " / " << inner.toStdString();
  }
  EXPECT_GT(std::count(covered["Skin"].begin(), covered["Skin"].end(), true),
            std::count(covered["Bone"].begin(), covered["Bone"].end(), true) * 21 / 20);

  // Window presets in grey mode: the boxes and the table take the file's windows.
  Find<QAbstractButton>("Sbtn_GVR")->click();
  Settle(300);
  ASSERT_EQ(engine->WindowMode(), ZR_PresetEditor::kWindowMode);
  Click(editor->PresetList(), "Brain");
  EXPECT_EQ(engine->GreyWindow(), (ZR_Window{80, 40}));
  EXPECT_EQ(engine->OpacityWindow(), (ZR_Window{400, 100}));
  EXPECT_EQ(editor->NumberBox(ZR_PresetCtl::Edit_Width)->value(), 80);
  EXPECT_EQ(editor->NumberBox(ZR_PresetCtl::Edit_OpacityLevel)->value(), 100);
  // The grey table runs from black below L - W/2 to white above L + W/2.
  const float* grey = lut.GreyTable();
  const int below = static_cast<int>(lut.ValueToIndex(0.0f)) - 2;
  const int above = static_cast<int>(lut.ValueToIndex(80.0f)) + 2;
  EXPECT_FLOAT_EQ(grey[4 * below], 0.0f);
  EXPECT_FLOAT_EQ(grey[4 * above], 1.0f);
}

// Lit pixels of what the X server shows of the 3D view.
static int LitPixels(const QImage& shot) {
  int lit = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) lit += qGray(shot.pixel(x, y)) > 30;
  return lit;
}

// "3D" is answered at once: the 3D screen with an interactive frame, before any full-quality
// part; the full picture follows in parts drawn between the window's events, its progress
// shown, and an action meanwhile is answered at once and abandons the parts.
TEST_F(PresetWindow, The3dButtonShowsTheScreenAtOnceAndTheFullPictureFollowsInParts) {
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  StartWith(dir);
  ZR_VisManager& manager = *Engine();
  ASSERT_TRUE(manager.StepwiseRefinement());
  // Parts of a slice or two: the small window's frame would otherwise come in a few parts.
  manager.SetRefinementPartMs(1);
  const int64_t frames = manager.FramesDrawn();
  const int64_t parts = manager.RefinementPartsDrawn();
  const int64_t completed = manager.RefinementsCompleted();
  Find<QAbstractButton>("sbtn_3D")->click();
  // Nothing has been waited for: the press itself switched the screen.
  EXPECT_EQ(window->ScreenShown(), ZR_Screen::View3d);
  EXPECT_TRUE(window->Panel(ZR_Panel::View3D)->isVisible());
  EXPECT_FALSE(window->Panel(ZR_Panel::Mpr0)->isVisible());
  EXPECT_EQ(manager.FramesDrawn(), frames + 1);
  EXPECT_TRUE(manager.LastFrameInteractive());
  ASSERT_TRUE(manager.RefinementPending());
  EXPECT_EQ(manager.RefinementPartsDrawn(), parts);

  // A part or two, the progress shown; then the grey mode: answered with its interactive
  // frame at once, and the pending picture is abandoned for the new one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.RefinementPartsDrawn() >= parts + 2; }, 60000));
  ASSERT_TRUE(manager.RefinementPending()) << "the whole picture came in two parts";
  EXPECT_TRUE(window->RefineBar()->isVisible());
  EXPECT_EQ(window->RefineBar()->value(), manager.RefinementPercent());
  const int64_t framesBefore = manager.FramesDrawn();
  Find<QAbstractButton>("Sbtn_GVR")->click();
  const int64_t framesAfterClick = manager.FramesDrawn();
  EXPECT_GT(framesAfterClick, framesBefore);
  EXPECT_TRUE(manager.LastFrameInteractive());
  EXPECT_EQ(manager.RefinementPercent(), 0);
  EXPECT_GT(LitPixels(Shot("Pnl_MainImage")), 1000);

  ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.RefinementPending(); }, 240000));
  EXPECT_EQ(manager.RefinementsCompleted(), completed + 1);
  EXPECT_FALSE(manager.LastFrameInteractive());
  EXPECT_EQ(manager.FramesDrawn(), framesAfterClick + 1);
  Settle(100);
  EXPECT_FALSE(window->RefineBar()->isVisible());
}

// A single click on a preset loads it and the 3D view shows it straight away at interactive
// quality, the editor open beside it; after "Close" the view keeps its picture.
TEST_F(PresetWindow, OneClickOnAPresetShowsItInTheViewAtOnce) {
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  StartWith(dir);
  Show3dColour();
  ZR_VisManager& manager = *Engine();
  ASSERT_TRUE(editor->isVisible());
  QListWidget* list = editor->PresetList();
  const QList<QListWidgetItem*> bone = list->findItems("Bone", Qt::MatchExactly);
  ASSERT_EQ(bone.size(), 1);
  ASSERT_EQ(list->currentItem(), nullptr);
  const float edgeBefore = engine->BandEdges()[0];
  const int64_t frames = manager.FramesDrawn();
  // One click, as the user gives it: nothing selected before.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(bone.front()).center());
  EXPECT_EQ(list->currentItem(), bone.front());
  EXPECT_TRUE(bone.front()->isSelected());
  EXPECT_NE(engine->BandEdges()[0], edgeBefore);
  EXPECT_EQ(manager.FramesDrawn(), frames + 1);
  EXPECT_TRUE(manager.LastFrameInteractive());
  EXPECT_TRUE(manager.RefinementPending());
  QTest::qWait(100);
  EXPECT_GT(LitPixels(Shot("Pnl_MainImage")), 1000);

  editor->CloseButton()->click();
  QTest::qWait(200);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_GT(LitPixels(Shot("Pnl_MainImage")), 1000);
  Settle();
  EXPECT_FALSE(manager.RefinementPending());
}

TEST_F(PresetWindow, SavesChecksNamesAsksBeforeReplacingAndDeletes) {
  LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
  StartWith(dir);
  Find<QPushButton>("Btn_MprPresets")->click();
  Settle();
  ASSERT_TRUE(editor->isVisible());
  ASSERT_EQ(engine->WindowMode(), ZR_PresetEditor::kWindowMode);
  const fs::path user = engine->UserDirectory();
  const fs::path factoryBone = fs::path(engine->PresetDirectory()) / "Spine.prs";
  ASSERT_TRUE(fs::exists(factoryBone));
  const std::string factoryText = ZR_TestData::ReadText(factoryBone);
  const auto userFiles = [&] {
    std::vector<std::string> names;
    if (fs::exists(user))
      for (const auto& e : fs::directory_iterator(user)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };

  // Refused names: a message, no file anywhere.
  const std::vector<std::pair<QString, QString>> refused = {
      {"", "ERROR! You must type a preset name."},
      {"../WlPresets/Spine", "ERROR! A preset name cannot contain '/' or '\\', start with '.' or be longer than 200 characters."},
      {"a\\b", "ERROR! A preset name cannot contain '/' or '\\', start with '.' or be longer than 200 characters."},
      {".hidden", "ERROR! A preset name cannot contain '/' or '\\', start with '.' or be longer than 200 characters."}};
  for (const auto& [name, message] : refused) {
    messages.clear();
    SaveAs(name);
    EXPECT_EQ(messages, std::vector<QString>{message}) << name.toStdString();
  }
  EXPECT_TRUE(userFiles().empty());
  EXPECT_EQ(ZR_TestData::ReadText(factoryBone), factoryText);

  // A good name: the file in the user's folder, in the list.
  engine->HandleEditorEvent(ZR_PresetEvent::GreyWidth, {{300, 0, 0, 0}, ""});
  SaveAs("Mine");
  ASSERT_EQ(userFiles(), std::vector<std::string>{"Mine.prs"});
  const std::string first = ZR_TestData::ReadText(user / "Mine.prs");
  EXPECT_NE(first.find("\n300 "), std::string::npos) << first;
  ASSERT_EQ(editor->UserList()->count(), 1);
  EXPECT_EQ(editor->UserList()->item(0)->text(), "Mine");

  // The same name again: asked; "Cancel" keeps the file, "Continue" replaces it.
  engine->HandleEditorEvent(ZR_PresetEvent::GreyWidth, {{200, 0, 0, 0}, ""});
  questions.clear();
  Answer({false});
  SaveAs("Mine");
  EXPECT_EQ(questions, std::vector<QString>{"Replace the user preset \"Mine\" ?"});
  EXPECT_EQ(ZR_TestData::ReadText(user / "Mine.prs"), first);
  Answer({true});
  SaveAs("Mine");
  EXPECT_NE(ZR_TestData::ReadText(user / "Mine.prs").find("\n200 "), std::string::npos);
  EXPECT_EQ(questions.size(), 2u);

  // Delete without a selection deletes nothing; a selected user preset goes.
  editor->Delete();
  EXPECT_EQ(userFiles(), std::vector<std::string>{"Mine.prs"});
  Click(editor->UserList(), "Mine");
  EXPECT_TRUE(editor->DeleteButton()->isEnabled());
  EXPECT_EQ(engine->GreyWindow().nWidth, 200);
  editor->DeleteButton()->click();
  Settle(100);
  EXPECT_TRUE(userFiles().empty());
  EXPECT_EQ(editor->UserList()->count(), 0);
  EXPECT_FALSE(editor->DeleteButton()->isEnabled());

  // "Close" hides the window; the Presets button shows it again.
  editor->CloseButton()->click();
  Settle(100);
  EXPECT_FALSE(editor->isVisible());
  Find<QPushButton>("Btn_MprPresets")->click();
  Settle(100);
  EXPECT_TRUE(editor->isVisible());
}

TEST_F(PresetWindow, DraggingABandEdgeOnTheChartMovesItAndRecoloursTheTable) {
  LMX_REQUIRE_DATA(dir, "series/mr-brain-20");
  StartWith(dir);
  Show3dColour();
  ASSERT_EQ(engine->WindowMode(), ZR_PresetEditor::kBandMode);
  THistogramChart* chart = editor->Chart();
  chart->repaint();
  // The overlay the engine drew is the engine's own layout.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chart->EdgeX()[static_cast<size_t>(i)], engine->EdgePixels()[i]);
  // The chart spreads the data extent over its width, in fractions of a pixel.
  EXPECT_FLOAT_EQ(chart->PixelsPerBin(), 512.0f / engine->DataExtent());

  const int x = engine->EdgePixels()[1];
  const int y = chart->height() / 2;
  const std::vector<float> before(RenderShared::Instance().GetLut().ColourTable(),
                                  RenderShared::Instance().GetLut().ColourTable() + 4096 * 4);
  QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, QPoint(x + 3, y));
  EXPECT_EQ(editor->Grabbed(), (ZR_PresetChart::Hit{1, ZR_PresetChart::kEdge}));
  const int target = std::min(x + 40, engine->EdgePixels()[2] - 5);
  for (int to : {x + 10, target}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(to, y), chart->mapToGlobal(QPointF(to, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
  }
  // Outside the chart nothing is sent.
  QMouseEvent outside(QEvent::MouseMove, QPointF(chart->width() + 20, y),
                      chart->mapToGlobal(QPointF(chart->width() + 20, y)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
  QApplication::sendEvent(chart, &outside);
  QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, QPoint(target, y));
  Settle(200);
  EXPECT_EQ(engine->EdgePixels()[1], target);
  EXPECT_EQ(editor->Grabbed().nKind, ZR_PresetChart::kNone);
  const float* after = RenderShared::Instance().GetLut().ColourTable();
  EXPECT_NE(std::memcmp(before.data(), after, before.size() * sizeof(float)), 0);
  // The edge box shows the edge's new value.
  EXPECT_EQ(static_cast<int>(editor->NumberBox(ZR_PresetCtl::EditBandPos0 + 1)->value()),
            RenderShared::Instance().GetLut().RoundedValue(engine->BandEdges()[1]));

  // A press away from every edge and point grabs nothing, and a drag then changes nothing.
  QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(editor->Grabbed(), ZR_PresetChart::Hit{});
  QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));

  // A typed opacity out of range is put back and sends nothing.
  TZR_NumberEdit* opacity = editor->NumberBox(ZR_PresetCtl::EditOpacity0 + 2);
  const double kept = opacity->value();
  opacity->setFocus();
  opacity->selectAll();
  QTest::keyClicks(opacity, "150");
  QTest::keyClick(opacity, Qt::Key_Return);
  Settle(50);
  EXPECT_EQ(opacity->value(), kept);
  EXPECT_NEAR(engine->BandColour(1)[3] * 100.0f, static_cast<float>(kept), 1.0f);
}

TEST_F(PresetWindow, ThresholdAndSubtractionActOnTheChartTogetherAndDefaultClearsTheThreshold) {
  LMX_REQUIRE_DATA(dir, "series/ct-head-108");
  StartWith(dir);
  Find<QPushButton>("Btn_MprPresets")->click();
  Settle();
  ASSERT_EQ(engine->WindowMode(), ZR_PresetEditor::kWindowMode);
  THistogramChart* chart = editor->Chart();
  auto* threshold = Find<QCheckBox>("ChBox_threshold");

  // Threshold on: width 0 and its box disabled.
  const int32_t width = engine->GreyWindow().nWidth;
  threshold->click();
  Settle(100);
  EXPECT_TRUE(engine->IsThresholdOn());
  EXPECT_EQ(engine->GreyWindow().nWidth, 0);
  EXPECT_FALSE(editor->NumberBox(ZR_PresetCtl::Edit_Width)->isEnabled());

  // Subtraction: a typed range is taken (its widest range is the whole table).
  WhenDialogAppears<TSubtractDialog>([](TSubtractDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Subtract");
    dialog->EnableBox()->click();
    dialog->EndEdit()->setValue(300);
    emit dialog->EndEdit()->editingFinished();
    dialog->StartEdit()->setValue(100);
    emit dialog->StartEdit()->editingFinished();
    dialog->accept();
  });
  editor->SubtractionItem()->trigger();
  Settle(100);
  EXPECT_TRUE(editor->SubtractionItem()->isChecked());
  EXPECT_EQ(editor->Subtraction().Start(), 100);
  EXPECT_EQ(editor->Subtraction().End(), 300);
  const auto binColour = [&](int bin) {
    chart->repaint();
    return chart->BinColour(bin);
  };
  // Bins inside the range are black, those outside keep the table's colour.
  const uint8_t* bins = engine->BinColours();
  EXPECT_EQ(binColour(200), QColor(Qt::black));
  EXPECT_EQ(binColour(1000), QColor(bins[3000], bins[3001], bins[3002]));
  // What the chart paints: each non-empty bin's bar at its place, black inside the range, in
  // the table's colour outside it.
  const QImage painted = chart->grab().toImage();
  const float ppb = chart->PixelsPerBin();
  int checkedInside = 0, checkedOutside = 0;
  for (int bin = 0; bin < chart->Extent(); bin += 7) {
    const int x0 = static_cast<int>(bin * ppb), x1 = static_cast<int>((bin + 1) * ppb);
    // Only bars of a column of their own, clear of the overlay's lines.
    if (x1 - x0 < 1 || chart->Bins()[static_cast<size_t>(bin)] <= 0 || x0 < 3 || x0 > chart->width() - 3) continue;
    const QColor expected = bin >= 100 && bin <= 300 ? QColor(Qt::black)
                                                     : QColor(bins[3 * bin], bins[3 * bin + 1], bins[3 * bin + 2]);
    EXPECT_EQ(painted.pixelColor(x0, chart->height() - 2), expected) << "bin " << bin;
    (bin >= 100 && bin <= 300 ? checkedInside : checkedOutside)++;
  }
  EXPECT_GT(checkedInside, 0);
  EXPECT_GT(checkedOutside, 10);
  // Switching the threshold off recolours the chart; the range stays black.
  threshold->click();
  Settle(100);
  EXPECT_EQ(engine->GreyWindow().nWidth, width);
  EXPECT_EQ(binColour(200), QColor(Qt::black));

  // "Default" unchecks Threshold and clears the engine's threshold state too.
  threshold->click();
  Settle(100);
  ASSERT_TRUE(engine->IsThresholdOn());
  editor->DefaultButton()->click();
  Settle(100);
  EXPECT_FALSE(threshold->isChecked());
  EXPECT_FALSE(engine->IsThresholdOn());
  EXPECT_TRUE(editor->NumberBox(ZR_PresetCtl::Edit_Width)->isEnabled());
  EXPECT_GT(engine->GreyWindow().nWidth, 0);
  // A drag of the window now changes the width again.
  const int32_t reset = engine->GreyWindow().nWidth;
  engine->DragWindow(-10, 0);
  EXPECT_EQ(engine->GreyWindow().nWidth, reset - 10);

  // Subtraction off: the range shows its colours again.
  WhenDialogAppears<TSubtractDialog>([](TSubtractDialog* dialog) {
    dialog->EnableBox()->click();
    dialog->accept();
  });
  editor->SubtractionItem()->trigger();
  Settle(100);
  EXPECT_FALSE(editor->SubtractionItem()->isChecked());
  EXPECT_EQ(binColour(200), QColor(bins[600], bins[601], bins[602]));
}
