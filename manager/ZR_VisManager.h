#pragma once
// The one engine object, a facade: it owns the renderers, the topic controllers (each keeps its
// own state: manager/README.md) and the state of the topics not yet split off, and drives the
// user interface back only through the GUI contracts. Its own operations are split by topic
// over ZR_VisManager_*.cpp.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZR_Ids.h"
#include "core/ZR_Result.h"
#include "core/ZR_ViewportTable.h"
#include "core/ZR_Vocabulary.h"
#include "manager/engine/ZR_Engine.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_LoadState.h"
#include "manager/ZR_MprLayout.h"
#include "manager/ZR_PointerRoute.h"
#include "manager/ZR_PointerState.h"
#include "manager/ZR_ScreenState.h"
#include "manager/ZR_RunState.h"
#include "manager/ZR_AdapterState.h"
#include "manager/ZR_RendererChoice.h"
#include "manager/ZR_VolumeState.h"
#include "edit3d/ZR_VoiOutline.h"
#include "manager/ZR_MeasureController.h"
#include "manager/ZR_StudyController.h"
#include "manager/ZR_RegionController.h"
#include "manager/ZR_MipThresholdController.h"
#include "manager/ZR_CaptureController.h"
#include "manager/ZR_MovieController.h"
#include "manager/ZR_RadialsController.h"
#include "manager/ZR_CurveController.h"
#include "manager/ZR_VoiController.h"
#include "manager/ZR_SlabController.h"
#include "manager/ZR_CutController.h"
#include "manager/ZR_RefinementController.h"
#include "mpr/MprViewInfo.h"
#include "mpr/ZR_MprPane.h"
#include "dicom/ZR_VolumeLoader.h"
#include "presets/ZR_PresetEditorHost.h"
#include "render/OpenGlText.h"
#include "render/PBuffer.h"
#include "render/ZR_OverlayPainter.h"
#include "render/RenderShared.h"
#include "render/ZR_GpuPrograms.h"
#include "render/ZR_SoftwareRenderer.h"
#include "render/ZR_Texture3dRenderer.h"

class ZR_VisGui;
class ZR_EngineObserver;
class ZR_ProgressBar;
class ZR_Settings;
class ZR_ImageGallery;
class ZR_Movie;
class ZR_Series;
class ZR_Radials;
class ZR_RadialsGui;
class ZR_CmprGui;
struct ZR_SaveInfo;
class ZR_Image;
class ZR_RenderPlatform;
class ZR_Vis3DSettings;
class ZR_DicomVolume;
class ZR_VolumePreview;
class ZR_PresetEditor;
class ZR_PresetEditorGui;
class ZR_RegionSettingsDialog;
class ZR_MipThresholdDialog;
struct ZR_RegionSettingsRecord;
struct ZR_MipThresholdRecord;

