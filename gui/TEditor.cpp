/*
 * A non-modal, always-on-top preset editor window that turns the user's edits into events for the
 * engine in m_pEngine, and sends none without one. BuildControls lays out a histogram chart, a
 * window-mode panel (threshold, width/level and opacity width/level boxes), a hidden band-mode
 * panel (five opacity boxes, five colour circles, four band-position boxes) and two lists of the
 * .prs files in the preset and user folders. A number box reports a value only when it is left and
 * the user changed it: m_nEngineSets marks values set by code, m_aTyped marks user edits, and
 * m_aAccepted holds the last value taken. Chart presses, moves and releases act only in band mode.
 * The optional hooks (showMessage, askYesNo, askColour, onClosed, helpRequested) are each tested
 * before use.
 */
#include "gui/TEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "gui/THistogramChart.h"
#include "gui/TSubtractDialog.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_SaveDlg.h"
#include "gui/ZR_WindowPlace.h"
#include "presets/ZR_PresetEditor.h"
#include "presets/ZR_PresetName.h"

namespace fs = std::filesystem;
using namespace ZR_PresetCtl;

namespace {
// The "*.prs" files of a folder by name, without the extension.
std::vector<std::string> PresetNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // Errors go into `error` instead of throwing: a missing or unreadable folder gives an empty
  // list, and iteration stops at the first failure.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    // Only regular files count, so a folder named "x.prs" is not listed; the stem drops the
    // extension.
    if (path.extension() == ".prs" && it->is_regular_file(error)) names.push_back(path.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Fill(QListWidget* list, const std::string& folder) {
  // The list emits no signals while it is rebuilt; the blocker lifts when it leaves scope.
  const QSignalBlocker quiet(list);
  list->clear();
  for (const std::string& name : PresetNames(folder)) list->addItem(QString::fromStdString(name));
  // Afterwards nothing is selected or current, so LoadEntry and Delete find no item until the user
  // clicks one.
  list->clearSelection();
  list->setCurrentRow(-1);
}

QString CircleStyle(const QColor& colour) {
  // A 20x20 button with a 10-pixel border radius comes out as a circle filled with the colour's
  // "#rrggbb" name.
  return QString("QPushButton { background-color: %1; border: 1px solid black; border-radius: 10px; }")
      .arg(colour.name());
}
}  // namespace

TEditor::TEditor(QWidget* owner) : QDialog(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("TEditor");
  setWindowTitle("Preset Editor");
  ZR_WindowPlace::Keep(this);
  setModal(false);
  // Accepted values start at zero, so BoxFinished sends nothing for a box left at zero.
  m_aAccepted.fill(0);
  BuildControls();
}

TEditor::~TEditor() {
  // The children go after this class: a box losing the focus then must not reach it.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
  // The chart's callbacks capture this; cleared so that none of them reaches the editor while the
  // children are destroyed.
  m_pChart->onRepaint = nullptr;
  m_pChart->onPress = nullptr;
  m_pChart->onMove = nullptr;
  m_pChart->onRelease = nullptr;
}

void TEditor::BuildControls() {
  auto* top = new QVBoxLayout(this);
  auto* menus = new QMenuBar(this);
  QMenu* tools = menus->addMenu("Tools");
  tools->setObjectName("Mi_Tools");
  m_pSubtractionItem = tools->addAction("Subtraction");
  m_pSubtractionItem->setObjectName("Mi_Subtraction");
  m_pSubtractionItem->setCheckable(true);
  // Triggering toggles the check mark, but OpenSubtraction sets it afterwards from whether the
  // subtraction is on.
  connect(m_pSubtractionItem, &QAction::triggered, this, [this] { OpenSubtraction(); });
  top->setMenuBar(menus);

  auto* body = new QHBoxLayout;
  top->addLayout(body);
  auto* left = new QVBoxLayout;
  body->addLayout(left);
  m_pChart = new THistogramChart(this);
  // The chart reads the subtraction settings that the editor owns and that TSubtractDialog edits.
  m_pChart->SetSubtraction(&m_oSubtraction);
  m_pChart->onRepaint = [this] { Send(ZR_PresetEvent::ChartPainted); };
  m_pChart->onPress = [this](int x, int y) { ChartPress(x, y); };
  m_pChart->onMove = [this](int x, int y, bool down) { ChartMove(x, y, down); };
  m_pChart->onRelease = [this] { ChartRelease(); };
  left->addWidget(m_pChart);

  const auto box = [this](int32_t control, const char* name, QWidget* parent) {
    auto* edit = new TZR_NumberEdit(0, parent);
    edit->setObjectName(name);
    // With keyboard tracking off, a value change is reported when the box is left or stepped, not
    // on each keystroke.
    edit->setKeyboardTracking(false);
    edit->setRange(-100000, 100000);
    m_apBoxes[static_cast<size_t>(control)] = edit;
    // Typing, the arrows or the wheel: the user's own value, sent when the box is left.
    connect(edit, &TZR_NumberEdit::valueChanged, this, [this, control] {
      // Values the editor sets itself, inside an m_nEngineSets bracket, are not taken as the
      // user's.
      if (m_nEngineSets == 0) m_aTyped[static_cast<size_t>(control)] = true;
    });
    // The raw text is kept so BoxFinished can tell a number beyond the limits from the clamped
    // value the box shows.
    if (QLineEdit* line = edit->findChild<QLineEdit*>())
      connect(line, &QLineEdit::textEdited, this, [this, control](const QString& text) {
        m_aTyped[static_cast<size_t>(control)] = true;
        m_aTypedText[static_cast<size_t>(control)] = text;
      });
    connect(edit, &TZR_NumberEdit::editingFinished, this, [this, control] { BoxFinished(control); });
    return edit;
  };

  // Window mode.
  m_pWindowPanel = new QWidget(this);
  m_pWindowPanel->setObjectName("Panel_WlControls");
  auto* windowRow = new QHBoxLayout(m_pWindowPanel);
  m_pThreshold = new QCheckBox("Threshold", m_pWindowPanel);
  m_pThreshold->setObjectName("ChBox_threshold");
  // clicked comes from the user's click, not from setChecked, so a state set by code sends
  // nothing; the event carries 1 for on, 0 for off.
  connect(m_pThreshold, &QCheckBox::clicked, this, [this](bool on) { Send(ZR_PresetEvent::Threshold, on ? 1 : 0); });
  windowRow->addWidget(m_pThreshold);
  const auto windowGroup = [&](const char* title, int32_t width, const char* widthName, int32_t level,
                               const char* levelName) {
    auto* group = new QGroupBox(title, m_pWindowPanel);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Width", group), 0, 0);
    grid->addWidget(box(width, widthName, group), 0, 1);
    grid->addWidget(new QLabel("Level", group), 1, 0);
    grid->addWidget(box(level, levelName, group), 1, 1);
    windowRow->addWidget(group);
  };
  // The window box ids are used here as indices into m_apBoxes and in BoxFinished as the event
  // kinds themselves.
  windowGroup("W/L", Edit_Width, "Edit_Width", Edit_Level, "Edit_Level");
  windowGroup("Opacity", Edit_OpacityWidth, "Edit_OpacityWidth", Edit_OpacityLevel, "Edit_OpacityLevel");
  left->addWidget(m_pWindowPanel);

  // Band mode.
  m_pBandPanel = new QWidget(this);
  m_pBandPanel->setObjectName("Panel_LutControls");
  auto* bandColumn = new QVBoxLayout(m_pBandPanel);
  auto* opacity = new QGroupBox("Opacity", m_pBandPanel);
  auto* opacityRow = new QHBoxLayout(opacity);
  for (int32_t k = 0; k < 5; ++k) {
    const std::string name = "EditOpacity" + std::to_string(k);
    // The five opacity ids follow EditOpacity0; BoxFinished turns each back into its index 0..4.
    TZR_NumberEdit* edit = box(EditOpacity0 + k, name.c_str(), opacity);
    edit->setRange(0, 100);
    opacityRow->addWidget(edit);
  }
  // The origin's opacity is fixed.
  m_apBoxes[EditOpacity0]->setReadOnly(true);
  bandColumn->addWidget(opacity);
  auto* bands = new QGroupBox("Band Positions", m_pBandPanel);
  auto* bandRow = new QHBoxLayout(bands);
  // Circles and position boxes alternate (circle, position, circle, ..., circle), so each of the
  // four positions sits between two of the five bands.
  for (int32_t b = 0; b < 5; ++b) {
    auto* circle = new QPushButton(bands);
    circle->setObjectName(QString("Shape%1").arg(b + 1));
    circle->setFixedSize(20, 20);
    // Not auto-default, so Return never presses a circle.
    circle->setAutoDefault(false);
    circle->setStyleSheet(CircleStyle(Qt::black));
    connect(circle, &QPushButton::clicked, this, [this, b] { PickColour(b); });
    m_apCircles[static_cast<size_t>(b)] = circle;
    bandRow->addWidget(circle);
    if (b < 4) {
      const std::string name = "EditBandPos" + std::to_string(b);
      bandRow->addWidget(box(EditBandPos0 + b, name.c_str(), bands));
    }
  }
  bandColumn->addWidget(bands);
  left->addWidget(m_pBandPanel);
  m_pBandPanel->hide();
  left->addStretch();

  // The lists and the buttons.
  auto* right = new QVBoxLayout;
  body->addLayout(right);
  m_pPresetLabel = new QLabel("Preset", this);
  m_pPresetLabel->setObjectName("Lbl_Presets");
  right->addWidget(m_pPresetLabel);
  m_pPresetList = new QListWidget(this);
  m_pPresetList->setObjectName("Flb_Presets");
  right->addWidget(m_pPresetList);
  right->addWidget(new QLabel("User-Defined", this));
  m_pUserList = new QListWidget(this);
  m_pUserList->setObjectName("Flb_UserDefined");
  right->addWidget(m_pUserList);
  // itemClicked follows a user click only, so refilling a list loads nothing.
  connect(m_pPresetList, &QListWidget::itemClicked, this, [this] { LoadEntry(false); });
  connect(m_pUserList, &QListWidget::itemClicked, this, [this] { LoadEntry(true); });
  const auto button = [this, right](const char* name, const char* text, const char* hint) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setToolTip(hint);
    // No button becomes the default for Return; keyPressEvent also swallows Return and Enter.
    b->setAutoDefault(false);
    right->addWidget(b);
    return b;
  };
  m_pDefault = button("Btn_Default", "Default", "Compute LUT From Data Range");
  m_pSave = button("Btn_Save", "&Save", "Save current Preset to User-Defined list");
  m_pDelete = button("Btn_Delete", "Delete", "Delete selected Preset from User-Defined list");
  m_pClose = button("Btn_Close", "&Close", "");
  // Delete starts disabled; Default and Delete disable it again.
  m_pDelete->setEnabled(false);
  connect(m_pDefault, &QPushButton::clicked, this, [this] { Default(); });
  connect(m_pSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] { Delete(); });
  connect(m_pClose, &QPushButton::clicked, this, [this] { CloseWindow(); });
}

