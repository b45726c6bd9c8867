#pragma once
// Test double of the curved-MPR window's contract: logs every slot call ("SetCine(1)") and
// keeps what the window would show.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ZR_CmprGui.h"

class ZR_RecordingCmprGui : public ZR_CmprGui {
 public:
  std::vector<std::string> calls;
  ZR_DrawSurface* panel = nullptr;  // what slot 0 hands out; tests point it at a surface
  int32_t panelWidth = 160;
  int32_t panelHeight = 128;
  bool shown = false;
  bool cine = false;
  bool curveView = true;
  float sizeMm = 0;
  float gapMm = 0;
  int32_t sectionType = 0;

  void Clear() { calls.clear(); }
  bool Has(const std::string& call) const;

  ZR_DrawSurface* GetPanelDC() override;
  void GetPanelSize(int32_t& width, int32_t& height) override;
  void SetShown(bool on) override;
  void SetCine(bool on) override;
  void SetCurveView(bool on) override;
  void SetSectionSize(float millimetres) override;
  void SetGap(float millimetres) override;
  void SetAll(bool curve, bool cineMode, float size, int32_t type, float gap) override;
};
