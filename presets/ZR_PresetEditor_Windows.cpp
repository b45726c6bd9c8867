// Window mode: the grey window, the opacity window and the threshold.

#include <algorithm>
#include <cmath>

#include "presets/ZR_PresetEditor.h"
#include "presets/ZR_PresetEditorHost.h"

namespace {
// Saturates at the int32 limits, because converting a double outside that range straight to int is
// undefined.
int32_t ToInt32(double value) {
  return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}
}  // namespace

// Windows are in data units: raw values times the slope plus the intercept.
int32_t ZR_PresetEditor::WidthLimit() const {
  // Worked in double so a wide raw range times the slope cannot overflow. The intercept cancels
  // out of a width: raw 0..4095 with slope 1 gives 4095.
  return ToInt32((static_cast<double>(m_nRawMax) - m_nRawMin) * m_fSlope);
}
int32_t ZR_PresetEditor::LevelMinimum() const {
  // Raw -1024 with slope 1 and intercept 0, or raw 0 with intercept -1024, both give -1024.
  return ToInt32(static_cast<double>(m_nRawMin) * m_fSlope + m_nIntercept);
}
int32_t ZR_PresetEditor::LevelMaximum() const {
  return ToInt32(static_cast<double>(m_nRawMax) * m_fSlope + m_nIntercept);
}

// While Threshold is on the grey width stays 0 and a new width waits for it to go off.
void ZR_PresetEditor::SetGreyWidth(int32_t width) {
  // The float always takes the new width, so later drags start from it even while Threshold holds
  // the integer width at 0.
  m_fGreyWidth = static_cast<float>(width);
  if (m_bThresholdOn) {
    m_nWidthBeforeThreshold = width;
    m_nGreyWidth = 0;
  } else {
    m_nGreyWidth = width;
  }
}

void ZR_PresetEditor::DefaultWindows() {
  // The level is the value ZR_Lut gives for the middle of the data extent.
  const int32_t level = static_cast<int32_t>(m_pLut->IndexToValue(m_nDataExtent * 0.5f));
  // Data units, like the level: with a slope of 2 a raw-unit width would cover half the data.
  const int32_t width = static_cast<int32_t>(m_nDataExtent * m_fUnitsPerIndex * m_fSlope);
  SetGreyWidth(width);
  m_nGreyLevel = level;
  m_fGreyLevel = static_cast<float>(level);
  // Both windows start the same, so the opacity ramp starts lined up with the grey ramp.
  m_nOpacityWidth = width;
  m_fOpacityWidth = static_cast<float>(width);
  m_nOpacityLevel = level;
  m_fOpacityLevel = static_cast<float>(level);
}

void ZR_PresetEditor::ShowWindows() {
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_Width, static_cast<float>(m_nGreyWidth));
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_Level, static_cast<float>(m_nGreyLevel));
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_OpacityWidth, static_cast<float>(m_nOpacityWidth));
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_OpacityLevel, static_cast<float>(m_nOpacityLevel));
}

void ZR_PresetEditor::ResetWindows() {
  // Sets the values, shows them, then rebuilds both LUT ramps from the integers. Unlike the typed
  // and drag paths, it does not recolour or redraw the chart.
  DefaultWindows();
  ShowWindows();
  m_pLut->BuildGreyRamp(m_nGreyWidth, m_nGreyLevel);
  m_pLut->BuildOpacityRamp(m_nOpacityWidth, m_nOpacityLevel);
}

void ZR_PresetEditor::TypedWindow(int32_t control, int32_t value) {
  const bool width =
      control == ZR_PresetCtl::Edit_Width || control == ZR_PresetCtl::Edit_OpacityWidth;
  // The box is rewritten with the clamped value: a typed width of 5000 with a limit of 4095 shows
  // 4095.
  value = width ? std::clamp(value, 0, WidthLimit())
                : std::clamp(value, LevelMinimum(), LevelMaximum());
  m_pGui->SetNumberValue(control, static_cast<float>(value));
  switch (control) {
    case ZR_PresetCtl::Edit_Width: SetGreyWidth(value); break;
    case ZR_PresetCtl::Edit_Level:
      m_nGreyLevel = value;
      m_fGreyLevel = static_cast<float>(value);
      break;
    case ZR_PresetCtl::Edit_OpacityWidth:
      m_nOpacityWidth = value;
      m_fOpacityWidth = static_cast<float>(value);
      break;
    // Any control that is not one of the other three is taken as the opacity level.
    default:
      m_nOpacityLevel = value;
      m_fOpacityLevel = static_cast<float>(value);
      break;
  }
  // Only the ramp that belongs to the edited control is rebuilt.
  if (control == ZR_PresetCtl::Edit_Width || control == ZR_PresetCtl::Edit_Level)
    m_pLut->BuildGreyRamp(m_nGreyWidth, m_nGreyLevel);
  else
    m_pLut->BuildOpacityRamp(m_nOpacityWidth, m_nOpacityLevel);
  Recolour();
  Redraw(ZR_PresetEditorHost::kComplete);
}

