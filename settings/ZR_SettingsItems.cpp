/*
 * Translates between the settings model and the Options dialog. Changed compares two models record
 * by record and lists the numbers of the differing items in a fixed order, and DefaultsApplied
 * lists what a reset applies. The remaining pairs convert slider positions and list items to
 * stored values and back: position to value when the dialog is read, value to position when it is
 * filled.
 */
#include "settings/ZR_SettingsItems.h"

#include <algorithm>

#include "settings/ZR_Vis3DSettings.h"

namespace {
// Cinepak, the compressor of a fresh settings file.
const uint32_t kDefaultCompressor = AviSettings{}.compressor;
}  // namespace

std::vector<int32_t> ZR_SettingsItems::Changed(const ZR_Vis3DSettings& before, const ZR_Vis3DSettings& after) {
  std::vector<int32_t> items;
  // Items are pushed in call order, so the order of the add calls below is the application order:
  // Slab comes before ShowCutPlane, and items 4 and 13 are never compared.
  const auto add = [&items](bool differs, int32_t item) {
    if (differs) items.push_back(item);
  };
  const DisplaySettings& d0 = before.Display();
  const DisplaySettings& d1 = after.Display();
  const CutPlaneSettings& c0 = before.CutPlane();
  const CutPlaneSettings& c1 = after.CutPlane();
  const RendererSettings& r0 = before.Renderer();
  const RendererSettings& r1 = after.Renderer();
  const AviSettings& a0 = before.Avi();
  const AviSettings& a1 = after.Avi();
  add(d0.labelMode != d1.labelMode, ZR_SettingItem::Labels);
  add(d0.showBoundingBox != d1.showBoundingBox, ZR_SettingItem::BoundingBox);
  add(d0.showStudyDetails != d1.showStudyDetails, ZR_SettingItem::StudyDetails);
  add(d0.showMprCrosshairs != d1.showMprCrosshairs, ZR_SettingItem::MprCrosshairs);
  add(c0.slab != c1.slab, ZR_SettingItem::Slab);
  add(c0.showCutPlane != c1.showCutPlane, ZR_SettingItem::ShowCutPlane);
  add(c0.slabWidth != c1.slabWidth, ZR_SettingItem::SlabWidth);
  // The four colour components form one item, so a change to any of them reports CutPlaneColour
  // once.
  add(c0.red != c1.red || c0.green != c1.green || c0.blue != c1.blue || c0.opacity != c1.opacity, ZR_SettingItem::CutPlaneColour);
  add(r0.interactionQuality != r1.interactionQuality, ZR_SettingItem::InteractionQuality);
  add(r0.finalQuality != r1.finalQuality, ZR_SettingItem::FinalQuality);
  add(r0.downsampling != r1.downsampling, ZR_SettingItem::Downsampling);
  add(r0.autoHighQuality != r1.autoHighQuality, ZR_SettingItem::AutoHighQuality);
  add(r0.mprDisplayMode != r1.mprDisplayMode, ZR_SettingItem::MprDisplayMode);
  add(r0.brightness != r1.brightness, ZR_SettingItem::Brightness);
  add(r0.contrast != r1.contrast, ZR_SettingItem::Contrast);
  add(r0.glossiness != r1.glossiness, ZR_SettingItem::Glossiness);
  add(a0.compressor != a1.compressor, ZR_SettingItem::AviCompressor);
  add(a0.quality != a1.quality, ZR_SettingItem::AviQuality);
  add(a0.frameRate != a1.frameRate, ZR_SettingItem::AviFrameRate);
  add(before.Performance().disableUndo != after.Performance().disableUndo, ZR_SettingItem::DisableUndo);
  add(before.Performance().disableSubset != after.Performance().disableSubset, ZR_SettingItem::DisableSubset);
  add(r0.renderer3d != r1.renderer3d, ZR_SettingItem::Renderer3d);
  return items;
}

std::vector<int32_t> ZR_SettingsItems::DefaultsApplied() {
  std::vector<int32_t> items;
  // Items 0 to 20 in order, then 23, which leaves out the two disable options 21 and 22.
  for (int32_t item = ZR_SettingItem::Labels; item <= ZR_SettingItem::kLastDefault; ++item) items.push_back(item);
  items.push_back(ZR_SettingItem::Renderer3d);
  return items;
}

