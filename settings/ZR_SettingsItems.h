#pragma once
// The setting items of the settings model as the "Options" dialog handles them: which items
// differ between two models (in the order the manager applies them), the items a reset to
// the defaults applies, and how the dialog's sliders and lists map onto the stored values.

#include <cstdint>
#include <vector>

class ZR_Vis3DSettings;

// The numbers of the setting items, as the dialog reports changes and the manager applies them.
namespace ZR_SettingItem {
enum : int32_t {
  Labels = 0,
  BoundingBox = 1,
  StudyDetails = 2,
  MprCrosshairs = 3,
  LockActiveView = 4,  // no control in the dialog
  ShowCutPlane = 5,
  CutPlaneColour = 6,
  Slab = 7,
  SlabWidth = 8,
  InteractionQuality = 9,
  FinalQuality = 10,
  Downsampling = 11,
  AutoHighQuality = 12,
  LiveCutView = 13,  // no control in the dialog
  MprDisplayMode = 14,
  Brightness = 15,
  Contrast = 16,
  Glossiness = 17,
  AviCompressor = 18,
  AviQuality = 19,
  AviFrameRate = 20,
  DisableUndo = 21,
  DisableSubset = 22,
  Renderer3d = 23,
};
// The last item a reset to the defaults (and a newly loaded volume) applies.
constexpr int32_t kLastDefault = AviFrameRate;
constexpr int32_t kLast = Renderer3d;
}  // namespace ZR_SettingItem

class ZR_SettingsItems {
 public:
  static constexpr int32_t kLastItem = ZR_SettingItem::kLast;
  // The sliders of brightness, contrast and glossiness run 0..kShadingSteps.
  static constexpr int32_t kShadingSteps = 10;
  // The quality slider runs 0..kQualitySteps; each step is 10 %.
  static constexpr int32_t kQualitySteps = 10;

  // The items whose values differ, in application order: 0, 1, 2, 3, 7, 5, 8, 6, 9..12,
  // 14..23 (items 4 and 13 have no control in the dialog).
  static std::vector<int32_t> Changed(const ZR_Vis3DSettings& before, const ZR_Vis3DSettings& after);
  // What a reset to the defaults applies: items 0 to 20 and 23 (the two disable options stay).
  static std::vector<int32_t> DefaultsApplied();

  // Quality in percent from the slider and back (the slider shows the nearest lower step).
  static int32_t QualityOfPosition(int32_t position);
  static int32_t PositionOfQuality(int32_t quality);
  // Shading terms from their slider positions and back (positions truncated).
  static float BrightnessOfPosition(int32_t position);
  static float ContrastOfPosition(int32_t position);
  static float GlossinessOfPosition(int32_t position);
  static int32_t PositionOfBrightness(float brightness);
  static int32_t PositionOfContrast(float contrast);
  static int32_t PositionOfGlossiness(float glossiness);
  // The cut plane's transparency in percent and its opacity.
  static float OpacityOfTransparency(int32_t percent);
  static int32_t TransparencyOfOpacity(float opacity);
  // Downsampling factor of a list item (0 "None", 1 "50%", 2 "25%") and back; other factors
  // show as "None".
  static int32_t DownsamplingOfItem(int32_t item);
  static int32_t ItemOfDownsampling(int32_t factor);

  // The compressor list: item 0 "Default" (Cinepak), item k the k-th entry of `codes`.
  static uint32_t CompressorOfItem(const std::vector<uint32_t>& codes, int32_t item);
  // The list item showing `code`: 0 for Cinepak, else 1 + its place in `codes`; -1 when the
  // list does not hold it.
  static int32_t ItemOfCompressor(const std::vector<uint32_t>& codes, uint32_t code);
};
