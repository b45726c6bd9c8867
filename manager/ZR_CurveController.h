#pragma once
// Curved MPR: the curve each MPR view edits (kept in the layout's view records), the
// curved-MPR window (panel 9) with the unrolled reformat or the cross-sections, their playback
// and their series. The window's picture itself is drawn by the engine.

#include <cstdint>

#include "manager/ZR_MprLayout.h"

class ZR_CaptureController;
class ZR_CmprGui;
class ZR_EngineHost;
struct ZR_SaveInfo;

class ZR_CurveController {
 public:
  ZR_CurveController(ZR_EngineHost& host, ZR_MprLayout& layout, ZR_CaptureController& capture)
      : m_rHost(host), m_rLayout(layout), m_rCapture(capture) {}
  ZR_CurveController(const ZR_CurveController&) = delete;
  ZR_CurveController& operator=(const ZR_CurveController&) = delete;

  // The window's contract: its image panel becomes viewport 9 (VR_OG_PIXEL_FORMAT when the
  // panel cannot take the context's pixel format). Null: no window.
  [[nodiscard]] int32_t SetGui(ZR_CmprGui* gui);
  ZR_CmprGui* Gui() const { return m_pGui; }
  // Shows or hides the window and takes its panel as viewport 9; VR_OG_PIXEL_FORMAT (logged)
  // when the panel cannot take the pixel format.
  int32_t Show(bool show);
  // The "Curved MPR" button: the active view edits a curve (the window shows), or stops and
  // forgets it (the window hides).
  void SetCurvedMpr(bool on);
  // The window's commands (ZR_CmprCommand) on the active view's curve; a result code
  // (VR_WRITE_FAILED when a save wrote nothing whole).
  int32_t Command(int32_t command, float value, const ZR_SaveInfo* request);
  // The curve's state into the window's controls.
  void RefreshControls();
  // Every MPR view's curve forgotten, its sections sized to the window's default.
  void Reset();

  // Pointer events of the MPR views and panel 9 (panel pixels).
  void Press(int32_t panel, int32_t x, int32_t y, bool right);
  void Hover(int32_t panel, int32_t x, int32_t y);
  void Drag(int32_t panel, int32_t x, int32_t y);
  // The keys: the active view's curve started anew, its last point removed.
  void Restart();
  void DeleteLastPoint();

  // The curve of an MPR view over its picture: segments, points, the section markers.
  void Draw(int32_t index);
  // Where panel 9's picture lies (x, y from the lower left, side): the largest square,
  // centred.
  void Square(int32_t square[3]) const;

 private:
  int32_t TakePanel();
  // The sections shown one at a time for the play (show) and save (capture) loops.
  int32_t RunSections(bool capture, const ZR_SaveInfo* request);

  ZR_EngineHost& m_rHost;
  ZR_MprLayout& m_rLayout;
  ZR_CaptureController& m_rCapture;
  ZR_CmprGui* m_pGui = nullptr;
  int32_t m_nPressPanel = -1;  // the MPR view whose curve the left button is editing
};
