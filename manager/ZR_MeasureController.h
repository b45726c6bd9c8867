#pragma once
// The measurement tools of the MPR views (pixel value, ruler, angle, ROI statistics): the
// tools' progress, each view's annotations, the clearing commands and the drawing of the
// annotations over a view.

#include <cstdint>

#include "manager/ZR_MprLayout.h"
#include "measure/ZR_Annotations.h"
#include "measure/ZR_MeasureState.h"

class ZR_EngineHost;

class ZR_MeasureController {
 public:
  // The annotations count into the layout's view records (a moved plane zeroes the counts).
  ZR_MeasureController(ZR_EngineHost& host, ZR_MprLayout& layout);
  ZR_MeasureController(const ZR_MeasureController&) = delete;
  ZR_MeasureController& operator=(const ZR_MeasureController&) = delete;

  // A press (`press`) or a move, in panel pixels, for the layout's measurement tool; a move
  // only previews: what it adds is gone again once the view is drawn.
  void Measure(int32_t panel, int32_t x, int32_t y, bool press);
  // The newest entry of the list that received the last annotation, every annotation of one
  // MPR view, of all four. The views concerned redraw.
  void ClearLast();
  void Clear(int32_t panel);
  void ClearAll();
  // Over an MPR view (4..7), after its image and crosshair lines.
  void Draw(int32_t index);

  // The annotations of an MPR view (4..7; any other number gives view 4's).
  const ZR_Annotations& Annotations(int32_t panel) const;
  const ZR_MeasureState& State() const { return m_oState; }

 private:
  using Point = ZR_MeasureState::Point;
  ZR_Annotations& ViewAnnotations(int32_t panel) { return m_aAnnotations[panel - ZR_Panel::Mpr0]; }
  void PixelValue(int32_t panel, Point point, bool press);
  void Ruler(int32_t panel, Point point, bool press);
  void Angle(int32_t panel, Point point, bool press);
  void Roi(int32_t panel, Point point, bool press);
  // The ROI's statistics from the view's full-quality picture; false when its box holds no
  // pixel of the picture.
  bool RoiStatistics(int32_t panel, ZR_Annotations::Roi& roi);
  // The tools' view becomes `panel`; the one it leaves is drawn without its preview.
  void SwitchView(int32_t panel);

  ZR_EngineHost& m_rHost;
  ZR_MprLayout& m_rLayout;
  ZR_MeasureState m_oState;
  ZR_Annotations m_aAnnotations[4];
};