// Maps control ids to widgets for outside code; any other id goes to NumberBox, which yields null
// outside 0..kControlCount-1.
QWidget* TEditor::Control(int32_t control) const {
  switch (control) {
    case Panel_WlControls: return m_pWindowPanel;
    case Panel_LutControls: return m_pBandPanel;
    case Btn_Delete: return m_pDelete;
    case ChBox_threshold: return m_pThreshold;
    default: return NumberBox(control);
  }
}

TZR_NumberEdit* TEditor::NumberBox(int32_t control) const {
  if (control < 0 || control >= kControlCount) return nullptr;
  return m_apBoxes[static_cast<size_t>(control)];
}

void TEditor::EndEngineSet(int32_t control) {
  // Clamped at zero so an unmatched call cannot drive the count negative.
  m_nEngineSets = std::max(0, m_nEngineSets - 1);
  if (TZR_NumberEdit* edit = NumberBox(control)) {
    // The value just set becomes the accepted one and the typed mark is dropped, so leaving the
    // box unchanged sends nothing back to the engine.
    m_aAccepted[static_cast<size_t>(control)] = static_cast<int32_t>(edit->value());
    m_aTyped[static_cast<size_t>(control)] = false;
  }
}

void TEditor::Send(int32_t kind, int32_t a, int32_t b) {
  // Without an engine the event is dropped; a and b fill the first two values.
  if (!m_pEngine) return;
  ZR_PresetEventData data;
  data.nValues[0] = a;
  data.nValues[1] = b;
  m_pEngine->HandleEditorEvent(kind, data);
}

