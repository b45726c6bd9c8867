#pragma once
// The curved-MPR window as the engine sees it. The order of the virtual operations is fixed
// (the slot table windowing implementations and doubles follow). The window reports its
// controls back as numbered commands (ZR_CmprCommand) with a value.

#include <cstdint>

class ZR_DrawSurface;

// The curved-MPR window's commands to the manager; each acts on the active pane's curve.
namespace ZR_CmprCommand {
constexpr int32_t CurveView = 1;   // value: 1 the curved reformat, 0 the sections
constexpr int32_t Cine = 4;        // value: 1 one section at a time, 0 thumbnails
constexpr int32_t Play = 5;
constexpr int32_t Next = 6;
constexpr int32_t Previous = 7;
constexpr int32_t First = 8;
constexpr int32_t Last = 9;
constexpr int32_t SectionSize = 10;  // value: mm
constexpr int32_t Gap = 11;          // value: mm
constexpr int32_t SectionType = 12;  // value: 0 at vertices, 1 at intervals
constexpr int32_t DoubleClick = 13;
constexpr int32_t Save = 14;         // with a save request
constexpr int32_t FlipHorizontal = 15;
constexpr int32_t FlipVertical = 16;
}  // namespace ZR_CmprCommand

class ZR_CmprGui {
 public:
  // The image panel, drawn into as panel 9, and its size.
  virtual ZR_DrawSurface* GetPanelDC() = 0;                                                  // 0
  virtual void GetPanelSize(int32_t& width, int32_t& height) = 0;                            // 1
  // Shown as a stay-on-top window, or hidden.
  virtual void SetShown(bool shown) = 0;                                                     // 2
  // "Cine Mode" pressed and the cine group enabled, or "Thumbnail Mode" pressed and it
  // disabled.
  virtual void SetCine(bool cine) = 0;                                                       // 3
  // "Curved MPR" or "Sections along Curve" pressed, the section controls enabled to match.
  virtual void SetCurveView(bool curveView) = 0;                                             // 4
  virtual void SetSectionSize(float millimetres) = 0;                                        // 5
  virtual void SetGap(float millimetres) = 0;                                                // 6
  virtual void SetAll(bool curveView, bool cine, float sizeMm, int32_t sectionType, float gapMm) = 0;  // 7
  virtual ~ZR_CmprGui() = default;

 protected:
  ZR_CmprGui() = default;
  ZR_CmprGui(const ZR_CmprGui&) = delete;
  ZR_CmprGui& operator=(const ZR_CmprGui&) = delete;
};
