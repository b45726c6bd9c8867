#pragma once
// The subset preview dialog's side of its engine: the ids of its controls, the events it sends
// and the engine that receives them. The window knows the preview only through this.

#include <cstdint>

#include "core/ZR_DialogEngine.h"

// Controls of the preview dialog, by contract id.
namespace ZR_PreviewCtl {
enum : int32_t {
  Edit_Start = 1,
  Edit_End = 2,
  Edit_Total = 3,
  Chk_Max = 4,
  Img_First = 5,
  Img_Last = 6,
  Lbl_TotalSlices = 7,
  Btn_Load = 8,
  Scb_Select = 10,
};
constexpr int32_t kControlCount = 12;
}  // namespace ZR_PreviewCtl

// Events the dialog sends to its engine (kind, value).
namespace ZR_PreviewEvent {
enum : int32_t { Start = 1, End = 2, Total = 3, Max = 4, Load = 8, Cancel = 9, Scroll = 10, Paint = 11 };
}  // namespace ZR_PreviewEvent

class ZR_PreviewEngine : public ZR_DialogEngine {
 public:
  // The side (pixels) of the thumbnails the dialog's two pictures show.
  static constexpr int32_t kThumbnailSize = 350;
  // An event of the dialog (ZR_PreviewEvent) with its value.
  virtual void Event(int32_t kind, int32_t value) = 0;

 protected:
  ZR_PreviewEngine() = default;
};
