#pragma once
// The VOI box: switching it and its two tools, moving or resizing it in the 3D view and in the
// orthogonal panes, its outline over the panes (and where its edges were drawn, for picking),
// and its reset with the view. The box itself lives in the shared rendering state, which the
// renderers clip by.

#include <cstdint>

#include "core/ZR_Vocabulary.h"
#include "edit3d/ZR_VoiOutline.h"
#include "render/ZR_Box.h"

class ZR_EngineHost;

class ZR_VoiController {
 public:
  explicit ZR_VoiController(ZR_EngineHost& host) : m_rHost(host) {}
  ZR_VoiController(const ZR_VoiController&) = delete;
  ZR_VoiController& operator=(const ZR_VoiController&) = delete;

  // The box on or off, with its two tools; the views redraw.
  void SetEnabled(bool on);
  // In voxels of the full volume (centre from the first voxel corner); a size that is not
  // positive in every axis is refused (false, nothing changed).
  bool Set(const ZR_Box::Vector& size, const ZR_Box::Vector& position);
  // The whole volume, switched off; its tools give way to the rotation.
  void Reset();

  // A drag with a VOI tool in the 3D view: the box follows the pointer as the view shows it.
  // True when it moved.
  bool DragIn3dView(ZR_Tool3d tool, int32_t dx, int32_t dy, bool left, bool middle, bool right);
  // A drag in an orthogonal pane (dx, dy: pointer motion, y downwards): the grabbed face, or
  // the VOI tool's move or resize; the views redraw.
  void DragInPane(int32_t panel, int32_t dx, int32_t dy);
  // The edge of an orthogonal pane's outline under the pointer (24..29), kNone for none.
  int32_t PickFace(int32_t panel, int32_t x, int32_t y);
  // After the slice of an orthogonal pane: the outline, and where its edges are.
  void DrawOutline(int32_t panel);
  // Where an orthogonal pane (1..3) drew the outline last.
  const ZR_VoiOutline::Edges& Edges(int32_t panel) const;

 private:
  // How panel 0 shows the volume's axes now (rotation, zoom, flips).
  ZR_VoiOutline::ViewAxes ViewAxes() const;
  // The VOI geometry of an orthogonal pane (1..3).
  ZR_VoiOutline::Pane Pane(int32_t panel) const;

  ZR_EngineHost& m_rHost;
  ZR_VoiOutline::Edges m_aEdges[3];
};