// The manager loads the ranges the subset preview chooses and redraws for the preset engine.
//
// What the main window calls is virtual: its tests stand a recording manager in for the engine
// to see each control reach its operation.
class ZR_VisManager : public ZR_Engine,
                      private ZR_EngineHost,
                      public ZR_VolumeLoader,
                      public ZR_PresetEditorHost {
 public:
  // A listener to the engine's own work (allocations of a load, slabs drawn); null: none.
  void SetObserver(ZR_EngineObserver* observer) { m_pObserver = observer; }
  // The rendering state and the font are the process's unless a test gives its own.
  explicit ZR_VisManager(ZR_VisGui* appGui, RenderShared& shared = RenderShared::Instance(),
                         OpenGlText& text = OpenGlText::Instance());
  ~ZR_VisManager() override;
  ZR_VisManager(const ZR_VisManager&) = delete;
  ZR_VisManager& operator=(const ZR_VisManager&) = delete;

  // --- Wiring, in the order the main window calls it -------------------------------------
  void OpenLog(const std::string& appDir) override;
  void SetSettings(ZR_Settings* settings) override { m_pSettings = settings; }
  void SetImageGallery(ZR_ImageGallery* gallery) override { m_pImageGallery = gallery; }
  // Also hands the writer the movie settings of the settings model.
  void SetMovie(ZR_Movie* movie) override;
  void SetSeriesWriter(ZR_Series* series) override { m_pSeriesWriter = series; }
  void SetProgressBar(ZR_ProgressBar* progress) override { m_pProgressBar = progress; }
  void SetVolumePreviewGui(ZR_VisGui* previewGui) override { m_oStudies.SetPreviewGui(previewGui); }
  // Creates the transfer-function engine on the renderer's lookup table, pointed at the
  // program's "Presets" folder; VR_PRESET_NO_MEMORY when it cannot be made.
  [[nodiscard]] int32_t CreatePresetEditor(ZR_PresetEditorGui* gui) override;
  // The window system's rendering services; set before OnCreate.
  void SetRenderPlatform(ZR_RenderPlatform* platform) override { m_pPlatform = platform; }
  // The settings values drawing reads (study details, quality levels); defaults without.
  void SetSettingsModel(const ZR_Vis3DSettings* settings) override {
    m_pSettingsModel = settings;
    m_pWritableSettings = nullptr;
  }
  // A model the keyboard shortcuts and the lock may also change.
  void SetSettingsModel(ZR_Vis3DSettings* settings) override {
    m_pSettingsModel = settings;
    m_pWritableSettings = settings;
  }
  [[nodiscard]] int32_t OnCreate(ZR_ViewportTable* viewports) override;
  void SetRepaintFlags(uint8_t* flags) override { m_pRepaintFlags = flags; }
  const uint8_t* RepaintFlags() const { return m_pRepaintFlags; }

  // --- Messages ----------------------------------------------------------------------------
  // Shows the message of a result code through the application contract; 0 shows nothing.
  // `detail` (what was found, why a file was refused) follows the code's message after an
  // empty line.
  void ReportResult(int32_t code, const std::string& detail = {}) override;

  // --- Main-window operations ---------------------------------------------------------------
  // Asks "Exit Lumetra ?" when `ask` is set; returns the answer (0 when not asked).
  int32_t ConfirmExit(bool ask) override;
  void SetupPanelView(int32_t panel) override;
  void SetShading(bool on, bool redraw) override;
  // When the drawing area grows beyond the offscreen buffer, a larger one is made; the
  // study details need an area of more than 600 pixels both ways.
  void SetOffscreenSize(int32_t width, int32_t height) override;

  // --- Redraw (ZR_VisManager_Redraw.cpp) -----------------------------------------------------
  void RedrawPanel(int32_t index, bool swap = true) override;
  void Repaint(int32_t index) override;
  // Redraws every panel whose repaint flag is set, clearing the flag first.
  void RepaintFlagged() override;
  void RedrawViews(bool also3d) override;
  void SelectQuality(int32_t level, bool invalidate) override;
  // Clears a panel to black and shows it; true when the buffers were swapped.
  bool ClearPanel(int32_t index) override;
  // The panel's pixels (its size cut to multiples of 4, rows bottom first, packed), owned by
  // the caller; null when the panel cannot be read.
  std::unique_ptr<uint8_t[]> ReadPanel(int32_t index, int32_t* width, int32_t* height,
                                       uint32_t format, uint32_t type, int32_t components,
                                       int32_t componentBytes, bool fromBack) override;
  void SetMprViewLimit(int32_t panel) override { m_oMpr.nViewLimit = panel; }
  void SetMaximisedSlot(int32_t slot) override { m_oMpr.nMaximisedSlot = slot; }
  void SetRepaintQuality(int32_t quality) override { m_oScreen.nRepaintQuality = quality; }
  // Full quality for panel 0, with pointer input held off while it renders.
  void RenderFullQuality() override;
  // While held, no panel is drawn: a script that sets up a view in several steps (load,
  // screen, mode, shading) draws the result once, when it asks for it after releasing.
  void HoldDrawing(bool held) override { m_oRun.bDrawingHeld = held; }
  // 3D frames the texture renderer has drawn so far (each is a full pass over the slices).
  int64_t FramesDrawn() const override {  // The caster's frames count too
    return m_oTexture3dRenderer.FramesDrawn() + m_oRendererChoice.Caster().FramesDrawn();
  }

  // --- Full quality in parts (ZR_RefinementController) ------------------------------------------
  void SetStepwiseRefinement(bool on) override { m_oRefine.SetEnabled(on); }
  bool StepwiseRefinement() const { return m_oRefine.Enabled(); }
  bool RefinementPending() const override { return m_oRefine.Pending(); }
  void SetRefinementPartMs(double ms) { m_oRefine.SetPartMs(ms); }
  bool RefineStep() override { return m_oRefine.Step(); }
  void FinishRefinement() { m_oRefine.Finish(); }
  void CancelRefinement() { m_oRefine.Cancel(); }
  int32_t RefinementPercent() const override { return m_oRefine.Percent(); }
  int64_t RefinementPartsDrawn() const { return m_oRefine.PartsDrawn(); }
  int64_t RefinementsCompleted() const { return m_oRefine.Completed(); }
  // Whether the last 3D frame drawn was of interactive quality (the reduced copy or the
  // interaction sampling rate).
  bool LastFrameInteractive() const;

  // --- Loading (ZR_VisManager_Loading.cpp, ZR_VisManager_Volume.cpp) ------------------------
  [[nodiscard]] int32_t LoadStudy(const std::vector<std::string>& files, int32_t& count) override {
    return m_oStudies.Read(files, count);
  }
  // A new source of the series a folder or a DICOMDIR holds (the study browser's).
  std::unique_ptr<ZR_StudySource> NewStudySource() override;
  // The study browser's network source and the viewer's receiver (ZR_VisManager_Network.cpp).
  std::unique_ptr<ZR_PacsSource> NewPacsSource() override;
  std::unique_ptr<ZR_StudyReceiver> NewStudyReceiver() override;
  // A volume described by another process is offered as LoadStudy offers one. Refused (4,
  // nothing changed) while it carries no pixels (ReceiveHandover reads them). The subset
  // preview opens on the volume's slice range when this machine can load it.
  [[nodiscard]] int32_t LoadHandedOverVolume(std::unique_ptr<ZR_DicomVolume> volume);
  [[nodiscard]] int32_t ReceiveHandover(const void* record, size_t size) override {
    return m_oStudies.Receive(record, size);
  }
  bool HasPendingHandover() const override { return m_oStudies.HasPending(); }
  void DropPendingHandover() override { m_oStudies.DropPending(); }
  [[nodiscard]] int32_t LoadHandedOver() override { return m_oStudies.LoadPending(); }
  int64_t StudiesShown() const override { return m_oVolume.nStudiesShown; }
  std::string PatientName() const override { return m_oVolume.bLoaded ? m_oVolume.sPatientName : std::string(); }
  std::string StudyDescription() const override {
    return m_oVolume.bLoaded ? m_oVolume.sStudyDescription : std::string();
  }
  // Assembles the volume's range first..last into the renderers and shows it; null only
  // unloads. The volume must be the study offered or the one in view (GetVolume()). A range
  // that cannot be loaded at all (too few slices, not square) is refused before anything is
  // unloaded; an offered study replaces the one in view once its range passes that check.
  [[nodiscard]] int32_t LoadVolume(ZR_DicomVolume* volume) override;
  void PreviewCancelled(ZR_DicomVolume* volume) override { m_oStudies.PreviewCancelled(volume); }
  ZR_DicomVolume* GetVolume() const override { return m_oStudies.Current(); }
  ZR_VolumePreview* VolumePreview() const override { return m_oStudies.Preview(); }
  ZR_DicomVolume* ShownVolume() const { return m_oStudies.InView(); }
  bool HasOfferedVolume() const { return m_oStudies.HasOffer(); }
  ZR_PresetEditor* PresetEditor() const override { return m_pPresetEditor.get(); }
  bool IsLoading() const { return m_oLoad.bLoading; }
  // Pointer input is ignored while this holds: a long render or a load runs.
  bool IsBusy() const override { return m_oRun.bBusy || m_oLoad.bLoading; }
  // Voxels the histogram was counted from (those of the full-resolution buffer).
  uint64_t HistogramVoxels() const { return m_oLoad.nHistogramVoxels; }
  int32_t Reduction() const { return m_oVolume.nReduction; }
  bool IsSubsampled() const { return m_oVolume.bSubsampled; }

  // --- Screens (ZR_VisManager_Screens.cpp) ------------------------------------------------------
  // Both return true; while a load runs they change nothing.
  bool Show3DScreen() override;
  bool ShowMprScreen() override;
  // `mprOnly` sets the MPR screen's 3D view up instead of panel 0 (and leaves the 3D screen's
  // mode as it is). A number outside the modes changes nothing.
  void SetRenderMode(ZR_RenderMode mode, bool mprOnly) override;
  ZR_RenderMode RenderMode() const { return m_oScreen.nRenderMode; }
  ZR_Tool3d Tool3d() const { return m_oScreen.nTool3d; }

  // --- Commands (ZR_VisManager_Commands.cpp) ----------------------------------------------------
  // The numbered entry point of the main window's controls: the number is the id of the
  // control that sends it, `argument` points at its 4-byte argument (a byte, an int32 or a
  // float) or is null. Numbers without an operation are accepted and do nothing.
  void Command(int32_t id, const void* argument = nullptr) override;
  // The MPR panels' pop-up menu, by menu id; the same rule.
  void MprPopupCommand(int32_t id) override;
  // The 3D tool buttons: the tool and the cursor of panel 0.
  void Select3dTool(ZR_Tool3d tool) override { Set3dTool(tool); }

  // --- Pointer and keyboard (ZR_VisManager_Interaction.cpp, ZR_VisManager_Keys.cpp) -----------
  // Pointer events of the drawing panels, in panel pixels (x to the right, y downwards). None
  // does anything while no volume is loaded or a movie is being rendered into its file; the
  // presses, the move and the left release also wait while a long operation runs.
  void LeftDown(int32_t panel, int32_t x, int32_t y) override;
  void RightDown(int32_t panel, int32_t x, int32_t y) override;
  void MiddleDown(int32_t panel, int32_t x, int32_t y) override;
  void PointerMove(int32_t panel, int32_t x, int32_t y) override;
  void LeftUp(int32_t panel) override;
  void RightUp(int32_t panel) override;
  void MiddleUp(int32_t panel) override;
  // After the window enlarged or restored the panel: its next move event is ignored.
  void PanelDoubleClick(int32_t panel) override;
  // A key of the main window (codes of ZR_Keys.h) with the three modifier states; nothing
  // while no volume is loaded or a long operation runs.
  void KeyDown(int32_t key, bool ctrl, bool alt, bool shift) override;
  // The mouse wheel in the MPR screen: one step of the target view along its normal per call,
  // in the direction of `delta`'s sign (Ctrl: 5 % of the view's depth, Shift: 0.1 units).
  void MouseWheel(int32_t delta, bool ctrl, bool shift) override;
  // The gesture handler of the 3D views (panels 0 and 8), also replayed by recorded movies;
  // `kind` is one of ZR_EngineHost's.
  void Drag3D(int32_t panel, int32_t lastX, int32_t lastY, int32_t x, int32_t y, int32_t kind, bool left,
              bool middle, bool right, ZR_Tool3d tool) override;
  // After a transfer-function drag: the tables uploaded and the views redrawn.
  void RedrawAfterTableChange(bool alsoMpr);

  // --- Tools, modes and the MPR layout (ZR_VisManager_Keys.cpp, ZR_VisManager_Mpr.cpp) -------
  // Restore gives back the tool that the last non-measurement choice replaced; a number
  // outside the tools changes nothing.
  void SetMprTool(ZR_MprTool tool) override;
  void SetSnapshotMode(bool on) override;
  // Crosshair lines shown or not (the crosshair button, Ctrl+X, the setting): the MPR views'
  // lines and the orthogonal panes' crosshair; hidden, a grabbed line is let go. The setting
  // follows and is marked changed; the views redraw.
  void SetCrosshair(bool shown);
  // The MPR views in grey (the window) or through the colour table; the setting follows.
  void SetGrayMpr(bool gray);
  // The layout (single, multi-MPR series, slab) of an MPR view, which becomes the one panel 8
  // shows; the MPR controls follow the active view. A number outside 4..7 or the layouts
  // changes nothing.
  void SetMprLayout(int32_t panel, int32_t layout);
  // The active view stays active whatever the pointer does; `markChanged` marks the settings.
  void SetLockActiveView(bool locked, bool markChanged);
  bool LockActiveView() const { return m_oMpr.bLockActiveView; }
  // The MPR layout back to its standard planes; the MPR views and panel 8 redraw.
  void ResetMpr() override;
  // The 3D view as a fresh load shows it: view window, rotation, cut plane and VOI (off);
  // then the MPR layout of the screen shown.
  void ResetView() override;

  // --- Cut plane and VOI (ZR_VisManager_CutVoi.cpp) ------------------------------------------
  // The 3D view clipped by the cut plane (and showing it, as the settings ask).
  void SetCutView(bool on) override { m_oCut.SetCutView(on); }
  bool CutView() const { return m_oCut.CutView(); }
  // Panel 8 clipped by the plane of the MPR view it shows.
  void SetCutaway(bool on) override { m_oCut.SetCutaway(on); }
  bool Cutaway() const { return m_oCut.Cutaway(); }
  // While on, panel 8 follows the MPR views as they are dragged ("Update on Drag"); the
  // setting follows.
  void SetCutPlaneDrag(bool on) override { m_oCut.SetPlaneDrag(on); }
  // The cut plane of the 3D view put on the plane of an MPR view (4..7): its normal is the
  // cut's normal, its centre the cut's origin.
  void AlignCutPlaneToMprView(int32_t panel) override { m_oCut.AlignToMprView(panel); }
  void SetVoiEnabled(bool on) override { m_oVoi.SetEnabled(on); }
  bool VoiEnabled() const { return m_oShared.VoiEnabled(); }
  const ZR_Box& Voi() const override { return m_oShared.GetVoi(); }
  bool SetVoi(const ZR_Box::Vector& size, const ZR_Box::Vector& position) override {
    return m_oVoi.Set(size, position);
  }
  const ZR_VoiOutline::Edges& VoiEdges(int32_t panel) const { return m_oVoi.Edges(panel); }
  // The 3D view's rotation snapped to the nearest axis-aligned one.
  void AlignToAxes() override;
  // Standard orientation 0..5 (L, R, A, P, I, S): of the active MPR view in the MPR screen, of
  // the 3D view in the 3D screen.
  void ShowStandardOrientation(int32_t code) override;
  // Turns an MPR view's plane about its own right and up directions (degrees), or moves it
  // along its normal (millimetres); the views redraw.
  void TurnMprView(int32_t panel, float degreesAboutRight, float degreesAboutUp) override;
  void MoveMprView(int32_t panel, float millimetres) override;
  const MprViewInfo& MprView(int32_t panel) const override { return m_oMpr.aViews[panel]; }
  int32_t ActiveMprView() const override { return m_oMpr.nActiveView; }
  int32_t MainMprView() const { return m_oMpr.nMainView; }
  ZR_MprTool MprTool() const { return m_oMpr.nTool; }
  int32_t CrosshairDrag() const { return m_oMpr.nCrosshairDrag; }
  int32_t LineDrag() const { return m_oPointer.nLineDrag; }
  bool CrosshairShown() const { return m_oMpr.bCrosshair; }
  bool SnapshotMode() const { return m_oScreen.bSnapshotMode; }
  const ZR_OrthoViews& OrthoViews() const { return m_oMpr.oOrthoViews; }
  // Where the orthogonal panes' slice lines are (ZR_OrthoSliceLines codes 1..6, index code - 1).
  const int32_t* SliceLines() const { return m_oMpr.aSliceLines; }
  // The box extent E the MPR views span and the physical length P (mm) of the largest side.
  float MprExtent() const override;
  float PhysicalLength() const override;

  // --- Quick windows (ZR_VisManager_Presets.cpp) -----------------------------------------------
  // A window of ZR_QuickWindows for the MPR views, which become grey if they were coloured;
  // false (nothing changed) when it does not apply to the study: the fixed Hounsfield windows
  // to a study that is not CT, the file window to files that suggest none.
  bool ApplyQuickWindow(int32_t which);
  bool QuickWindowAvailable(int32_t which) const;

  // --- Movies (ZR_MovieController) -------------------------------------------------------------
  void ToggleMovie(bool on, const std::string& name) override { m_oMovie.Toggle(on, name); }
  bool MovieCapture() const override { return m_oMovie.Capturing(); }
  int32_t MovieEventCount() const override { return m_oMovie.EventCount(); }
  // The progress window's Cancel: the movie stops after the current frame and is not kept.
  void CancelMovie() override { m_oRun.bMovieRecording = false; }

  // --- Region tools and undo (ZR_VisManager_Roi.cpp) -----------------------------------------
  // The region dialog: kept with its record, which starts as the settings model's region
  // defaults. Null: no dialog.
  void SetRegionSettingsDialog(ZR_RegionSettingsDialog* dialog) override;
  // "Settings": the dialog shown; what it accepts becomes the settings model's region record.
  void OpenRegionSettings() override;
  // "Restore deleted region": the volume as loaded, from the undo copies, into the raw slices
  // and both textures; nothing without region editing, with "Disable Undo" on, or without
  // copies.
  void UndoSculpt() override;

  // --- MIP threshold (ZR_VisManager_MipThreshold.cpp) ----------------------------------------
  // The dialog, with the record it reports its choices in. Null: no dialog.
  void SetMipThresholdDialog(ZR_MipThresholdDialog* dialog) override;
  ZR_MipThresholdDialog* MipThresholdDialog() const { return m_oMipThreshold.Dialog(); }
  // The dialog's notification: its record applied; `final` (its OK) also hides it and redraws
  // every view.
  void MipThresholdChanged(bool final) override;
  // The threshold in the study's rescaled units, as a table index.
  void SetMipThreshold(int32_t value) override;
  void EnableMipThreshold(bool on) override;
  bool MipThresholdEnabled() const { return m_oMipThreshold.Enabled(); }
  int32_t MipThresholdIndex() const override { return m_oMipThreshold.Index(); }
  void ValueRange(int32_t* low, int32_t* high) const override;

  // --- Radial series (ZR_RadialsController) ---------------------------------------------------
  void SetRadialsGui(ZR_RadialsGui* gui) override { m_oRadials.SetGui(gui); }
  ZR_Radials* Radials() const { return m_oRadials.Radials(); }
  // The "Radials" button: a marked region goes, the dialog shows.
  void StartRadialSeries() override;
  int32_t RenderRadials(int32_t kind, const ZR_RadialsSettings& settings, const ZR_SaveInfo* request) override {
    return m_oRadials.Render(kind, settings, request);
  }
  // The progress window's Cancel: the series stops after its current frame.
  void CancelRadialSeries() override { m_oRun.bRadialSeries = false; }

  // --- Curved MPR (ZR_CurveController; the picture in ZR_VisManager_CurvePicture.cpp) --------
  [[nodiscard]] int32_t SetCmprGui(ZR_CmprGui* gui) override { return m_oCurve.SetGui(gui); }
  ZR_CmprGui* CmprGui() const { return m_oCurve.Gui(); }
  void SetCurvedMpr(bool on) override { m_oCurve.SetCurvedMpr(on); }
  int32_t CmprCommand(int32_t command, float value, const ZR_SaveInfo* request) override {
    return m_oCurve.Command(command, value, request);
  }
  const ZR_Curve& ActiveCurve() const { return m_oMpr.Active().oCurve; }
  int32_t ActiveCurvePoints() const override { return ActiveCurve().PointCount(); }
  // The curved-MPR window's picture (panel 9) as a capture: the square it is drawn in, with
  // the millimetres per pixel along the curve (panorama) or across the section.
  bool MakeCurveCapture(ZR_Image* image) override;

  // --- Slabs and multi-MPR series (ZR_SlabController) -----------------------------------------
  int32_t RenderMprSeries(int32_t panel, int32_t action, const ZR_SaveInfo* request) override {
    return m_oSlab.RenderSeries(panel, action, request);
  }
  // The files of an earlier series of this program under `baseName` in `mode` (the base, a
  // number, the mode's extension) that are there now: never a file of the loaded study.
  std::vector<std::string> EarlierSeriesFiles(const std::string& baseName, int32_t mode) const override;
  // How long viewing a series shows each slice (ms); the command line and tests shorten it.
  void SetSeriesPause(int32_t ms) override { m_nSeriesPauseMs = std::max(ms, 0); }

  // --- Captures (ZR_VisManager_Capture.cpp) --------------------------------------------------
  // What a view shows, with its spacing, window and (grey MPR views) its patient plane; a
  // result code (VR_WRITE_FAILED when nothing could be read, written or kept; a write or a
  // full gallery is also shown to the user).
  int32_t CaptureView(int32_t panel, int32_t destination, int32_t frame) override;
  // The software renderer's picture of an MPR view (4..7) in the study's values: to the next
  // free "lmx<N>.dcm" of the capture folder, or to the series writer.
  // Virtual so that tests can see the key dispatched.
  int32_t CaptureRawView(int32_t panel, int32_t destination) override;
  // A capture of a view written to `file` in a write mode (the grey modes take the raw
  // picture, the others the screen's), as the study's capture series.
  int32_t WriteView(int32_t panel, int32_t mode, const std::string& file) override;
  std::string NextCaptureName() const { return m_oCapture.NextName(); }

  // --- Settings (ZR_VisManager_Settings.cpp) -----------------------------------------------------
  // Applies one setting item of the settings model; ignored while a load runs.
  void ApplySetting(int32_t id);
  // The items the settings dialog reports changed, each applied; a shading change renders
  // the 3D view once while interacting and once at full quality.
  void ApplyChangedSettings() override;

  // --- Preset engine host -------------------------------------------------------------------
  void RedrawForPresetEditor(int32_t quality) override;

  // --- Read access for the window and tests --------------------------------------------------
  const std::string& AppDir() const { return m_sAppDir; }
  const std::string& CaptureDir() const { return m_oCapture.Dir(); }
  void SetCaptureDir(const std::string& dir) override { m_oCapture.SetDir(dir); }
  // Snapshots, movies and series go to numbered files in the capture folder without asking
  // for names.
  void SetSaveToFolder(bool on);
  bool SaveToFolder() const { return m_oCapture.SaveToFolder(); }
  bool IsInitialised() const override { return m_bInitialised; }
  bool IsVolumeLoaded() const override { return m_oVolume.bLoaded; }
  bool IsSoftwareRendering() const override { return m_oAdapter.bSoftwareRendering; }
  bool IsShading() const override { return m_oScreen.bShading; }
  const ZR_TrackballView& Trackball() const { return m_oScreen.oTrackball; }
  // The trackball a rotating drag in the panel turns the volume by (what a drag's turn is
  // planned with).
  ZR_TrackballView RotationTrackball(int32_t panel) const override;
  ZR_VisGui* AppGui() const override { return m_pAppGui; }
  ZR_ProgressBar* ProgressBar() const override { return m_pProgressBar; }
  ZR_Settings* Settings() const override { return m_pSettings; }
  ZR_ImageGallery* ImageGallery() const override { return m_pImageGallery; }
  ZR_Movie* Movie() const override { return m_pMovie; }
  ZR_Series* SeriesWriter() const override { return m_pSeriesWriter; }
  ZR_VisGui* VolumePreviewGui() const { return m_oStudies.PreviewGui(); }
  const ZR_ViewportTable* Viewports() const override { return m_pViewports; }
  int32_t RenderQuality() const { return m_oScreen.nRenderQuality; }
  ZR_Screen Screen() const { return m_oScreen.nScreen; }
  bool CanShade() const override { return m_oAdapter.bCanShade; }
  bool IsOffscreenReady() const { return m_bOffscreenReady; }
  bool IsLargeViewport() const { return m_oAdapter.bLargeViewport; }
  const PBuffer* OffscreenBuffer() const { return m_pPBuffer.get(); }
  RenderShared& Shared() override { return m_oShared; }
  ZR_Texture3dRenderer& TextureRenderer() override { return m_oTexture3dRenderer; }
  ZR_SoftwareRenderer& SoftwareRenderer() { return m_oSoftwareRenderer; }
  ZR_VolumeRenderer* CurrentRenderer() const { return m_pRenderer; }
  ZR_RendererChoice& RendererChoice() { return m_oRendererChoice; }
  void ChooseRenderer(int32_t choice) override { m_oRendererChoice.SetChoice(choice); }
  bool UsesCpuRayCaster() const override { return m_oRendererChoice.UsesCaster(); }
  void InvalidateView() override {
    if (m_pRenderer) m_pRenderer->Invalidate();
  }
  OpenGlText& Text() { return m_oText; }
  // The texts over a panel as DrawStudyDetails draws them, laid out for its size: the study
  // details when they are shown; on an MPR view also the patient letters at its edges and its
  // slice position.
  std::vector<ZR_PlacedText> OverlayTexts(int32_t index) const;

  // --- Topic state ---------------------------------------------------------------------------------
  // Read access for the window and tests.
  const ZR_LoadState& LoadState() const override { return m_oLoad; }
  const ZR_VolumeState& VolumeState() const override { return m_oVolume; }
  const ZR_ScreenState& ScreenState() const override { return m_oScreen; }
  const ZR_MprLayout& MprLayout() const { return m_oMpr; }
  const ZR_PointerState& PointerState() const override { return m_oPointer; }
  const ZR_RunState& RunState() const { return m_oRun; }
  const ZR_AdapterState& AdapterState() const { return m_oAdapter; }

  static constexpr uint64_t kLowMemoryMiB = 256;
  // The slice limit of the texture renderer (the size of the volume's slice table).
  static constexpr int32_t kMaxSlices = 2048;
  static constexpr int32_t kFontHeight = 14;

 protected:
  // Creates the pixel formats and the shared rendering context and probes the adapter;
  // returns 0, VR_OG_PIXEL_FORMAT, VR_OG_CONTEXT, VR_OG_SW_RENDER or VR_OG_NOT_SUPPORTED and
  // sets m_oAdapter.bSoftwareRendering, m_oAdapter.bCanShade and m_oAdapter.sGlRenderer. Virtual so that the start-up
  // messages can be exercised with a chosen result.
  [[nodiscard]] virtual int32_t CreateOpenGlViewports();
  // Logs the adapter's identification and whether it is on the qualified list; the list
  // never refuses an adapter (what it can do is detected instead).
  void IdentifyAdapter();
  void CreateFont(ZR_DrawSurface& panel);
  // The panels of the MPR screen at their standard planes; view 6 active and shown by panel 8.
  void ResetMprPlanes();
  // Resetting the layout for a screen: the MPR planes for the MPR screen, then for either:
  // curved MPR of the active view off, snapshot mode ended, the views repainted.
  void ResetMprLayout(ZR_Screen screen);

  // --- Interaction (ZR_VisManager_Interaction.cpp, ZR_VisManager_Mpr.cpp) ---------------------
  bool PointerAllowed() const { return m_oVolume.bLoaded && !m_oRun.bMovieRecording; }
  // The panel's pixel size from the viewport table (0 without one).
  int32_t PanelWidth(int32_t panel) const override;
  int32_t PanelHeight(int32_t panel) const override;
  ZR_MprPane MprPane(int32_t panel) const;
  // The cursor of a panel while the pointer moves over it with no left button held.
  void SetPointerCursor(int32_t panel, int32_t x, int32_t y);
  // Pointer dispatch: the route of a press or a drag, and the operations the routes name,
  // each true when the step was taken.
  using PointerHandler = bool (ZR_VisManager::*)(const ZR_PointerStep& step);
  struct PointerRoute {
    ZR_Screen screen;
    ZR_PanelRole role;
    ZR_PointerEvent event;
    PointerHandler handler;
  };
  static const PointerRoute* FindRoute(ZR_Screen screen, int32_t panel, ZR_PointerEvent event);
  bool PressCutPlaneTool(const ZR_PointerStep& step);
  bool PressCurvePicture(const ZR_PointerStep& step);
  bool PressMprView(const ZR_PointerStep& step);
  bool PressOrthoPane(const ZR_PointerStep& step);
  bool Press3DView(const ZR_PointerStep& step);
  bool DragMprView(const ZR_PointerStep& step);
  bool DragCurvePicture(const ZR_PointerStep& step);
  // A drag in an orthogonal pane: the grabbed VOI face or the VOI tools, a slice line, or the
  // grey or opacity window.
  bool DragOrthoPane(const ZR_PointerStep& step);
  // A move with a button held in panel 0 or 8; false when the step was dropped (a small step
  // while movie capture is on).
  bool Drag3DPanel(const ZR_PointerStep& step);
  // Another MPR view (4..7) becomes the active one unless the lock holds the current one;
  // true when it changed.
  bool ActivateMprView(int32_t panel);
  // A press in an MPR view: it becomes the active one, and panel 8 shows the target plane.
  void PressInMprView(int32_t panel);
  // While Lock Active View holds, only the active view steers panel 8.
  bool SteersMprView3D(int32_t panel) const { return m_oMpr.Steers(panel); }
  // Panel 8 shows `panel`'s plane (the target) and, with `redraw`, draws it.
  void PointMprView3D(int32_t panel, bool redraw);
  void DragInMprView(int32_t panel, int32_t x, int32_t y, int32_t dx, int32_t dy);
  void DragInMprView3D(int32_t panel, int32_t lastX, int32_t lastY, int32_t x, int32_t y, bool left,
                       bool middle, bool right);
  // The target view's slab extent by a middle-button drag; true when it changed.
  bool ChangeTargetSlabExtent(int32_t dx);
  void DragSliceLine(int32_t panel, int32_t dx, int32_t dy);
  void DragTable(int32_t dx, int32_t dy, bool colour) override;
  void RenderPanel0FullQuality();
  // Panel 8 at the given quality, cut by the main MPR view's plane.
  void DrawMprView3D(int32_t quality, bool swap);
  // The crosshair lines over MPR view `index` (its rectangles are stored as drawn).
  void DrawCrosshairs(int32_t index);
  void UpdateSliceLines(int32_t panel);
  void ToggleSetting(int32_t id);

  // A pane of type slab, as its redraw shows it.
  void DrawSlabPanel(int32_t index, bool swap);

  // --- The snapshot tool: a click in snapshot mode puts the view in the gallery -------------------
  void CaptureView(int32_t panel);
  // The type buttons and slab controls show the active view's settings.
  void RefreshMprControls();

  // --- Captures (ZR_VisManager_Capture.cpp) --------------------------------------------------
  bool MakeScreenCapture(int32_t panel, ZR_Image* image);
  bool MakeRawCapture(int32_t panel, ZR_Image* image);

  // The settings model item changed by the engine: shown by the dialog and offered for saving.
  void SettingChanged(int32_t item) override;

  // --- Drawing (ZR_VisManager_Redraw.cpp, ZR_VisManager_Panels.cpp) --------------------------
  // The last 3D frame was drawn into this panel at its present size and is still current.
  bool HoldsLastFrame(int32_t index) const;
  // What every 3D frame of a panel does after the renderer: the last frame's record, the texts
  // over it.
  void RecordLastFrame(int32_t index, bool offscreen);
  void Draw3DOverlays(int32_t index);
  void Draw3DPanel(int32_t index, float panX, float panY, float zoom, bool swap);
  void DrawOrthoPanel(int32_t index, int32_t axis, bool swap);
  void DrawMprPanel(int32_t index, bool swap);
  void DrawCurvePanel(bool swap, bool preview);
  // The panorama or the sections of the active view's curve into the current viewport.
  void DrawCurvePicture();
  // The panel's overlay texts (OverlayTexts).
  void DrawStudyDetails(int32_t index);
  // The panel's surface made current with the viewport over the whole panel; null when the
  // panel has no surface or it cannot be made current.
  ZR_DrawSurface* MakePanelCurrent(int32_t index) override;
  // The offscreen buffer made current for a capture, when one is running and it is ready.
  ZR_DrawSurface* MakeCaptureTargetCurrent() override;
  bool CaptureRunning() const override { return m_oRun.CaptureRunning(); }
  bool OffscreenCapture() const override { return CaptureRunning() && m_bOffscreenReady; }
  bool ShowStudyDetails() const;
  ZR_GlFunctions* Gl() const { return m_oShared.Gl(); }

  // --- Loading (ZR_VisManager_Loading.cpp, ZR_VisManager_Volume.cpp) ------------------------
  // Called before each allocation of a load (the volume record, the thumbnails, the upload
  // buffers, the assembly, the region buffers, the study information...), naming it to the
  // observer, which may refuse it with std::bad_alloc.
  void BeforeAllocation(const char* what) override;
  [[nodiscard]] int32_t LoadVolumeNow(ZR_DicomVolume* volume);
  // Steps 4..23 of a load; a result code, or std::bad_alloc. Its steps, in their order:
  [[nodiscard]] int32_t AssembleAndShow(ZR_DicomVolume& volume);
  void WarnNonUniformSpacing(const ZR_DicomVolume& volume);
  void RedrawScreenPanels();
  // The spacing and the dimensions into the shared state; LoadVolume checked the range
  // (CheckRange) before anything was unloaded.
  void TakeGeometry(const ZR_DicomVolume& volume);
  void ShowLoadProgress();
  void ReadStudyLines(const ZR_DicomVolume& volume);
  // The patient's name and the study's description, for the window's title.
  void ReadTitle(const ZR_DicomVolume& volume);
  void TakeOrientationAndValues(ZR_DicomVolume& volume);
  [[nodiscard]] int32_t FillVoxels(ZR_DicomVolume& volume);
  void MakeUndoCopies(const ZR_DicomVolume& volume);
  void MakeRegionBuffers(const ZR_DicomVolume& volume);
  [[nodiscard]] int32_t BuildReducedVoxels();
  void PrepareTransferFunction(const ZR_DicomVolume& volume);
  // Both upload buffers unmapped; VR_OG_3D_TEXTURE when the driver lost their contents.
  [[nodiscard]] int32_t UnmapUploadBuffers();
  // The settings model's items, on the first load of the run only.
  void ApplySettingsOnce();
  [[nodiscard]] int32_t UploadTextures();
  void CompleteLoad(ZR_DicomVolume& volume);
  // Unmaps what a failed load left mapped.
  void AbortLoad();
  // Releases the loaded volume from the renderers; `forNewLoad` also forgets its buffers.
  void UnloadVolume(bool forNewLoad);
  // The range of `volume` that LoadVolume would assemble, checked before anything is unloaded
  // (the dimensions are logged); `detail` says what is missing.
  [[nodiscard]] int32_t CheckRange(const ZR_DicomVolume& volume, std::string& detail);
  // An offered study whose range passed CheckRange replaces the one in view and is loaded.
  [[nodiscard]] int32_t LoadOfferedVolume();
  // The full (false) or the reduced (true) copy becomes the texture renderer's current one.
  void UseCopy(bool reduced);
  // That copy's upload buffer, sized for the current dimensions and mapped for writing;
  // std::bad_alloc when the driver cannot give or map it.
  uint16_t* AllocateAndMap(bool reduced, const char* what);
  void Progress(int32_t position);
  void EnableNavigation(bool on);

  // --- Screens and modes (ZR_VisManager_Screens.cpp) ----------------------------------------------
  bool Show3DScreenNow();
  bool ShowMprScreenNow();
  // The grey window shown and that of the other screen change places.
  void TradeGreyWindows();
  void SetRenderModeNow(ZR_RenderMode mode, bool mprOnly);
  void ApplyRenderMode(ZR_RenderMode mode, int32_t panel);
  // The renderer's view window and rotation, the cut plane and the VOI back to their defaults.
  void ResetViewState();
  void Set3dTool(ZR_Tool3d tool) override;
  void Enable3dToolControls(bool on);
  void ApplySettingNow(int32_t id);

  // --- Collaborators handed over by the main window (never deleted here) --------------------
  ZR_VisGui* m_pAppGui = nullptr;
  ZR_Settings* m_pSettings = nullptr;
  ZR_ImageGallery* m_pImageGallery = nullptr;
  ZR_Movie* m_pMovie = nullptr;
  ZR_Series* m_pSeriesWriter = nullptr;
  ZR_ProgressBar* m_pProgressBar = nullptr;

  // --- Rendering back end --------------------------------------------------------------------
  RenderShared& m_oShared;
  OpenGlText& m_oText;
  ZR_OverlayPainter m_oPainter{m_oShared, m_oText};  // every OpenGL call of the overlays
  ZR_RenderPlatform* m_pPlatform = nullptr;
  const ZR_Vis3DSettings* m_pSettingsModel = nullptr;
  ZR_Vis3DSettings* m_pWritableSettings = nullptr;
  ZR_GpuPrograms m_oPrograms;
  ZR_Texture3dRenderer m_oTexture3dRenderer;
  ZR_SoftwareRenderer m_oSoftwareRenderer;
  ZR_VolumeRenderer* m_pRenderer;
  ZR_RendererChoice m_oRendererChoice;  // The 3D views' slicer or CPU ray caster
  bool m_bContextCreated = false;  // the shared rendering context exists
  ZR_GlFunctions* m_pAttachedGl = nullptr;
  ZR_EngineObserver* m_pObserver = nullptr;  // the entry points given to the shared state
  std::unique_ptr<PBuffer> m_pPBuffer;

  std::unique_ptr<ZR_PresetEditor> m_pPresetEditor;

  // --- Panels --------------------------------------------------------------------------------
  ZR_ViewportTable* m_pViewports = nullptr;
  uint8_t* m_pRepaintFlags = nullptr;
  int32_t m_nOffscreenWidth = 0;
  int32_t m_nOffscreenHeight = 0;
  bool m_bOffscreenReady = false;

  // --- Adapter and run state -------------------------------------------------------------------
  ZR_AdapterState m_oAdapter;
  ZR_RunState m_oRun;
  bool m_bInitialised = false;

  // --- Topics: each keeps its fields and their rules; the topic files work on them -----------
  ZR_LoadState m_oLoad;
  ZR_VolumeState m_oVolume;
  ZR_ScreenState m_oScreen;
  ZR_MprLayout m_oMpr;
  ZR_PointerState m_oPointer;


  // --- Output ----------------------------------------------------------------------------------
  std::string m_sAppDir;
  // The slab of the slice being captured, while a series loop runs (raw captures take it).
  int32_t m_nSeriesPauseMs = 500;
  // The movie being recorded: where it starts and its drags.

  // --- Region tools (ZR_VisManager_Roi.cpp) ---
  // The volume's smallest and largest rescaled values to the dialogs that choose from them.
  void SetDialogRanges(const ZR_DicomVolume& volume);

  // --- Topic controllers: each owns its state; the engine forwards to them ------------------
 public:
  const ZR_MeasureController& Measurements() const { return m_oMeasure; }
  const ZR_RegionController& Region() const { return m_oRegion; }

 private:
  // What the controllers ask of the engine (ZR_EngineHost).
  ZR_MprLayout& Layout() override { return m_oMpr; }
  ZR_SoftwareRenderer& Slicer() override { return m_oSoftwareRenderer; }
  ZR_OverlayPainter* Painter() override { return Gl() ? &m_oPainter : nullptr; }
  const ZR_Vis3DSettings* SettingsModel() const override { return m_pSettingsModel; }
  ZR_Vis3DSettings* WritableSettings() override { return m_pWritableSettings; }
  bool Make3DViewCurrent() override { return MakePanelCurrent(ZR_Panel::View3D) != nullptr; }
  void UploadLut() override { m_oTexture3dRenderer.UploadLut(); }
  ZR_RunState& Run() override { return m_oRun; }
  bool DrawsWithSlicer() const override { return m_pRenderer == &m_oTexture3dRenderer; }
  void FinishFrame(int32_t index) override {
    RecordLastFrame(index, false);
    Draw3DOverlays(index);
  }
  ZR_EngineObserver* Observer() const override { return m_pObserver; }
  ZR_LoadState& Load() override { return m_oLoad; }
  ZR_VolumeLoader& Loader() override { return *this; }
  const ZR_DicomVolume* StudyInView() const override { return m_oStudies.InView(); }
  void SetCutSlabWidth(float width) override { m_oCut.Display().slabWidth = width; }
  bool CutViewOn() const override { return m_oCut.CutView(); }
  const CutPlaneSettings& CutDisplay() const override { return m_oCut.Display(); }
  ZR_ViewportTable* PanelTable() override { return m_pViewports; }
  int32_t SeriesPauseMs() const override { return m_nSeriesPauseMs; }
  bool TakePixelFormat(ZR_DrawSurface& surface) override;

  ZR_StudyController m_oStudies{*this};
  ZR_MeasureController m_oMeasure{*this, m_oMpr};
  ZR_RegionController m_oRegion{*this};
  ZR_MipThresholdController m_oMipThreshold{*this};
  ZR_CaptureController m_oCapture{*this};
  ZR_MovieController m_oMovie{*this, m_oCapture};
  ZR_RadialsController m_oRadials{*this, m_oCapture};
  ZR_CurveController m_oCurve{*this, m_oMpr, m_oCapture};
  ZR_VoiController m_oVoi{*this};
  ZR_SlabController m_oSlab{*this, m_oMpr, m_oCapture};
  ZR_CutController m_oCut{*this, m_oMpr};
  ZR_RefinementController m_oRefine{*this, m_oCut, m_oMipThreshold};
};
