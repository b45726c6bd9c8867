#pragma once
// The cut plane: the 3D view clipped by it (and showing it, as the settings ask), panel 8 cut
// by the main MPR view's plane (cutaway), the cut-plane tool, the plane put on an MPR view's,
// and how the plane is shown (colour, slab). The plane itself lives in the shared rendering
// state, which the renderers clip by; each frame is prepared from the flags kept here.

#include <cstdint>

#include "manager/ZR_MprLayout.h"
#include "settings/ZR_Vis3DSettings.h"

class ZR_EngineHost;

class ZR_CutController {
 public:
  ZR_CutController(ZR_EngineHost& host, ZR_MprLayout& layout) : m_rHost(host), m_rLayout(layout) {}
  ZR_CutController(const ZR_CutController&) = delete;
  ZR_CutController& operator=(const ZR_CutController&) = delete;

  // The 3D view clipped by the plane; it redraws on the 3D screen.
  void SetCutView(bool on);
  bool CutView() const { return m_bCutView; }
  // Panel 8 clipped by the plane of the MPR view it shows.
  void SetCutaway(bool on);
  bool Cutaway() const { return m_bCutaway; }
  // While on, panel 8 follows the MPR views as they are dragged; the setting follows.
  void SetPlaneDrag(bool on);
  // The plane put on an MPR view's (4..7): its normal is the cut's normal, its centre the
  // cut's origin.
  void AlignToMprView(int32_t panel);
  // Panel 8's cut: the slab of the main view, when it shows one.
  void PointAtMainView();
  // The cut-plane tool's drag in a 3D view: the left button turns the plane, the others slide
  // it (or widen the slab).
  void Drag(int32_t panel, int32_t lastX, int32_t lastY, int32_t x, int32_t y, bool left);
  // Before a 3D frame of a panel: the slab and the shown plane as the flags say (a movie's
  // replay keeps the recorded step's cut on panel 0).
  void Prepare(int32_t index, bool replay);
  // After panel 8 drew with its own cut: the 3D view's flags again.
  void RestoreViewCut();

  // How the plane is shown (colour, slab and its width), from the settings.
  const CutPlaneSettings& Display() const { return m_oDisplay; }
  CutPlaneSettings& Display() { return m_oDisplay; }
  void TakeDisplay(const CutPlaneSettings& display);

 private:
  ZR_EngineHost& m_rHost;
  ZR_MprLayout& m_rLayout;
  bool m_bCutView = false;
  bool m_bCutaway = false;
  CutPlaneSettings m_oDisplay;
};
