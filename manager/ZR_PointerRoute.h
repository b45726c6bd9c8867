#pragma once
// The vocabulary of pointer dispatch: what part a panel plays, which pointer event happens,
// and one step of it. The manager's route table maps (screen, role, event) to the operation
// that handles it, and the 3D view's drag table maps the 3D tool to its operation.

#include <cstdint>

#include "core/ZR_Ids.h"

enum class ZR_PanelRole : uint8_t {
  View3D,     // panel 0
  Ortho,      // the 3D screen's orthogonal panes
  Mpr,        // the four MPR views
  MprView3D,  // the MPR screen's 3D view
  CurvedMpr,  // the curved-MPR window's picture
  Other,
};

constexpr ZR_PanelRole RoleOfPanel(int32_t panel) {
  if (panel == ZR_Panel::View3D) return ZR_PanelRole::View3D;
  if (ZR_Panel::IsOrtho(panel)) return ZR_PanelRole::Ortho;
  if (ZR_Panel::IsMpr(panel)) return ZR_PanelRole::Mpr;
  if (panel == ZR_Panel::MprView3D) return ZR_PanelRole::MprView3D;
  if (panel == ZR_Panel::CurvedMpr) return ZR_PanelRole::CurvedMpr;
  return ZR_PanelRole::Other;
}

enum class ZR_PointerEvent : uint8_t {
  LeftPress,
  Drag,  // a move with a button held
};

// One step of the pointer in panel pixels: where it is and where the last one was.
struct ZR_PointerStep {
  int32_t panel = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t lastX = 0;
  int32_t lastY = 0;
  int32_t Dx() const { return x - lastX; }
  int32_t Dy() const { return y - lastY; }
};
