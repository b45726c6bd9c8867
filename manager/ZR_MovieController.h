#pragma once
// Movies of the 3D view: capture on records the view's state and then every large enough
// drag; capture off replays the drags from that state, one frame each, into the movie writer,
// with the study's summary in a text file beside the movie.

#include <cstdint>
#include <string>

#include "core/ZR_Vocabulary.h"
#include "output/ZR_MoviePath.h"

class ZR_CaptureController;
class ZR_EngineHost;

class ZR_MovieController {
 public:
  ZR_MovieController(ZR_EngineHost& host, ZR_CaptureController& capture) : m_rHost(host), m_rCapture(capture) {}
  ZR_MovieController(const ZR_MovieController&) = delete;
  ZR_MovieController& operator=(const ZR_MovieController&) = delete;

  // Capture on: the view's state is kept and large enough drags are recorded. Off: with a
  // name (or saving to the folder) the drags are replayed into the movie writer; the
  // recording is dropped.
  void Toggle(bool on, const std::string& name);
  bool Capturing() const { return m_bCapture; }
  int32_t EventCount() const { return m_oPath.EventCount(); }
  // The text file beside a movie: its name with ".txt" for its extension ("" without one;
  // name + ".txt" when the movie itself ends in ".txt").
  static std::string TextName(const std::string& movie);
  // A drag of panel 0 while capturing, with the buttons held and the tool.
  void Record(int32_t lastX, int32_t lastY, int32_t x, int32_t y, bool left, bool middle, bool right,
              ZR_Tool3d tool);

 private:
  // The recorded drags replayed into the movie writer; false when no movie was kept.
  bool Make(const std::string& name);

  ZR_EngineHost& m_rHost;
  ZR_CaptureController& m_rCapture;
  ZR_MoviePath m_oPath;  // where the replay starts, and the drags
  bool m_bCapture = false;
  bool m_bWindowPart = false;  // the table's window part was kept (else its bands)
  bool m_bSculptWasEnabled = false;
};
