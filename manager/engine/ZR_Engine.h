#pragma once
// What the main window and the command-line tool ask of the engine. The window holds only this
// (its tests put a recording engine in its place); the engine object behind it owns the topic
// controllers and answers through the GUI contracts it is handed here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZR_Vocabulary.h"

class ZR_VisGui;
class ZR_Settings;
class ZR_ImageGallery;
class ZR_Movie;
class ZR_Series;
class ZR_ProgressBar;
class ZR_PresetEditorGui;
class ZR_PresetEditor;
class ZR_RenderPlatform;
class ZR_Vis3DSettings;
struct ZR_ViewportTable;
class ZR_RegionSettingsDialog;
class ZR_MipThresholdDialog;
class ZR_RadialsGui;
struct ZR_RadialsSettings;
class ZR_CmprGui;
class ZR_DicomVolume;
class ZR_VolumePreview;
struct ZR_SaveInfo;
struct MprViewInfo;
struct ZR_TrackballView;
class ZR_Box;
class ZR_StudySource;
class ZR_PacsSource;
class ZR_StudyReceiver;

class ZR_Engine {
 public:
  virtual ~ZR_Engine();

  // What the series loop does with its slices (RenderMprSeries).
  static constexpr int32_t kSeriesView = 0;
  static constexpr int32_t kSeriesSave = 1;
  static constexpr int32_t kSeriesStore = 2;
  // What a radial series does with its frames (RenderRadials).
  static constexpr int32_t kRadialStartPreview = 0;
  static constexpr int32_t kRadialEndPreview = 1;
  static constexpr int32_t kRadialShow = 2;
  static constexpr int32_t kRadialSaveAll = 3;
  static constexpr int32_t kRadialStoreAll = 4;

  // --- Wiring, in the order the window calls it (the contracts are never deleted here) ---------
  virtual void OpenLog(const std::string& appDir) = 0;
  virtual void SetSettings(ZR_Settings* settings) = 0;
  virtual void SetImageGallery(ZR_ImageGallery* gallery) = 0;
  // Also hands the writer the movie settings of the settings model.
  virtual void SetMovie(ZR_Movie* movie) = 0;
  virtual void SetSeriesWriter(ZR_Series* series) = 0;
  virtual void SetProgressBar(ZR_ProgressBar* progress) = 0;
  virtual void SetVolumePreviewGui(ZR_VisGui* previewGui) = 0;
  // The transfer-function engine on the renderer's lookup table, pointed at the program's
  // "Presets" folder; VR_PRESET_NO_MEMORY when it cannot be made.
  [[nodiscard]] virtual int32_t CreatePresetEditor(ZR_PresetEditorGui* gui) = 0;
  virtual ZR_PresetEditor* PresetEditor() const = 0;
  // The window system's rendering services; set before OnCreate.
  virtual void SetRenderPlatform(ZR_RenderPlatform* platform) = 0;
  // The settings values drawing reads; the writable one may also be changed by the keyboard
  // shortcuts and the lock.
  virtual void SetSettingsModel(const ZR_Vis3DSettings* settings) = 0;
  virtual void SetSettingsModel(ZR_Vis3DSettings* settings) = 0;
  [[nodiscard]] virtual int32_t OnCreate(ZR_ViewportTable* viewports) = 0;
  virtual void SetRepaintFlags(uint8_t* flags) = 0;
  virtual void SetRegionSettingsDialog(ZR_RegionSettingsDialog* dialog) = 0;
  virtual void SetMipThresholdDialog(ZR_MipThresholdDialog* dialog) = 0;
  virtual void SetRadialsGui(ZR_RadialsGui* gui) = 0;
  // The curved-MPR window's image panel becomes viewport 9 (VR_OG_PIXEL_FORMAT when the panel
  // cannot take the context's pixel format).
  [[nodiscard]] virtual int32_t SetCmprGui(ZR_CmprGui* gui) = 0;
  virtual void SetCaptureDir(const std::string& dir) = 0;
  // Shows the message of a result code through the application contract; 0 shows nothing.
  virtual void ReportResult(int32_t code, const std::string& detail = {}) = 0;
  virtual bool IsInitialised() const = 0;
  virtual bool IsSoftwareRendering() const = 0;
  virtual bool CanShade() const = 0;
  virtual const ZR_ViewportTable* Viewports() const = 0;
  // Asks "Exit Lumetra ?" when `ask` is set; returns the answer (0 when not asked).
  virtual int32_t ConfirmExit(bool ask) = 0;

