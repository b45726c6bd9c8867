/*
 * Holds the options dialog over a live ZR_Vis3DSettings that it does not own. Each control writes
 * into the live settings the moment it changes, through Write, while m_pBackup holds a copy from
 * construction or the last show so Cancel can restore it. m_nFilling counts nested fills from
 * code: while it is above zero Write does nothing, so showing settings never writes them back.
 * RefreshItem maps item numbers to controls. done compares the backup with the live settings,
 * calls markChanged and sends SettingsChanged to the main window when anything differs. The
 * network page goes its own way: read from its file when shown, written only on accept, and a
 * failure keeps the dialog open.
 */
#include "gui/TZR_VclSettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/ZR_Log.h"
#include "gui/TNetworkSettingsPage.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_RadioGroup.h"
#include "gui/ZR_UserEvent.h"
#include "output/ZR_AviCompressors.h"
#include "settings/ZR_SettingsItems.h"

namespace {
using Items = ZR_SettingsItems;
constexpr int kOpacityThresholdSteps = 19;  // 0..0.95 in steps of 0.05
// The edit's upper bound is fixed here, apart from the skip slider, whose range comes from
// SetSkipThresholdRange.
constexpr int kSkipEditMaximum = 1024;

QSlider* Slider(const char* name, int minimum, int maximum, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  slider->setRange(minimum, maximum);
  // A page step of 1 makes a click in the groove move a single position.
  slider->setPageStep(1);
  return slider;
}

QCheckBox* Check(const char* name, const char* text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

QColor CutPlaneColour(const CutPlaneSettings& c) {
  // Components run 0..1 as floats. Scaling truncates and is clamped to 0..255, so 0.5 gives 127
  // and 1.2 gives 255.
  const auto byte = [](float v) { return std::clamp(static_cast<int>(v * 255.0f), 0, 255); };
  return QColor(byte(c.red), byte(c.green), byte(c.blue));
}
}  // namespace

TZR_VclSettingsDialog::TZR_VclSettingsDialog(ZR_Vis3DSettings* live, QWidget* mainWindow)
    : QDialog(mainWindow), m_pLive(live), m_pBackup(std::make_unique<ZR_Vis3DSettings>()), m_pMainWindow(mainWindow) {
  setObjectName("TZR_VclSettingsDialog");
  setWindowTitle("Options");
  // Without live settings the backup stays default-constructed until SetLive and a later show.
  if (m_pLive) m_pBackup->Assign(*m_pLive);
  BuildControls();
  LoadAll();
  // Connect runs after LoadAll, and m_bLoaded is set last, so the first fill of the controls
  // writes nothing into the live settings.
  Connect();
  m_bLoaded = true;
}

TZR_VclSettingsDialog::~TZR_VclSettingsDialog() {
  // The children go after this class: an edit losing the focus then must not reach it.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

void TZR_VclSettingsDialog::SetLive(ZR_Vis3DSettings* live) {
  m_pLive = live;
  // A null pointer leaves the controls showing what they last showed, and Write then does nothing.
  if (m_pLive) LoadAll();
}

void TZR_VclSettingsDialog::BuildControls() {
  auto* top = new QVBoxLayout(this);
  m_pPages = new QTabWidget(this);
  m_pPages->setObjectName("Pc_Options");
  top->addWidget(m_pPages);

  // The page widgets are created without a parent; addTab reparents them to the tab widget.
  auto* display = new QWidget;
  auto* displayLayout = new QVBoxLayout(display);
  m_pLabels = new TZR_RadioGroup("Labels", {"Orientation", "X Y Z", "None"}, display);
  m_pLabels->setObjectName("RG_DisplaySettings");
  displayLayout->addWidget(m_pLabels);
  m_pBoundingBox = Check("CB_BoundingBox", "Show Bounding Box", display);
  m_pStudyDetails = Check("CB_StudyDetails", "Show Study Details", display);
  m_pCrosshairs = Check("cbCrosshairs", "Show MPR Crosshairs", display);
  for (QWidget* w : {static_cast<QWidget*>(m_pBoundingBox), static_cast<QWidget*>(m_pStudyDetails),
                     static_cast<QWidget*>(m_pCrosshairs)})
    displayLayout->addWidget(w);
  displayLayout->addStretch();
  m_pPages->addTab(display, "Display");

  auto* cut = new QWidget;
  auto* cutLayout = new QFormLayout(cut);
  m_pDrawCutPlane = Check("ChBox_DrawCutPlane", "Show Cut-Plane", cut);
  cutLayout->addRow(m_pDrawCutPlane);
  m_pColourLabel = new QLabel("Colour", cut);
  m_pColourLabel->setObjectName("Lbl_Color");
  m_pColour = new QPushButton(cut);
  m_pColour->setObjectName("Shape_ColorSelect");
  m_pColour->setFixedSize(40, 20);
  cutLayout->addRow(m_pColourLabel, m_pColour);
  auto* transparency = new QHBoxLayout;
  m_pTransparency = Slider("RxSlider_Transparent", 0, 100, cut);
  m_pTransparencySpin = new QSpinBox(cut);
  m_pTransparencySpin->setObjectName("RxSpinEdit_Transparent");
  m_pTransparencySpin->setRange(0, 100);
  transparency->addWidget(m_pTransparency);
  transparency->addWidget(m_pTransparencySpin);
  cutLayout->addRow("Transparency (%)", transparency);
  m_pSlab = Check("chbox_Slab", "Slab", cut);
  cutLayout->addRow(m_pSlab);
  m_pSlabWidthLabel = new QLabel("Slab Width ( mm )", cut);
  m_pSlabWidthLabel->setObjectName("Label_Width");
  m_pSlabWidth = new TZR_NumberEdit(2, cut);
  m_pSlabWidth->setObjectName("Edit_SlabWidth");
  m_pSlabWidth->setRange(CutPlaneSettings::kMinSlabWidth, CutPlaneSettings::kMaxSlabWidth);
  m_pSlabWidth->setKeyboardTracking(false);
  cutLayout->addRow(m_pSlabWidthLabel, m_pSlabWidth);
  m_pPages->addTab(cut, "Cut-Plane");

  auto* rendering = new QWidget;
  auto* renderLayout = new QFormLayout(rendering);
  m_pIntQuality = Slider("tb_IntQuality", 0, 4, rendering);
  m_pFinalQuality = Slider("tb_FinalQuality", 0, 4, rendering);
  renderLayout->addRow("Interaction Quality:", m_pIntQuality);
  renderLayout->addRow("Final Quality:", m_pFinalQuality);
  m_pDownsampling = new QComboBox(rendering);
  m_pDownsampling->setObjectName("CBox_Downsampling");
  m_pDownsampling->addItems({"None", "50%", "25%"});
  renderLayout->addRow("Downsampling", m_pDownsampling);
  m_pRenderer3d = new QComboBox(rendering);
  m_pRenderer3d->setObjectName("CBox_Renderer3d");
  m_pRenderer3d->addItems({"Automatic", "OpenGL", "CPU ray casting"});
  renderLayout->addRow("3D Renderer:", m_pRenderer3d);
  m_pAutoQuality = Check("ChBox_AutoQuality", "Auto High-Quality", rendering);
  renderLayout->addRow(m_pAutoQuality);
  m_pMprMode = new TZR_RadioGroup("MPR Display", {"Grayscale", "Colour"}, rendering);
  m_pMprMode->setObjectName("Rgrp_StgMprMode");
  renderLayout->addRow(m_pMprMode);
  m_pBrightness = Slider("tb_Brightness", 0, Items::kShadingSteps, rendering);
  m_pContrast = Slider("tb_Contrast", 0, Items::kShadingSteps, rendering);
  m_pGloss = Slider("tb_Gloss", 0, Items::kShadingSteps, rendering);
  renderLayout->addRow("Brightness:", m_pBrightness);
  renderLayout->addRow("Contrast:", m_pContrast);
  renderLayout->addRow("Glossiness:", m_pGloss);
  m_pPages->addTab(rendering, "Rendering");

  auto* movie = new QWidget;
  auto* movieLayout = new QFormLayout(movie);
  m_pCompression = new QComboBox(movie);
  m_pCompression->setObjectName("Cbox_Compression");
  // Until FillCompressors runs, "Default" is the only entry; the encoders are appended after it.
  m_pCompression->addItem("Default");
  movieLayout->addRow("Compression Methods", m_pCompression);
  m_pQuality = Slider("RxSlider_Percentage", 0, Items::kQualitySteps, movie);
  movieLayout->addRow("Quality Factor", m_pQuality);
  // The playback speed is stored as the slider position itself, 5..30.
  m_pFrameRate = Slider("RxSlider_FrameRate", 5, 30, movie);
  movieLayout->addRow("Playback Speed", m_pFrameRate);
  m_pPages->addTab(movie, "Movie");

  auto* performance = new QWidget;
  auto* perfLayout = new QFormLayout(performance);
  m_pUndo = Check("chk_Undo", "Disable Undo", performance);
  m_pSubset = Check("chk_Subset", "Disable Subset", performance);
  perfLayout->addRow(m_pUndo);
  perfLayout->addRow(m_pSubset);
  auto* skip = new QHBoxLayout;
  // The range stays 0..0 until SetSkipThresholdRange gives it the volume's values.
  m_pSkip = Slider("Tbr_SkipThreshold", 0, 0, performance);
  m_pSkipEdit = new TZR_NumberEdit(0, performance);
  m_pSkipEdit->setObjectName("Ed_SkipThreshold");
  m_pSkipEdit->setRange(0, kSkipEditMaximum);
  m_pSkipEdit->setKeyboardTracking(false);
  skip->addWidget(m_pSkip);
  skip->addWidget(m_pSkipEdit);
  perfLayout->addRow("Ignore Intensities not greater than:", skip);
  auto* opacity = new QHBoxLayout;
  m_pOpacityThreshold = Slider("Tbr_OpacityThreshold", 0, kOpacityThresholdSteps, performance);
  m_pOpacityThresholdEdit = new TZR_NumberEdit(2, performance);
  m_pOpacityThresholdEdit->setObjectName("Ed_OpacityThreshold");
  // The edit's range matches the slider's 19 steps of 0.05.
  m_pOpacityThresholdEdit->setRange(0.0, 0.95);
  m_pOpacityThresholdEdit->setKeyboardTracking(false);
  opacity->addWidget(m_pOpacityThreshold);
  opacity->addWidget(m_pOpacityThresholdEdit);
  perfLayout->addRow("Ignore Opacities not greater than:", opacity);
  m_pPages->addTab(performance, "Performance");

  m_pNetworkPage = new TNetworkSettingsPage(this);
  m_pNetworkPage->setEnabled(false);  // until the window names the settings file
  m_pPages->addTab(m_pNetworkPage, "Network");

  auto* buttons = new QHBoxLayout;
  top->addLayout(buttons);
  const auto button = [this, buttons](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Auto-default is off, so Enter in a number edit does not also press Apply, Cancel or
    // Defaults.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  // Apply only accepts; the network check and the change report happen in done.
  connect(button("Btn_Apply", "Apply"), &QPushButton::clicked, this, [this] { Apply(); });
  connect(button("Btn_Cancel", "Cancel"), &QPushButton::clicked, this, [this] { Cancel(); });
  connect(button("Btn_DefaultStgs", "Defaults"), &QPushButton::clicked, this, [this] { Defaults(); });
}

void TZR_VclSettingsDialog::Write(const std::function<void(ZR_Vis3DSettings&)>& write) {
  // Nothing is written during a fill, before construction has finished, or without live settings.
  if (m_nFilling > 0 || !m_bLoaded || !m_pLive) return;
  write(*m_pLive);
}

void TZR_VclSettingsDialog::Connect() {
  connect(m_pLabels, &TZR_RadioGroup::itemChosen, this,
          [this](int index) { Write([index](ZR_Vis3DSettings& s) { s.Display().labelMode = index; }); });
  const auto check = [this](QCheckBox* box, std::function<void(ZR_Vis3DSettings&, bool)> set) {
    // The inner lambda's reference captures are used only during this Write call, while set and on
    // still exist.
    connect(box, &QCheckBox::toggled, this, [this, set](bool on) { Write([&](ZR_Vis3DSettings& s) { set(s, on); }); });
  };
  check(m_pBoundingBox, [](ZR_Vis3DSettings& s, bool on) { s.Display().showBoundingBox = on; });
  check(m_pStudyDetails, [](ZR_Vis3DSettings& s, bool on) { s.Display().showStudyDetails = on; });
  check(m_pCrosshairs, [](ZR_Vis3DSettings& s, bool on) { s.Display().showMprCrosshairs = on; });
  check(m_pDrawCutPlane, [](ZR_Vis3DSettings& s, bool on) { s.CutPlane().showCutPlane = on; });
  check(m_pSlab, [](ZR_Vis3DSettings& s, bool on) { s.CutPlane().slab = on; });
  check(m_pAutoQuality, [](ZR_Vis3DSettings& s, bool on) { s.Renderer().autoHighQuality = on; });
  check(m_pUndo, [](ZR_Vis3DSettings& s, bool on) { s.Performance().disableUndo = on; });
  check(m_pSubset, [](ZR_Vis3DSettings& s, bool on) { s.Performance().disableSubset = on; });
  // These connections ignore m_nFilling, so a refresh from code also updates which cut-plane
  // controls are enabled.
  connect(m_pDrawCutPlane, &QCheckBox::toggled, this, [this] { ShowCutPlaneEnabling(); });
  connect(m_pSlab, &QCheckBox::toggled, this, [this] { ShowCutPlaneEnabling(); });
  connect(m_pColour, &QPushButton::clicked, this, [this] { PickColour(); });

  // The transparency slider and its spin box follow each other.
  const auto transparency = [this](int percent) {
    // Both controls are set under the fill count, so neither one's handler runs again, and the
    // opacity is written once. For example, 30 in the spin box moves the slider to 30 and writes
    // OpacityOfTransparency(30).
    ++m_nFilling;
    m_pTransparency->setValue(percent);
    m_pTransparencySpin->setValue(percent);
    --m_nFilling;
    Write([percent](ZR_Vis3DSettings& s) { s.CutPlane().opacity = Items::OpacityOfTransparency(percent); });
  };
  connect(m_pTransparency, &QSlider::valueChanged, this, [this, transparency](int v) {
    if (m_nFilling == 0) transparency(v);
  });
  connect(m_pTransparencySpin, &QSpinBox::valueChanged, this, [this, transparency](int v) {
    if (m_nFilling == 0) transparency(v);
  });
  connect(m_pSlabWidth, &TZR_NumberEdit::editingFinished, this, [this] {
    // The slab width is taken when editing finishes, as the edit's value converted to float.
    const float width = static_cast<float>(m_pSlabWidth->value());
    Write([width](ZR_Vis3DSettings& s) { s.CutPlane().slabWidth = width; });
  });

  const auto slider = [this](QSlider* s, std::function<void(ZR_Vis3DSettings&, int)> set) {
    connect(s, &QSlider::valueChanged, this, [this, set](int v) { Write([&](ZR_Vis3DSettings& m) { set(m, v); }); });
  };
  slider(m_pIntQuality, [](ZR_Vis3DSettings& s, int v) { s.Renderer().interactionQuality = v; });
  slider(m_pFinalQuality, [](ZR_Vis3DSettings& s, int v) { s.Renderer().finalQuality = v; });
  slider(m_pBrightness, [](ZR_Vis3DSettings& s, int v) { s.Renderer().brightness = Items::BrightnessOfPosition(v); });
  slider(m_pContrast, [](ZR_Vis3DSettings& s, int v) { s.Renderer().contrast = Items::ContrastOfPosition(v); });
  slider(m_pGloss, [](ZR_Vis3DSettings& s, int v) { s.Renderer().glossiness = Items::GlossinessOfPosition(v); });
  slider(m_pQuality, [](ZR_Vis3DSettings& s, int v) { s.Avi().quality = Items::QualityOfPosition(v); });
  slider(m_pFrameRate, [](ZR_Vis3DSettings& s, int v) { s.Avi().frameRate = v; });
  connect(m_pDownsampling, &QComboBox::currentIndexChanged, this, [this](int item) {
    Write([item](ZR_Vis3DSettings& s) { s.Renderer().downsampling = Items::DownsamplingOfItem(item); });
  });
  connect(m_pRenderer3d, &QComboBox::currentIndexChanged, this, [this](int item) {
    // An index of -1, given when the combo has no current item, is ignored.
    if (item >= 0) Write([item](ZR_Vis3DSettings& s) { s.Renderer().renderer3d = item; });
  });
  connect(m_pMprMode, &TZR_RadioGroup::itemChosen, this,
          [this](int index) { Write([index](ZR_Vis3DSettings& s) { s.Renderer().mprDisplayMode = index; }); });
  connect(m_pCompression, &QComboBox::currentIndexChanged, this, [this](int item) {
    // -1 is ignored here too. The entries FillCompressors appends arrive under the fill count and
    // write nothing.
    if (item < 0) return;
    const uint32_t code = Items::CompressorOfItem(m_aCompressors, item);
    Write([code](ZR_Vis3DSettings& s) { s.Avi().compressor = code; });
  });

  // The two thresholds: slider and edit follow each other.
  connect(m_pSkip, &QSlider::valueChanged, this, [this](int v) {
    if (m_nFilling > 0) return;
    ++m_nFilling;
    // The edit follows the slider under the fill count; the value written is the slider position
    // stored as int16_t.
    m_pSkipEdit->setValue(v);
    --m_nFilling;
    Write([v](ZR_Vis3DSettings& s) { s.Performance().skipThreshold = static_cast<int16_t>(v); });
  });
  connect(m_pSkipEdit, &TZR_NumberEdit::editingFinished, this, [this] {
    const int v = static_cast<int>(m_pSkipEdit->value());
    ++m_nFilling;
    // The slider follows the edit under the fill count, so the slider's handler returns at once.
    // The value written is the edit's value, not the slider's.
    m_pSkip->setValue(v);
    --m_nFilling;
    Write([v](ZR_Vis3DSettings& s) { s.Performance().skipThreshold = static_cast<int16_t>(v); });
  });
  connect(m_pOpacityThreshold, &QSlider::valueChanged, this, [this](int v) {
    if (m_nFilling > 0) return;
    // Each position is 0.05: position 7 gives 0.35.
    const float value = static_cast<float>(v) / 20.0f;
    ++m_nFilling;
    m_pOpacityThresholdEdit->setValue(value);
    --m_nFilling;
    Write([value](ZR_Vis3DSettings& s) { s.Performance().opacityThreshold = value; });
  });
  connect(m_pOpacityThresholdEdit, &TZR_NumberEdit::editingFinished, this, [this] {
    const float value = static_cast<float>(m_pOpacityThresholdEdit->value());
    ++m_nFilling;
    // The small offset keeps float error from truncating a step down. 0.35f * 20 is just below 7,
    // and the offset brings it back to 7.
    m_pOpacityThreshold->setValue(static_cast<int>(value * 20.0f + 1e-3f));
    --m_nFilling;
    Write([value](ZR_Vis3DSettings& s) { s.Performance().opacityThreshold = value; });
  });
}

void TZR_VclSettingsDialog::LoadAll() {
  // Items 0..20 and the 3D renderer are refreshed. Numbers with no case fall to default. Items 21
  // and 22 are skipped so their boxes are not disabled here; they are set directly below, still
  // enabled.
  for (int32_t item = 0; item <= 20; ++item) RefreshItem(item);
  RefreshItem(ZR_SettingItem::Renderer3d);
  if (!m_pLive) return;
  ++m_nFilling;
  // At construction the disable options are shown as they are, still changeable.
  m_pUndo->setChecked(m_pLive->Performance().disableUndo);
  m_pSubset->setChecked(m_pLive->Performance().disableSubset);
  m_pSkip->setValue(m_pLive->Performance().skipThreshold);
  m_pSkipEdit->setValue(m_pLive->Performance().skipThreshold);
  // The same rounding as the edit handler turns the stored opacity back into a slider position.
  m_pOpacityThreshold->setValue(static_cast<int>(m_pLive->Performance().opacityThreshold * 20.0f + 1e-3f));
  m_pOpacityThresholdEdit->setValue(m_pLive->Performance().opacityThreshold);
  --m_nFilling;
}

void TZR_VclSettingsDialog::ShowColour() {
  if (!m_pLive) return;
  // QColor::name gives "#rrggbb", used as the button's background.
  m_pColour->setStyleSheet(QString("QPushButton { background-color: %1; border: 1px solid black; }")
                               .arg(CutPlaneColour(m_pLive->CutPlane()).name()));
}

void TZR_VclSettingsDialog::ShowCutPlaneEnabling() {
  const bool shown = m_pDrawCutPlane->isChecked();
  // The colour button is hidden rather than greyed when the cut plane is off. The slab width
  // depends only on the slab box, whether or not the cut plane is shown.
  m_pColour->setVisible(shown);
  m_pColourLabel->setEnabled(shown);
  m_pTransparency->setEnabled(shown);
  m_pTransparencySpin->setEnabled(shown);
  m_pSlabWidth->setEnabled(m_pSlab->isChecked());
  m_pSlabWidthLabel->setEnabled(m_pSlab->isChecked());
}

void TZR_VclSettingsDialog::RefreshItem(int32_t item) {
  if (!m_pLive) return;
  const ZR_Vis3DSettings& s = *m_pLive;
  // Every control is set under the fill count, and the enabling is recomputed for every item,
  // including unknown ones.
  ++m_nFilling;
  switch (item) {
    case 0: m_pLabels->SetIndex(s.Display().labelMode); break;
    case 1: m_pBoundingBox->setChecked(s.Display().showBoundingBox); break;
    case 2: m_pStudyDetails->setChecked(s.Display().showStudyDetails); break;
    case 3: m_pCrosshairs->setChecked(s.Display().showMprCrosshairs); break;
    case 5: m_pDrawCutPlane->setChecked(s.CutPlane().showCutPlane); break;
    case 6: {
      ShowColour();
      const int percent = Items::TransparencyOfOpacity(s.CutPlane().opacity);
      m_pTransparency->setValue(percent);
      m_pTransparencySpin->setValue(percent);
      break;
    }
    case 7: m_pSlab->setChecked(s.CutPlane().slab); break;
    case 8: m_pSlabWidth->setValue(s.CutPlane().slabWidth); break;
    case 9: m_pIntQuality->setValue(s.Renderer().interactionQuality); break;
    case 10: m_pFinalQuality->setValue(s.Renderer().finalQuality); break;
    case 11: m_pDownsampling->setCurrentIndex(Items::ItemOfDownsampling(s.Renderer().downsampling)); break;
    case 12: m_pAutoQuality->setChecked(s.Renderer().autoHighQuality); break;
    case 14: m_pMprMode->SetIndex(s.Renderer().mprDisplayMode); break;
    case 15: m_pBrightness->setValue(Items::PositionOfBrightness(s.Renderer().brightness)); break;
    case 16: m_pContrast->setValue(Items::PositionOfContrast(s.Renderer().contrast)); break;
    case 17: m_pGloss->setValue(Items::PositionOfGlossiness(s.Renderer().glossiness)); break;
    case 18:
      // The encoders are listed before the index is chosen, so the stored compressor's entry can
      // exist.
      FillCompressors();
      m_pCompression->setCurrentIndex(Items::ItemOfCompressor(m_aCompressors, s.Avi().compressor));
      break;
    case 19: m_pQuality->setValue(Items::PositionOfQuality(s.Avi().quality)); break;
    case 20: m_pFrameRate->setValue(s.Avi().frameRate); break;
    case 21:
      m_pUndo->setChecked(s.Performance().disableUndo);
      // Once true, the box is greyed out: the function cannot be switched back on from here.
      m_pUndo->setEnabled(!s.Performance().disableUndo);
      break;
    case 22:
      m_pSubset->setChecked(s.Performance().disableSubset);
      m_pSubset->setEnabled(!s.Performance().disableSubset);
      break;
    case 23: m_pRenderer3d->setCurrentIndex(s.Renderer().renderer3d); break;
    default: break;
  }
  ShowCutPlaneEnabling();
  --m_nFilling;
}

void TZR_VclSettingsDialog::SetSkipThresholdRange(int32_t minimum, int32_t maximum) {
  ++m_nFilling;
  // An inverted range collapses to minimum. The slider resets to minimum under the fill count, so
  // neither the settings nor the edit are changed.
  m_pSkip->setRange(minimum, std::max(minimum, maximum));
  m_pSkip->setValue(minimum);
  --m_nFilling;
}

const std::vector<uint32_t>& TZR_VclSettingsDialog::CompressorCodes() {
  // The first call here triggers the listing, as showEvent does.
  FillCompressors();
  return m_aCompressors;
}

void TZR_VclSettingsDialog::FillCompressors() {
  // Probing opens every encoder: done once, when the list is first needed.
  if (m_bCompressorsListed) return;
  m_bCompressorsListed = true;
  ++m_nFilling;
  // The current selection is put back after the encoders are appended, and the fill count keeps
  // that from writing.
  const int current = m_pCompression->currentIndex();
  for (const ZR_AviCompressors::Entry& entry : ZR_AviCompressors::List()) {
    m_aCompressors.push_back(entry.nCode);
    m_pCompression->addItem(QString::fromStdString(entry.sName));
  }
  m_pCompression->setCurrentIndex(current);
  --m_nFilling;
}

void TZR_VclSettingsDialog::PickColour() {
  if (!m_pLive) return;
  QColor colour = CutPlaneColour(m_pLive->CutPlane());
  // If askColour is set, it replaces the colour dialog, and a false result cancels.
  // QColorDialog::getColor returns an invalid colour on cancel.
  if (askColour) {
    if (!askColour(&colour)) return;
  } else {
    colour = QColorDialog::getColor(colour, this, "Colour");
    if (!colour.isValid()) return;
  }
  Write([&colour](ZR_Vis3DSettings& s) {
    // Each byte goes back to 0..1: 128 becomes about 0.502, which CutPlaneColour turns back into
    // 128.
    s.CutPlane().red = static_cast<float>(colour.red()) / 255.0f;
    s.CutPlane().green = static_cast<float>(colour.green()) / 255.0f;
    s.CutPlane().blue = static_cast<float>(colour.blue()) / 255.0f;
  });
  // The button is repainted from the live settings, so it shows what Write actually stored.
  ShowColour();
}

void TZR_VclSettingsDialog::SetNetwork(const std::string& path, NetworkApply apply) {
  m_sNetworkFile = path;
  m_fNetworkApply = std::move(apply);
  // An empty path disables the page, and LoadNetwork and ApplyNetwork then do nothing.
  m_pNetworkPage->setEnabled(!path.empty());
  LoadNetwork();
}

void TZR_VclSettingsDialog::LoadNetwork() {
  if (m_sNetworkFile.empty()) return;
  ZR_NetworkSettings settings;
  (void)settings.Read(m_sNetworkFile);  // none yet: the defaults
  // The loaded values are kept to compare against on accept and to start the collected copy from.
  m_oNetworkShown = settings;
  m_pNetworkPage->Load(settings);
}

bool TZR_VclSettingsDialog::ApplyNetwork() {
  if (m_sNetworkFile.empty()) return true;
  // The page collects into a copy of what was loaded, so values the page does not set keep their
  // loaded state.
  ZR_NetworkSettings settings = m_oNetworkShown;
  std::string problems;
  if (!m_pNetworkPage->Collect(settings, problems)) {
    m_pPages->setCurrentWidget(m_pNetworkPage);
    m_pNetworkPage->ShowMessage(QString::fromStdString("Not saved:\n" + problems), true);
    return false;
  }
  // Unchanged values are neither written nor passed to the apply callback.
  if (settings == m_oNetworkShown) return true;
  if (!settings.Write(m_sNetworkFile)) {
    m_pPages->setCurrentWidget(m_pNetworkPage);
    m_pNetworkPage->ShowMessage(QString::fromStdString("Not saved: " + m_sNetworkFile + " cannot be written."), true);
    return false;
  }
  ZR_Log::Entry("Network settings saved: ", m_sNetworkFile);
  // The shown values are updated before the apply callback. After a failed start, accepting again
  // with the same values stops at the equality check and closes the dialog.
  m_oNetworkShown = settings;
  std::string error;
  if (m_fNetworkApply && !m_fNetworkApply(settings, error)) {
    m_pPages->setCurrentWidget(m_pNetworkPage);
    m_pNetworkPage->ShowMessage(QString::fromStdString("Saved, but the receiver did not start: " + error), true);
    return false;
  }
  // An empty message clears any earlier error.
  m_pNetworkPage->ShowMessage({}, false);
  return true;
}

void TZR_VclSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each show reloads the network file, lists the encoders, reselects the compressor and takes a
  // fresh backup. Cancel therefore returns to the state at this show.
  LoadNetwork();
  FillCompressors();
  RefreshItem(18);
  if (m_pLive) m_pBackup->Assign(*m_pLive);
}

void TZR_VclSettingsDialog::done(int result) {
  // Wrong network values keep the dialog open, naming them; nothing else is applied yet.
  if (result == QDialog::Accepted && !ApplyNetwork()) return;
  m_aChanged.clear();
  // The list is computed for rejection as well as acceptance; Cancel has already restored the live
  // settings from the backup.
  if (m_pLive) m_aChanged = Items::Changed(*m_pBackup, *m_pLive);
  for (int32_t item : m_aChanged) {
    // A switched-off function cannot be switched on again during the run.
    if (item == 21 && m_pLive->Performance().disableUndo) m_pUndo->setEnabled(false);
    if (item == 22 && m_pLive->Performance().disableSubset) m_pSubset->setEnabled(false);
  }
  // The dialog is closed before markChanged and the event run.
  QDialog::done(result);
  if (!m_aChanged.empty()) {
    if (markChanged) markChanged();
    SendChangedList();
  }
}

void TZR_VclSettingsDialog::SendChangedList() {
  if (!m_pMainWindow) return;
  ZR_UserEvent message(ZR_UserEvent::SettingsChanged);
  // sendEvent delivers synchronously, so the stack-held message is handled before this returns.
  QApplication::sendEvent(m_pMainWindow, &message);
}

void TZR_VclSettingsDialog::Apply() { accept(); }

void TZR_VclSettingsDialog::Cancel() {
  if (m_pLive) {
    m_pLive->Assign(*m_pBackup);
    // Items 21 and 22 are left out of the refresh so their enabled state is not touched; only
    // their ticks are restored below.
    for (int32_t item = 0; item <= ZR_SettingsItems::kLastItem; ++item)
      if (item != 21 && item != 22) RefreshItem(item);
    ++m_nFilling;
    m_pUndo->setChecked(m_pLive->Performance().disableUndo);
    m_pSubset->setChecked(m_pLive->Performance().disableSubset);
    --m_nFilling;
  }
  reject();
}

void TZR_VclSettingsDialog::Defaults() {
  if (!m_pLive) return;
  // The two disable options keep their values: their functions cannot come back during the
  // run, their boxes keep showing them, and the file must say what the boxes show.
  ZR_Vis3DSettings defaults;
  defaults.Performance().disableUndo = m_pLive->Performance().disableUndo;
  defaults.Performance().disableSubset = m_pLive->Performance().disableSubset;
  m_pLive->Assign(defaults);
  // The backup becomes the defaults, so a later Cancel keeps them instead of the values from
  // before.
  m_pBackup->Assign(*m_pLive);
  m_aChanged = Items::DefaultsApplied();
  // Only the items that DefaultsApplied lists are redrawn, and the dialog stays open.
  for (int32_t item : m_aChanged) RefreshItem(item);
  // The defaults are a change of the run: they are offered for saving like any other.
  if (markChanged) markChanged();
  SendChangedList();
}
