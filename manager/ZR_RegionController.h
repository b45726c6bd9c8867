#pragma once
// The region tools of the 3D view: the freehand outline (clicked, closed, cleared and drawn
// over panel 0) and the region-selection settings dialog with its record.

#include <cstdint>

#include "edit3d/ZR_Roi.h"

class ZR_EngineHost;
class ZR_RegionSettingsDialog;
struct ZR_RegionSettingsRecord;

class ZR_RegionController {
 public:
  explicit ZR_RegionController(ZR_EngineHost& host) : m_rHost(host) {}
  ZR_RegionController(const ZR_RegionController&) = delete;
  ZR_RegionController& operator=(const ZR_RegionController&) = delete;

  // A press of the outline tool in panel 0 (panel pixels): the left button adds a point (a
  // closed or finished outline starts a new one), the right button closes the outline.
  void Press(bool right, int32_t x, int32_t y);
  // The outline goes and the 3D view redraws without it.
  void Clear();
  // The next point starts a new outline.
  void StartAnew() { m_bStartAnew = true; }
  // The outline belongs to the volume it was drawn over: forgotten when that one goes.
  void Forget();
  // The outline over panel 0, after the volume, in its renderer's projection.
  void Draw();
  bool Shown() const { return m_bShown; }
  bool Closed() const { return m_bClosed; }
  const ZR_Roi& Outline() const { return m_oRoi; }

  // The dialog, kept with its record, which starts as the settings model's region defaults.
  void SetDialog(ZR_RegionSettingsDialog* dialog);
  ZR_RegionSettingsDialog* Dialog() const { return m_pDialog; }
  // "Settings": the dialog shown; what it accepts becomes the settings model's region record.
  void OpenSettings();

 private:
  void Start();

  ZR_EngineHost& m_rHost;
  ZR_Roi m_oRoi;
  bool m_bShown = false;
  bool m_bClosed = false;
  bool m_bStartAnew = true;
  ZR_RegionSettingsDialog* m_pDialog = nullptr;
  ZR_RegionSettingsRecord* m_pRecord = nullptr;
};
