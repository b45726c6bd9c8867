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
#include "manager/engine/ZR_Engine.h"

// Stands in front of a real manager, as the window's engine.
class ZR_RecordingEngine : public ZR_Engine {
 public:
  explicit ZR_RecordingEngine(ZR_VisGui* gui);
  ~ZR_RecordingEngine() override;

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

  // Not recorded: passed on as they are.
  ZR_PresetEditor* PresetEditor() const override;
  void SetRenderPlatform(ZR_RenderPlatform* platform) override;
  void SetSettingsModel(const ZR_Vis3DSettings* settings) override;
  void SetSettingsModel(ZR_Vis3DSettings* settings) override;
  void SetCaptureDir(const std::string& dir) override;
  bool IsInitialised() const override;
  bool IsSoftwareRendering() const override;
  bool CanShade() const override;
  const ZR_ViewportTable* Viewports() const override;
  void RedrawPanel(int32_t index, bool swap = true) override;
  void Repaint(int32_t index) override;
  void RepaintFlagged() override;
  void RedrawViews(bool also3d) override;
  void HoldDrawing(bool held) override;
  int64_t FramesDrawn() const override;
  std::unique_ptr<uint8_t[]> ReadPanel(int32_t index, int32_t* width, int32_t* height, uint32_t format, uint32_t type, int32_t components, int32_t componentBytes, bool fromBack) override;
  void SetStepwiseRefinement(bool on) override;
  bool RefinementPending() const override;
  bool RefineStep() override;
  int32_t RefinementPercent() const override;
  int32_t ReceiveHandover(const void* record, size_t size) override;
  bool HasPendingHandover() const override;
  void DropPendingHandover() override;
  int32_t LoadHandedOver() override;
  int32_t LoadVolume(ZR_DicomVolume* volume) override;
  ZR_DicomVolume* GetVolume() const override;
  ZR_VolumePreview* VolumePreview() const override;
  int64_t StudiesShown() const override;
  std::string PatientName() const override;
  std::string StudyDescription() const override;
  bool IsBusy() const override;
  void SetShading(bool on, bool redraw) override;
  bool IsShading() const override;
  const MprViewInfo& MprView(int32_t panel) const override;
  int32_t ActiveMprView() const override;
  float PhysicalLength() const override;
  void TurnMprView(int32_t panel, float degreesAboutRight, float degreesAboutUp) override;
  void MoveMprView(int32_t panel, float millimetres) override;
  void ShowStandardOrientation(int32_t code) override;
  ZR_TrackballView RotationTrackball(int32_t panel) const override;
  void AlignCutPlaneToMprView(int32_t panel) override;
  void SetVoiEnabled(bool on) override;
  bool SetVoi(const std::array<float, 3>& size, const std::array<float, 3>& position) override;
  void SetMipThreshold(int32_t value) override;
  void EnableMipThreshold(bool on) override;
  int32_t MipThresholdIndex() const override;
  void ValueRange(int32_t* low, int32_t* high) const override;
  int32_t WriteView(int32_t panel, int32_t mode, const std::string& file) override;
  int32_t RenderMprSeries(int32_t panel, int32_t action, const ZR_SaveInfo* request) override;
  std::vector<std::string> EarlierSeriesFiles(const std::string& baseName, int32_t mode) const override;
  void SetSeriesPause(int32_t ms) override;
  bool MovieCapture() const override;
  int32_t MovieEventCount() const override;
  void CancelMovie() override;
  int32_t RenderRadials(int32_t kind, const ZR_RadialsSettings& settings, const ZR_SaveInfo* request) override;
  void CancelRadialSeries() override;
  int32_t ActiveCurvePoints() const override;

  void ReportResult(int32_t code, const std::string& detail = {}) override;
  const ZR_Box& Voi() const override;
  void ChooseRenderer(int32_t choice) override;
  bool UsesCpuRayCaster() const override;
  void InvalidateView() override;
  std::unique_ptr<ZR_StudySource> NewStudySource() override;
  std::unique_ptr<ZR_PacsSource> NewPacsSource() override;
  std::unique_ptr<ZR_StudyReceiver> NewStudyReceiver() override;

  // The engine behind the recording.
  ZR_VisManager& Real() { return *m_pReal; }

 private:
  std::unique_ptr<ZR_VisManager> m_pReal;
  void Record(const std::string& name, const std::string& arguments = {});
  size_t m_nTaken = 0;
};
