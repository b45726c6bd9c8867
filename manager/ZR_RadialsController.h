#pragma once
// Radial series: the 3D view turned about one axis in fixed steps, previewed in the dialog's
// two panels, shown in the view, or captured into the series writer (numbered images) or the
// movie writer. The dialog's driver (ZR_Radials) keeps the parameters and calls back here.

#include <cstdint>
#include <memory>

#include "output/ZR_Radials.h"
#include "output/ZR_RadialsHost.h"
#include "output/ZR_RadialsSettings.h"

class ZR_CaptureController;
class ZR_EngineHost;
class ZR_RadialsGui;
struct ZR_SaveInfo;

class ZR_RadialsController : public ZR_RadialsHost {
 public:
  ZR_RadialsController(ZR_EngineHost& host, ZR_CaptureController& capture) : m_rHost(host), m_rCapture(capture) {}

  // The dialog: a driver that keeps its parameters is made for it, and its two preview panels
  // become viewports 10 and 11. Null: no dialog.
  void SetGui(ZR_RadialsGui* gui);
  ZR_Radials* Radials() const { return m_pRadials.get(); }
  // The "Radials" button: a marked region goes (the caller's), the dialog shows.
  void Start();
  // The driver's commands (ZR_RadialCommand); nothing while the engine is busy.
  void RadialCommand(int32_t command, const ZR_SaveInfo* request) override;
  // One of ZR_Engine's kRadial* kinds: renders a preview, plays the series in the 3D view, or
  // captures it into the movie writer (output 1, the request naming the movie) or the series
  // writer (written on save, as the request names it or to the folder's next
  // "lmx-series<N>-"). The view's own turn comes back afterwards. A result code: VR_OG_CONTEXT
  // when no context could be made current, VR_WRITE_FAILED when a save wrote nothing whole or
  // was cancelled.
  int32_t Render(int32_t kind, const ZR_RadialsSettings& settings, const ZR_SaveInfo* request);
  // Numbered names instead of asking (the capture folder's switch).
  void SetAskForNames(bool ask) {
    if (m_pRadials) m_pRadials->SetAskForNames(ask);
  }
  // The dialog hidden (another screen, another mode).
  void HideDialog();

 private:
  ZR_EngineHost& m_rHost;
  ZR_CaptureController& m_rCapture;
  ZR_RadialsGui* m_pGui = nullptr;
  std::unique_ptr<ZR_Radials> m_pRadials;
};