// The mode decides whether the chart handlers act (band mode only); the lists are refilled, which
// also clears their selection.
void TEditor::ShowMode(int32_t windowMode) {
  m_nMode = windowMode;
  m_pPresetLabel->setText("Presets");
  Refresh();
}

void TEditor::SetListDirectories(const std::string& presetDir, const std::string& userDir) {
  m_sPresetDir = presetDir;
  m_sUserDir = userDir;
  Refresh();
}

// Refilling both lists is what clears their selection.
void TEditor::ClearListSelection() { Refresh(); }

void TEditor::Refresh() {
  Fill(m_pPresetList, m_sPresetDir);
  Fill(m_pUserList, m_sUserDir);
}

void TEditor::SetBandColours(const uint8_t colours[5][4]) {
  // Only the first three bytes of each colour (red, green, blue) are used.
  for (int32_t b = 0; b < 5; ++b)
    m_apCircles[static_cast<size_t>(b)]->setStyleSheet(
        CircleStyle(QColor(colours[b][0], colours[b][1], colours[b][2])));
}

void TEditor::LoadEntry(bool fromUserList) {
  QListWidget* list = fromUserList ? m_pUserList : m_pPresetList;
  QListWidget* other = fromUserList ? m_pPresetList : m_pUserList;
  // Only one list shows a chosen entry at a time.
  other->clearSelection();
  other->setCurrentRow(-1);
  const QListWidgetItem* item = list->currentItem();
  if (!item || !m_pEngine) return;
  // LoadPreset's result is ignored here.
  const std::string folder = fromUserList ? m_sUserDir : m_sPresetDir;
  (void)m_pEngine->LoadPreset(ZR_PresetName::FileIn(folder, item->text().toStdString()), fromUserList);
  // The engine enables Delete for the user list only.
}