  // --- Panels and drawing ------------------------------------------------------------------------
  virtual void SetupPanelView(int32_t panel) = 0;
  // A larger offscreen buffer when the drawing area grows beyond it.
  virtual void SetOffscreenSize(int32_t width, int32_t height) = 0;
  virtual void SetMprViewLimit(int32_t panel) = 0;
  virtual void SetMaximisedSlot(int32_t slot) = 0;
  virtual void SetRepaintQuality(int32_t quality) = 0;
  virtual void RedrawPanel(int32_t index, bool swap = true) = 0;
  virtual void Repaint(int32_t index) = 0;
  // Redraws every panel whose repaint flag is set, clearing the flag first.
  virtual void RepaintFlagged() = 0;
  virtual void RedrawViews(bool also3d) = 0;
  // Full quality for panel 0, with pointer input held off while it renders.
  virtual void RenderFullQuality() = 0;
  // While held, no panel is drawn (a script sets a view up in several steps, then draws once).
  virtual void HoldDrawing(bool held) = 0;
  virtual int64_t FramesDrawn() const = 0;
  // The panel's pixels (size cut to multiples of 4, rows bottom first, packed); null when the
  // panel cannot be read.
  virtual std::unique_ptr<uint8_t[]> ReadPanel(int32_t index, int32_t* width, int32_t* height, uint32_t format,
                                               uint32_t type, int32_t components, int32_t componentBytes,
                                               bool fromBack) = 0;
  // Full-quality frames drawn in parts from the window's event loop (see the renderer's
  // refinement): on/off, whether one is pending, the next part, how far it is.
  virtual void SetStepwiseRefinement(bool on) = 0;
  virtual bool RefinementPending() const = 0;
  virtual bool RefineStep() = 0;
  virtual int32_t RefinementPercent() const = 0;

  // --- Studies -------------------------------------------------------------------------------------
  // Reads the first `count` of `files`, offers the study and opens its subset preview (the
  // codes: ZR_StudyController::Read); the study in view stays until another one is loaded.
  [[nodiscard]] virtual int32_t LoadStudy(const std::vector<std::string>& files, int32_t& count) = 0;
  // A hand-over record as received from another process: checked, the files of its series
  // read and compared with it, and kept until LoadHandedOver. Nothing is shown to the user
  // (the socket's event must not open windows); refusals are logged and give their code.
  [[nodiscard]] virtual int32_t ReceiveHandover(const void* record, size_t size) = 0;
  virtual bool HasPendingHandover() const = 0;
  virtual void DropPendingHandover() = 0;
  // The study received is offered and its subset preview opens on the sender's range.
  [[nodiscard]] virtual int32_t LoadHandedOver() = 0;
  // Assembles the offered (or shown) study's chosen range and shows it.
  [[nodiscard]] virtual int32_t LoadVolume(ZR_DicomVolume* volume) = 0;
  // The study the subset preview is about (offered, else shown) and its preview.
  virtual ZR_DicomVolume* GetVolume() const = 0;
  virtual ZR_VolumePreview* VolumePreview() const = 0;
  virtual bool IsVolumeLoaded() const = 0;
  // Counts the studies that became the one in view: an import that changes it changes this.
  virtual int64_t StudiesShown() const = 0;
  // The patient's name and the study's description of the study in view, for the window's
  // title ("" each when unknown or nothing is loaded).
  virtual std::string PatientName() const = 0;
  virtual std::string StudyDescription() const = 0;
  // Pointer input is ignored while this holds: a long render or a load runs.
  virtual bool IsBusy() const = 0;
  // A new source of the series a folder or a DICOMDIR holds (the study browser's).
  virtual std::unique_ptr<ZR_StudySource> NewStudySource() = 0;
  // A new source of the studies on PACS nodes: query and retrieval into the local store (the
  // study browser's "Network").
  virtual std::unique_ptr<ZR_PacsSource> NewPacsSource() = 0;
  // A new DICOM receiver filing into the local store, stopped until started (the viewer's).
  virtual std::unique_ptr<ZR_StudyReceiver> NewStudyReceiver() = 0;