int32_t ZR_SettingsItems::QualityOfPosition(int32_t position) {
  // Out-of-range positions are clamped first: 7 gives 70, and 12 gives 100.
  return 10 * std::clamp(position, 0, kQualitySteps);
}

// Integer division truncates, so 55 % maps to position 5 and 100 % to position 10.
int32_t ZR_SettingsItems::PositionOfQuality(int32_t quality) { return std::clamp(quality, 0, 100) / 10; }

// Position 5 gives 2.0, the stored default, and 0 and 10 give the ends 1.0 and 3.0. Positions are
// not clamped here.
float ZR_SettingsItems::BrightnessOfPosition(int32_t position) {
  return 1.0f + 2.0f * static_cast<float>(position) / kShadingSteps;
}
// Position 5 gives 2.5, the default contrast, and 10 gives 4.0.
float ZR_SettingsItems::ContrastOfPosition(int32_t position) {
  return 1.0f + 3.0f * static_cast<float>(position) / kShadingSteps;
}
float ZR_SettingsItems::GlossinessOfPosition(int32_t position) {
  return 32.0f * static_cast<float>(position) / kShadingSteps;
}
// The 1e-4 lets a value that float arithmetic puts just below a whole step, such as 2.9999998,
// still truncate to that step; the result is then clamped to 0..10.
int32_t ZR_SettingsItems::PositionOfBrightness(float brightness) {
  return std::clamp(static_cast<int32_t>((brightness - 1.0f) * 0.5f * kShadingSteps + 1e-4f), 0, kShadingSteps);
}
int32_t ZR_SettingsItems::PositionOfContrast(float contrast) {
  return std::clamp(static_cast<int32_t>((contrast - 1.0f) * kShadingSteps / 3.0f + 1e-4f), 0, kShadingSteps);
}
int32_t ZR_SettingsItems::PositionOfGlossiness(float glossiness) {
  return std::clamp(static_cast<int32_t>(kShadingSteps * glossiness / 32.0f + 1e-4f), 0, kShadingSteps);
}

float ZR_SettingsItems::OpacityOfTransparency(int32_t percent) {
  // Percent is clamped to 0..100, and 80 % transparency gives opacity 0.2.
  return static_cast<float>(100 - std::clamp(percent, 0, 100)) * 0.01f;
}
int32_t ZR_SettingsItems::TransparencyOfOpacity(float opacity) {
  // Rounded: 0.2 is stored as 0.2000000030, whose complement truncates to 79.
  return std::clamp(static_cast<int32_t>((1.0f - opacity) * 100.0f + 0.5f), 0, 100);
}

// Item 1 gives factor 2, item 2 gives factor 4, and any other item gives 1. ItemOfDownsampling
// maps back and puts factors other than 2 and 4 on item 0.
int32_t ZR_SettingsItems::DownsamplingOfItem(int32_t item) { return item == 1 ? 2 : item == 2 ? 4 : 1; }
int32_t ZR_SettingsItems::ItemOfDownsampling(int32_t factor) { return factor == 2 ? 1 : factor == 4 ? 2 : 0; }

uint32_t ZR_SettingsItems::CompressorOfItem(const std::vector<uint32_t>& codes, int32_t item) {
  // Item k is codes[k-1], while item 0, negatives and items past the list give the default. With
  // two codes, item 2 is the second code and item 3 the default.
  if (item <= 0 || static_cast<size_t>(item) > codes.size()) return kDefaultCompressor;
  return codes[static_cast<size_t>(item) - 1];
}

int32_t ZR_SettingsItems::ItemOfCompressor(const std::vector<uint32_t>& codes, uint32_t code) {
  // This is checked before the list, so the default code shows as item 0 even when codes also
  // holds it.
  if (code == kDefaultCompressor) return 0;
  const auto found = std::find(codes.begin(), codes.end(), code);
  // The distance from begin is 0-based, and the +1 skips the default entry at item 0.
  return found == codes.end() ? -1 : static_cast<int32_t>(found - codes.begin()) + 1;
}