void TEditor::Default() {
  for (QListWidget* list : {m_pPresetList, m_pUserList}) {
    list->clearSelection();
    list->setCurrentRow(-1);
  }
  // Nothing is selected after the reset, so there is nothing to delete.
  m_pDelete->setEnabled(false);
  if (m_pEngine) m_pEngine->ResetToDefault();
}

void TEditor::Save() {
  if (!m_pEngine) return;
  std::string name;
  {
    // The dialog is destroyed before any message box appears.
    TZR_SaveDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    name = dialog.Name().toStdString();
  }
  // A non-empty problem text refuses the name and is shown as the message.
  const std::string problem = ZR_PresetName::Problem(name);
  if (!problem.empty()) {
    if (showMessage) showMessage(problem);
    return;
  }
  const std::string path = ZR_PresetName::FileIn(m_sUserDir, name);
  std::error_code error;
  // An existing file is replaced only when askYesNo exists and answers yes; without that hook an
  // existing name is never overwritten.
  if (fs::exists(path, error) && !(askYesNo && askYesNo("Replace the user preset \"" + name + "\" ?"))) return;
  if (!m_pEngine->SavePreset(path) && showMessage) showMessage("ERROR! The preset could not be saved as " + path);
  // Refilled even after a failed save, so the list shows what the folder holds.
  Refresh();
}

void TEditor::Delete() {
  const QListWidgetItem* item = m_pUserList->currentItem();
  // The current item must also be selected, so an entry whose selection was cleared is not
  // deleted.
  if (!item || !m_pUserList->selectedItems().contains(const_cast<QListWidgetItem*>(item))) return;
  const std::string path = ZR_PresetName::FileIn(m_sUserDir, item->text().toStdString());
  std::error_code error;
  // fs::remove returns false with no error code when the file was already gone, so the message
  // then has no reason appended.
  if (!fs::remove(path, error) && showMessage)
    showMessage("ERROR! The preset could not be deleted: " + path + (error ? " (" + error.message() + ")" : ""));
  Fill(m_pUserList, m_sUserDir);
  m_pDelete->setEnabled(false);
}

void TEditor::CloseWindow() {
  // The window is only hidden, so it keeps its state for the next show; the engine is told, then
  // the onClosed hook runs.
  hide();
  Send(ZR_PresetEvent::EditorClosed);
  if (onClosed) onClosed();
}

void TEditor::OpenSubtraction() {
  // The subtraction dialog is created once, parented to the editor, and reused; onChanged repaints
  // the chart while it is open.
  if (!m_pSubtractDialog) {
    m_pSubtractDialog = new TSubtractDialog(m_oSubtraction, this);
    m_pSubtractDialog->onChanged = [this] { m_pChart->update(); };
  }
  m_pSubtractDialog->exec();
  // After the modal dialog closes, the check mark follows whether the subtraction is on.
  m_pSubtractionItem->setChecked(m_oSubtraction.IsOn());
  m_pChart->update();
}

void TEditor::ChartPress(int x, int y) {
  if (m_nMode != ZR_PresetEditor::kBandMode) return;
  // The hit is kept as the grabbed edge or opacity point; kind kNone means nothing is grabbed.
  m_oGrabbed = ZR_PresetChart::HitTest(m_pChart->EdgeX().data(), m_pChart->Points().data(), x, y, m_pChart->height());
}

