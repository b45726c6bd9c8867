#pragma once
// What a topic controller asks of the engine that owns it: drawing a panel again, the panels'
// sizes, the study in view and the state several topics read (the MPR layout, the slicer, the
// overlay painter). The engine implements it; each controller holds it by reference and keeps
// its own state to itself.

#include <cstdint>
#include <string>

#include "core/ZR_Vocabulary.h"

class RenderShared;
class ZR_DicomVolume;
class ZR_DrawSurface;
class ZR_EngineObserver;
class ZR_ImageGallery;
class ZR_Texture3dRenderer;
class ZR_VolumeLoader;
class ZR_PresetEditor;
class ZR_ProgressBar;
struct ZR_PointerState;
struct ZR_RunState;
class ZR_Image;
struct ZR_ViewportTable;
struct ZR_TrackballView;
class ZR_Movie;
class ZR_Series;
class ZR_Settings;
class ZR_Vis3DSettings;
struct CutPlaneSettings;
struct ZR_LoadState;
struct ZR_ScreenState;
struct ZR_VolumeState;
class ZR_OverlayPainter;
class ZR_SoftwareRenderer;
class ZR_VisGui;
struct ZR_MprLayout;

class ZR_EngineHost {
 public:
  virtual void RedrawPanel(int32_t index, bool swap) = 0;
  virtual void RedrawViews(bool also3d) = 0;
  // The panel's pixel size from the viewport table (0 without one).
  virtual int32_t PanelWidth(int32_t panel) const = 0;
  virtual int32_t PanelHeight(int32_t panel) const = 0;
  // The physical length (mm) of the volume's largest side.
  virtual float PhysicalLength() const = 0;
  virtual bool IsVolumeLoaded() const = 0;
  // The study in view; null before any.
  virtual const ZR_DicomVolume* StudyInView() const = 0;
  virtual ZR_MprLayout& Layout() = 0;
  virtual ZR_SoftwareRenderer& Slicer() = 0;
  // Null while there is no rendering context to draw with.
  virtual ZR_OverlayPainter* Painter() = 0;
  virtual ZR_VisGui* AppGui() const = 0;
  // Pointer input is ignored while a long render or a load runs.
  virtual bool IsBusy() const = 0;
  virtual RenderShared& Shared() = 0;
  virtual const ZR_ScreenState& ScreenState() const = 0;
  virtual const ZR_VolumeState& VolumeState() const = 0;
  virtual const ZR_LoadState& LoadState() const = 0;
  // The load's flag and the files of the study read (the read sets them).
  virtual ZR_LoadState& Load() = 0;
  // Named before each allocation of a load; the observer may refuse it with std::bad_alloc.
  virtual void BeforeAllocation(const char* what) = 0;
  // What a subset preview loads its range through.
  virtual ZR_VolumeLoader& Loader() = 0;
  // The 3D view's next frame is drawn anew.
  virtual void InvalidateView() = 0;
  virtual void SelectQuality(int32_t level, bool invalidate) = 0;
  // Panel 0's surface made current; false when it has none or it cannot be made current.
  virtual bool Make3DViewCurrent() = 0;
  // The live lookup table into the 3D renderer (its context current).
  virtual void UploadLut() = 0;
  // The settings values drawing reads (null: defaults), the same model when the engine may
  // change it (null: it may not), and the settings store that offers changes for saving.
  virtual const ZR_Vis3DSettings* SettingsModel() const = 0;
  virtual ZR_Vis3DSettings* WritableSettings() = 0;
  virtual ZR_Settings* Settings() const = 0;
  // Where pictures go: the gallery, the movie writer, the series writer (null: none).
  virtual ZR_ImageGallery* ImageGallery() const = 0;
  virtual ZR_Movie* Movie() const = 0;
  virtual ZR_Series* SeriesWriter() const = 0;
  virtual ZR_ProgressBar* ProgressBar() const = 0;
  virtual ZR_PresetEditor* PresetEditor() const = 0;
  virtual const ZR_ViewportTable* Viewports() const = 0;
  // The flags of what runs now (busy, a movie being made); capture runs hold them.
  virtual ZR_RunState& Run() = 0;
  // The slab width the cut plane shows (a movie replays its recording's).
  virtual void SetCutSlabWidth(float width) = 0;
  // The 3D view clipped by the cut plane, and how the plane is shown.
  virtual bool CutViewOn() const = 0;
  virtual const CutPlaneSettings& CutDisplay() const = 0;
  // The gesture handler of the 3D views, as a pointer drag reaches it. `kind`: a left press,
  // a right press or a move (recorded movies replay moves).
  static constexpr int32_t kLeftPress = 0;
  static constexpr int32_t kRightPress = 2;
  static constexpr int32_t kMove = 4;
  virtual void Drag3D(int32_t panel, int32_t lastX, int32_t lastY, int32_t x, int32_t y, int32_t kind, bool left,
                      bool middle, bool right, ZR_Tool3d tool) = 0;
  // What a view shows, to a destination of ZR_CaptureController; a result code.
  virtual int32_t CaptureView(int32_t panel, int32_t destination, int32_t frame) = 0;
  // A capture renders into the offscreen buffer.
  virtual bool OffscreenCapture() const = 0;
  // The panel's surface made current with the viewport over the whole panel; null when the
  // panel has none or it cannot be made current.
  virtual ZR_DrawSurface* MakePanelCurrent(int32_t index) = 0;
  // The offscreen buffer made current for a capture, when one is running and it is ready.
  virtual ZR_DrawSurface* MakeCaptureTargetCurrent() = 0;
  // Clears a panel to black and shows it; true when the buffers were swapped.
  virtual bool ClearPanel(int32_t index) = 0;
  // The panels' surfaces and sizes, for a window that brings its own panels.
  virtual ZR_ViewportTable* PanelTable() = 0;
  // How long a shown series holds each picture (ms).
  virtual int32_t SeriesPauseMs() const = 0;
  // The message of a result code through the application contract; 0 shows nothing.
  virtual void ReportResult(int32_t code, const std::string& detail) = 0;
  // The box extent the MPR views span (normalised).
  virtual float MprExtent() const = 0;
  virtual const ZR_PointerState& PointerState() const = 0;
  // The trackball a rotating drag in the panel turns the volume by.
  virtual ZR_TrackballView RotationTrackball(int32_t panel) const = 0;
  // A settings model item the engine changed: shown by the dialog and offered for saving.
  virtual void SettingChanged(int32_t item) = 0;
  // The 3D view's tool (its cursor follows).
  virtual void Set3dTool(ZR_Tool3d tool) = 0;
  // The MPR views' tool (the buttons follow).
  virtual void SetMprTool(ZR_MprTool tool) = 0;
  // A window drag (dx, dy: pointer motion) on the grey or the colour table.
  virtual void DragTable(int32_t dx, int32_t dy, bool colour) = 0;
  // The window system's pixel format on a surface the engine was given; false when refused.
  virtual bool TakePixelFormat(ZR_DrawSurface& surface) = 0;
  // A series, a movie or a section loop is capturing.
  virtual bool CaptureRunning() const = 0;
  // The software renderer's picture of an MPR view in the study's values, to a destination of
  // ZR_CaptureController; a result code.
  virtual int32_t CaptureRawView(int32_t panel, int32_t destination) = 0;
  // The 3D-texture renderer (the slab's planes are blended by it).
  virtual ZR_Texture3dRenderer& TextureRenderer() = 0;
  // Whether the engine renders without an adapter (software mode).
  virtual bool IsSoftwareRendering() const = 0;
  // The listener to the engine's own work; null: none.
  virtual ZR_EngineObserver* Observer() const = 0;
  // The engine's rendering context and panels are set up.
  virtual bool IsInitialised() const = 0;
  // The 3D views are drawn by the 3D-texture renderer (not the CPU ray caster).
  virtual bool DrawsWithSlicer() const = 0;
  // After a 3D frame of a panel is complete: its record and the texts over it.
  virtual void FinishFrame(int32_t index) = 0;
  // The curved-MPR window's picture as a capture: false when there is none to take.
  virtual bool MakeCurveCapture(ZR_Image* image) = 0;

 protected:
  ZR_EngineHost() = default;
  ~ZR_EngineHost() = default;
  ZR_EngineHost(const ZR_EngineHost&) = delete;
  ZR_EngineHost& operator=(const ZR_EngineHost&) = delete;
};