void ZR_PresetEditor::SetThreshold(bool on) {
  // A repeated "on" would otherwise remember the width 0 and lose the real one.
  if (on != m_bThresholdOn) {
    if (on) {
      // The real width is stored and the box disabled while the width is forced to 0.
      m_nWidthBeforeThreshold = m_nGreyWidth;
      m_pGui->EnableControl(ZR_PresetCtl::Edit_Width, false);
      m_nGreyWidth = 0;
    } else {
      m_pGui->EnableControl(ZR_PresetCtl::Edit_Width, true);
      // Also brings back any width given through SetGreyWidth while Threshold was on.
      m_nGreyWidth = m_nWidthBeforeThreshold;
      m_fGreyWidth = static_cast<float>(m_nGreyWidth);
    }
    m_bThresholdOn = on;
    m_pGui->SetNumberValue(ZR_PresetCtl::Edit_Width, static_cast<float>(m_nGreyWidth));
  }
  // Placed outside the check, so a repeated call still rebuilds the ramp and redraws.
  m_pLut->BuildGreyRamp(m_nGreyWidth, m_nGreyLevel);
  Recolour();
  Redraw(ZR_PresetEditorHost::kComplete);
}

void ZR_PresetEditor::SetDragArea(int32_t width, int32_t height) {
  // Negative sizes become 0, which the gains treat as no drag area.
  m_nDragWidth = std::max(width, 0);
  m_nDragHeight = std::max(height, 0);
}

// One unit per pixel took a thousand pixels of dragging to go from a CT's full range to a
// brain window: a drag across the view covers the range instead.
float ZR_PresetEditor::WidthGain() const {
  // A limit of 4095 across an 800-pixel area gives about 5.1 units per pixel; with no area,
  // m_fWindowGain is used.
  return m_nDragWidth > 0 ? static_cast<float>(WidthLimit()) / static_cast<float>(m_nDragWidth) : m_fWindowGain;
}

float ZR_PresetEditor::LevelGain() const {
  // The difference is taken in double because the level range can exceed int32.
  return m_nDragHeight > 0
             ? static_cast<float>(static_cast<double>(LevelMaximum()) - LevelMinimum()) / static_cast<float>(m_nDragHeight)
             : m_fWindowGain;
}

void ZR_PresetEditor::SetGreyWindow(int32_t width, int32_t level) {
  // Clamped the same way as typed values; if Threshold is on, SetGreyWidth stores the width aside
  // and the box shows 0.
  width = std::clamp(width, 0, WidthLimit());
  level = std::clamp(level, LevelMinimum(), LevelMaximum());
  SetGreyWidth(width);
  m_nGreyLevel = level;
  m_fGreyLevel = static_cast<float>(level);
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_Width, static_cast<float>(m_nGreyWidth));
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_Level, static_cast<float>(m_nGreyLevel));
  m_pLut->BuildGreyRamp(m_nGreyWidth, m_nGreyLevel);
  // The LUT is always rebuilt, but the chart is recoloured only while the editor window is
  // visible.
  if (m_pGui->IsVisible()) Recolour();
}

void ZR_PresetEditor::DragWindow(int32_t dx, int32_t dy) {
  // Builds up in floats so moves smaller than half a unit are not lost; the integers are rounded
  // from the floats each time.
  m_fGreyWidth = std::clamp(m_fGreyWidth + static_cast<float>(dx) * WidthGain(), 0.0f,
                            static_cast<float>(WidthLimit()));
  m_fGreyLevel = std::clamp(m_fGreyLevel + static_cast<float>(dy) * LevelGain(),
                            static_cast<float>(LevelMinimum()), static_cast<float>(LevelMaximum()));
  // Rounds half up: 12.5 gives 13 and -12.5 gives -12. While Threshold is on, the width used stays
  // 0 but the float keeps moving.
  m_nGreyWidth = m_bThresholdOn ? 0 : static_cast<int32_t>(std::floor(m_fGreyWidth + 0.5f));
  m_nGreyLevel = static_cast<int32_t>(std::floor(m_fGreyLevel + 0.5f));
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_Width, static_cast<float>(m_nGreyWidth));
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_Level, static_cast<float>(m_nGreyLevel));
  m_pLut->BuildGreyRamp(m_nGreyWidth, m_nGreyLevel);
  if (m_pGui->IsVisible()) Recolour();
}

void ZR_PresetEditor::DragOpacityWindow(int32_t dx, int32_t dy) {
  m_fOpacityWidth = std::clamp(m_fOpacityWidth + static_cast<float>(dx) * WidthGain(), 0.0f,
                               static_cast<float>(WidthLimit()));
  m_fOpacityLevel =
      std::clamp(m_fOpacityLevel + static_cast<float>(dy) * LevelGain(),
                 static_cast<float>(LevelMinimum()), static_cast<float>(LevelMaximum()));
  m_nOpacityWidth = static_cast<int32_t>(std::floor(m_fOpacityWidth + 0.5f));
  m_nOpacityLevel = static_cast<int32_t>(std::floor(m_fOpacityLevel + 0.5f));
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_OpacityWidth, static_cast<float>(m_nOpacityWidth));
  m_pGui->SetNumberValue(ZR_PresetCtl::Edit_OpacityLevel, static_cast<float>(m_nOpacityLevel));
  m_pLut->BuildOpacityRamp(m_nOpacityWidth, m_nOpacityLevel);
  // Unlike DragWindow, this recolours whether or not the editor window is visible.
  Recolour();
}
