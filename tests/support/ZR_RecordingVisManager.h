#pragma once
// The engine as the main window's tests see it: every operation the window calls is written
// to `calls` as "Name(arguments)". The wiring (contracts handed over, start-up, closing) always
// reaches the real manager; the user's actions reach it only while `engine` is set, so that a
// test can press every control without a study and see only what each one asks for.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "manager/ZR_VisManager.h"

class ZR_RecordingVisManager : public ZR_VisManager {
 public:
  explicit ZR_RecordingVisManager(ZR_VisGui* gui);
  ~ZR_RecordingVisManager() override;

  std::vector<std::string> calls;
  // Names left out of `calls` (for example the layout's SetupPanelView).
  std::set<std::string> quiet;
  // While false, actions are recorded only: the screens report success, LoadStudy reads
  // nothing and succeeds, IsVolumeLoaded answers `volumeLoaded`.
  bool engine = true;
  bool volumeLoaded = false;
  // Called first thing in the destructor, while the window is still tearing down.
  std::function<void()> onDestroy;

  // The calls since the last Take(), which starts a new list.
  std::vector<std::string> Take();

  // Wiring.
  void OpenLog(const std::string& appDir) override;
  void SetSettings(ZR_Settings* settings) override;
  void SetImageGallery(ZR_ImageGallery* gallery) override;
  void SetMovie(ZR_Movie* movie) override;
  void SetSeriesWriter(ZR_Series* series) override;
  void SetProgressBar(ZR_ProgressBar* progress) override;
  void SetVolumePreviewGui(ZR_VisGui* previewGui) override;
  [[nodiscard]] int32_t CreatePresetEditor(ZR_PresetEditorGui* gui) override;
  [[nodiscard]] int32_t OnCreate(ZR_ViewportTable* viewports) override;
  void SetRepaintFlags(uint8_t* flags) override;
  int32_t ConfirmExit(bool ask) override;
  void SetupPanelView(int32_t panel) override;
  void SetOffscreenSize(int32_t width, int32_t height) override;
  void SetRegionSettingsDialog(ZR_RegionSettingsDialog* dialog) override;
  void SetMipThresholdDialog(ZR_MipThresholdDialog* dialog) override;
  void SetRadialsGui(ZR_RadialsGui* gui) override;
  [[nodiscard]] int32_t SetCmprGui(ZR_CmprGui* gui) override;

  // Actions.
  void SetMprViewLimit(int32_t panel) override;
  void SetMaximisedSlot(int32_t slot) override;
  void SetRepaintQuality(int32_t quality) override;
  void RenderFullQuality() override;
  [[nodiscard]] int32_t LoadStudy(const std::vector<std::string>& files, int32_t& count) override;
  [[nodiscard]] int32_t LoadHandedOverVolume(std::unique_ptr<ZR_DicomVolume> volume) override;
  bool Show3DScreen() override;
  bool ShowMprScreen() override;
  void SetRenderMode(ZR_RenderMode mode, bool mprOnly) override;
  void Command(int32_t id, const void* argument = nullptr) override;
  void MprPopupCommand(int32_t id) override;
  void Select3dTool(ZR_Tool3d tool) override;
  void LeftDown(int32_t panel, int32_t x, int32_t y) override;
  void RightDown(int32_t panel, int32_t x, int32_t y) override;
  void MiddleDown(int32_t panel, int32_t x, int32_t y) override;
  void PointerMove(int32_t panel, int32_t x, int32_t y) override;
  void LeftUp(int32_t panel) override;
  void RightUp(int32_t panel) override;
  void MiddleUp(int32_t panel) override;
  void PanelDoubleClick(int32_t panel) override;
  void KeyDown(int32_t key, bool ctrl, bool alt, bool shift) override;
  void MouseWheel(int32_t delta, bool ctrl, bool shift) override;
  void SetSnapshotMode(bool on) override;
  void ResetMpr() override;
  void ResetView() override;
  void SetCutView(bool on) override;
  void SetCutaway(bool on) override;
  void SetCutPlaneDrag(bool on) override;
  void AlignToAxes() override;
  void ToggleMovie(bool on, const std::string& name) override;
  void OpenRegionSettings() override;
  void UndoSculpt() override;
  void MipThresholdChanged(bool final) override;
  void StartRadialSeries() override;
  void SetCurvedMpr(bool on) override;
  int32_t CmprCommand(int32_t command, float value, const ZR_SaveInfo* request) override;
  void ApplyChangedSettings() override;
  bool IsVolumeLoaded() const override;

  // How a numbered command's argument reads: "12,1" for a byte, "54,2.5" for a float,
  // "60,name,2" for a save request, "8" without one.
  static std::string DescribeCommand(int32_t id, const void* argument);

 private:
  void Record(const std::string& name, const std::string& arguments = {});
  size_t m_nTaken = 0;
};