void TEditor::ChartMove(int x, int y, bool leftDown) {
  if (m_nMode != ZR_PresetEditor::kBandMode) return;
  if (!leftDown) {
    const ZR_PresetChart::Hit over =
        ZR_PresetChart::HitTest(m_pChart->EdgeX().data(), m_pChart->Points().data(), x, y, m_pChart->height());
    // Without the button held, only the cursor changes: a pointing hand over anything that can be
    // grabbed.
    m_pChart->setCursor(over.nKind == ZR_PresetChart::kNone ? Qt::ArrowCursor : Qt::PointingHandCursor);
    return;
  }
  if (m_oGrabbed.nKind == ZR_PresetChart::kNone) return;
  // Pointer positions off the chart are dropped, so the value stays at the last position on the
  // chart.
  if (!ZR_PresetChart::IsOnChart(x, y, m_pChart->width(), m_pChart->height())) return;
  // An edge follows the pointer's x, an opacity point its y, both in chart pixels with the grabbed
  // index.
  if (m_oGrabbed.nKind == ZR_PresetChart::kEdge)
    Send(ZR_PresetEvent::EdgePixel, m_oGrabbed.nIndex, x);
  else
    Send(ZR_PresetEvent::OpacityPixel, m_oGrabbed.nIndex, y);
}

void TEditor::ChartRelease() {
  if (m_nMode != ZR_PresetEditor::kBandMode) return;
  // The grab ends before the engine is told about the release.
  m_oGrabbed = {};
  Send(ZR_PresetEvent::ChartReleased);
}

void TEditor::BoxFinished(int32_t control) {
  TZR_NumberEdit* edit = NumberBox(control);
  const size_t c = static_cast<size_t>(control);
  // Only a value the user typed or stepped is handled, once per edit.
  if (!edit || !m_aTyped[c]) return;
  m_aTyped[c] = false;
  // The box would clamp a number beyond its limits; such a number is refused instead and the
  // last value taken comes back.
  const QString typed = m_aTypedText[c];
  m_aTypedText[c].clear();
  if (const std::optional<double> number = TZR_NumberEdit::Parse(typed);
      number && (*number < edit->minimum() || *number > edit->maximum())) {
    // Raising the count keeps the valueChanged that setValue emits from counting as typed.
    // Example: an opacity box of range 0..100 holding 40, typed 150: 150 > 100, so 40 comes back
    // and nothing is sent.
    ++m_nEngineSets;
    edit->setValue(m_aAccepted[c]);
    --m_nEngineSets;
    return;
  }
  const int32_t value = static_cast<int32_t>(edit->value());
  // A value the box refused was put back: nothing new to send.
  if (value == m_aAccepted[static_cast<size_t>(control)]) return;
  m_aAccepted[static_cast<size_t>(control)] = value;
  // Band-position boxes send their index 0..3 with the value, opacity boxes their index 0..4 with
  // the percent, and the window boxes their own id as the event kind.
  if (control >= EditBandPos0 && control < EditBandPos0 + 4)
    Send(ZR_PresetEvent::EdgeValue, control - EditBandPos0, value);
  else if (control >= EditOpacity0 && control < EditOpacity0 + 5)
    Send(ZR_PresetEvent::OpacityPercent, control - EditOpacity0, value);
  else if (control >= Edit_Width && control <= Edit_OpacityLevel)
    Send(control, value);  // the window boxes' numbers are their event kinds
}

void TEditor::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // Return and Enter are swallowed so they neither press a button nor end the dialog.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    // Escape hides the window through CloseWindow, so the engine is told, instead of QDialog
    // rejecting it.
    case Qt::Key_Escape:
      event->accept();
      CloseWindow();
      return;
    case Qt::Key_F1:
      event->accept();
      if (helpRequested) helpRequested();
      return;
    default: QDialog::keyPressEvent(event);
  }
}

void TEditor::PickColour(int32_t band) {
  // The circle's palette button colour is the starting colour offered.
  QColor colour = m_apCircles[static_cast<size_t>(band)]->palette().button().color();
  if (askColour) {
    // The askColour hook replaces the standard colour dialog; a refusal or an invalid colour sends
    // nothing.
    if (!askColour(&colour)) return;
  } else {
    colour = QColorDialog::getColor(colour, this, "Colour");
    if (!colour.isValid()) return;
  }
  // Band index and red, green, blue fill the four values; the circle itself is not restyled here,
  // only through SetBandColours.
  ZR_PresetEventData data;
  data.nValues[0] = band;
  data.nValues[1] = colour.red();
  data.nValues[2] = colour.green();
  data.nValues[3] = colour.blue();
  if (m_pEngine) m_pEngine->HandleEditorEvent(ZR_PresetEvent::BandColour, data);
}