  // --- Screens, modes, tools -------------------------------------------------------------------
  virtual bool Show3DScreen() = 0;
  virtual bool ShowMprScreen() = 0;
  virtual void SetRenderMode(ZR_RenderMode mode, bool mprOnly) = 0;
  virtual void SetShading(bool on, bool redraw) = 0;
  // The 3D views' renderer: 0 automatic (the CPU ray caster on a software rasteriser or
  // without a usable adapter), 1 OpenGL, 2 the CPU ray caster; and which one draws now.
  virtual void ChooseRenderer(int32_t choice) = 0;
  virtual bool UsesCpuRayCaster() const = 0;
  // The 3D view's next frame is drawn anew, not taken from the renderer's last one.
  virtual void InvalidateView() = 0;
  virtual bool IsShading() const = 0;
  // The numbered entry point of the window's controls (the control's id, its 4-byte argument).
  virtual void Command(int32_t id, const void* argument = nullptr) = 0;
  virtual void MprPopupCommand(int32_t id) = 0;
  virtual void Select3dTool(ZR_Tool3d tool) = 0;
  virtual void SetSnapshotMode(bool on) = 0;
  virtual void ResetMpr() = 0;
  virtual void ResetView() = 0;
  virtual void AlignToAxes() = 0;
  virtual void ApplyChangedSettings() = 0;

  // --- Pointer and keyboard (panel pixels, y downwards) -------------------------------------------
  virtual void LeftDown(int32_t panel, int32_t x, int32_t y) = 0;
  virtual void RightDown(int32_t panel, int32_t x, int32_t y) = 0;
  virtual void MiddleDown(int32_t panel, int32_t x, int32_t y) = 0;
  virtual void PointerMove(int32_t panel, int32_t x, int32_t y) = 0;
  virtual void LeftUp(int32_t panel) = 0;
  virtual void RightUp(int32_t panel) = 0;
  virtual void MiddleUp(int32_t panel) = 0;
  virtual void PanelDoubleClick(int32_t panel) = 0;
  virtual void KeyDown(int32_t key, bool ctrl, bool alt, bool shift) = 0;
  virtual void MouseWheel(int32_t delta, bool ctrl, bool shift) = 0;

  // --- MPR views ---------------------------------------------------------------------------------
  virtual const MprViewInfo& MprView(int32_t panel) const = 0;
  virtual int32_t ActiveMprView() const = 0;
  virtual float PhysicalLength() const = 0;
  virtual void TurnMprView(int32_t panel, float degreesAboutRight, float degreesAboutUp) = 0;
  virtual void MoveMprView(int32_t panel, float millimetres) = 0;
  virtual void ShowStandardOrientation(int32_t code) = 0;
  // The trackball a rotating drag in the panel turns the volume by.
  virtual ZR_TrackballView RotationTrackball(int32_t panel) const = 0;

  // --- Cut plane, VOI, MIP threshold, region ------------------------------------------------------
  virtual void SetCutView(bool on) = 0;
  virtual void SetCutaway(bool on) = 0;
  virtual void SetCutPlaneDrag(bool on) = 0;
  virtual void AlignCutPlaneToMprView(int32_t panel) = 0;
  virtual void SetVoiEnabled(bool on) = 0;
  // The VOI box in voxels of the full volume; refused (false) unless the size is positive.
  virtual bool SetVoi(const std::array<float, 3>& size, const std::array<float, 3>& position) = 0;
  virtual const ZR_Box& Voi() const = 0;
  virtual void MipThresholdChanged(bool final) = 0;
  virtual void SetMipThreshold(int32_t value) = 0;
  virtual void EnableMipThreshold(bool on) = 0;
  virtual int32_t MipThresholdIndex() const = 0;
  // The lowest and highest value of the study's table (what a threshold can be).
  virtual void ValueRange(int32_t* low, int32_t* high) const = 0;
  virtual void OpenRegionSettings() = 0;
  virtual void UndoSculpt() = 0;

  // --- Captures, series, movies, radial series, curved MPR --------------------------------------
  virtual int32_t WriteView(int32_t panel, int32_t mode, const std::string& file) = 0;
  virtual int32_t RenderMprSeries(int32_t panel, int32_t action, const ZR_SaveInfo* request) = 0;
  // The files of an earlier series of this program under `baseName` that are there now.
  virtual std::vector<std::string> EarlierSeriesFiles(const std::string& baseName, int32_t mode) const = 0;
  virtual void SetSeriesPause(int32_t ms) = 0;
  virtual void ToggleMovie(bool on, const std::string& name) = 0;
  virtual bool MovieCapture() const = 0;
  virtual int32_t MovieEventCount() const = 0;
  virtual void CancelMovie() = 0;
  virtual void StartRadialSeries() = 0;
  virtual int32_t RenderRadials(int32_t kind, const ZR_RadialsSettings& settings, const ZR_SaveInfo* request) = 0;
  virtual void CancelRadialSeries() = 0;
  virtual void SetCurvedMpr(bool on) = 0;
  virtual int32_t CmprCommand(int32_t command, float value, const ZR_SaveInfo* request) = 0;
  // Points on the active view's curve (a section or panorama needs two).
  virtual int32_t ActiveCurvePoints() const = 0;
};
