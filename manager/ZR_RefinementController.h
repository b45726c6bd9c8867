#pragma once
// Full quality in parts: on a software rasteriser one full-quality frame of panel 0 takes
// seconds, during which the window would answer nothing. The panel shows an interactive frame
// at once and the full one is drawn into its back buffer a part at a time, each part sized to
// take a fraction of a second, with the window's events handled between them (Step, from its
// event loop). Anything that draws the panel anew, another screen, a load or a capture
// abandons the frame in parts. Off by default: a caller that reads pictures gets full quality
// at once.

#include <cstdint>

class ZR_CutController;
class ZR_EngineHost;
class ZR_MipThresholdController;

class ZR_RefinementController {
 public:
  ZR_RefinementController(ZR_EngineHost& host, ZR_CutController& cut, ZR_MipThresholdController& threshold)
      : m_rHost(host), m_rCut(cut), m_rThreshold(threshold) {}
  ZR_RefinementController(const ZR_RefinementController&) = delete;
  ZR_RefinementController& operator=(const ZR_RefinementController&) = delete;

  // Frames in parts on or off; off finishes a pending one first.
  void SetEnabled(bool on);
  bool Enabled() const { return m_bEnabled; }
  // While suspended (a full-quality render asked for explicitly), frames are drawn at once.
  void Suspend(bool suspended);
  // What one part should take (120 ms; tests shorten it to see many parts).
  void SetPartMs(double ms) { m_dPartMs = ms > 0 ? ms : 1.0; }

  // The 3D frame about to be drawn goes in parts (full quality of panel 0, shown on screen,
  // as it is, by the slicer).
  bool DrawsInParts(int32_t index, float panX, float panY, float zoom, bool swap, bool offscreen) const;
  // A frame in parts begins for the view as it is now.
  void Start(int32_t index);
  // Draws the next part; the last one shows the frame. True while parts remain.
  bool Step();
  // Draws the remaining parts at once (before the picture is read).
  void Finish();
  void Cancel();
  bool Pending() const { return m_bPending; }
  bool PendingFor(int32_t index) const { return m_bPending && m_nPanel == index; }
  // The pending frame's panel size is still `width` x `height`.
  bool SizeIs(int32_t width, int32_t height) const { return m_aSize[0] == width && m_aSize[1] == height; }
  // How much of the pending frame is drawn, 0..100; -1 when none is pending.
  int32_t Percent() const;
  // Parts of every frame, and frames finished in parts, since the engine started.
  int64_t PartsDrawn() const { return m_nPartsDrawn; }
  int64_t Completed() const { return m_nCompleted; }

 private:
  // Whether the view the pending frame was started for is still the one shown.
  bool StillMatches() const;

  ZR_EngineHost& m_rHost;
  ZR_CutController& m_rCut;
  ZR_MipThresholdController& m_rThreshold;
  bool m_bEnabled = false;
  bool m_bSuspended = false;
  bool m_bPending = false;
  int32_t m_nPanel = -1;
  int32_t m_nNext = 0;
  int32_t m_nCount = 0;
  int32_t m_nPartSlices = 0;
  int32_t m_aSize[2] = {0, 0};
  float m_afRotation[16] = {};
  float m_afWindow[4] = {};
  int32_t m_nBlendMode = 0;
  double m_dPartMs = 120.0;
  int64_t m_nPartsDrawn = 0;
  int64_t m_nCompleted = 0;
};
