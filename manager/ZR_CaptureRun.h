#pragma once
// One run of a capture loop (a multi-MPR series, curved-MPR sections, a radial series, a
// movie): what every such loop does around its frames, in one place so that they cannot
// drift apart. The run holds the busy state while it lasts, shows and steps the progress
// window, names an image series, asks before it replaces an earlier one and writes it all or
// nothing, and opens and finishes (or abandons) the movie writer.
//
// Whatever way the loop is left, an exception included, the flags it holds are cleared, the
// progress window is closed and a movie still open is abandoned: nothing stays busy and no
// half movie is kept.

#include <cstdint>
#include <string>
#include <vector>

class ZR_Movie;
class ZR_ProgressBar;
class ZR_Series;
class ZR_VisGui;

class ZR_CaptureRun {
 public:
  // Any part may be null: a loop that does not use it, or a manager without the window.
  ZR_CaptureRun(ZR_VisGui* gui, ZR_ProgressBar* progress, ZR_Series* images, ZR_Movie* movie);
  ~ZR_CaptureRun();
  ZR_CaptureRun(const ZR_CaptureRun&) = delete;
  ZR_CaptureRun& operator=(const ZR_CaptureRun&) = delete;

  // The automatic names in the capture folder, numbered by the manager's counters.
  static std::string SeriesName(const std::string& folder, int32_t number);
  static std::string MovieName(const std::string& folder, int32_t number);

  // --- Busy state ---
  // Sets `*flag` until Release() or the end of the run, whichever comes first.
  void Hold(bool* flag);
  // Clears the flags held, at the point the loop is done with them.
  void Release();

  // --- Progress ---
  // The window at 0 of `max` with `text`; `plain` leaves out its "Cancel".
  void ShowProgress(int32_t max, const std::string& text, bool plain);
  void Progress(int32_t position);
  // One last step with `text` said, before the window closes.
  void LastStep(const std::string& text);
  void CloseProgress();

  // --- Image series ---
  // Names the series `base` in `mode` (an automatic name advances `*counter` once written,
  // null for a name the user chose) and finds what it would replace: the files of an earlier
  // series of ours, never one of `study`. When there are any the user is asked once; false
  // when the old files are kept.
  bool ClaimSeries(const std::string& base, int32_t mode, const std::vector<std::string>& study,
                   int32_t* counter);
  // Writes the writer's images in place of the claimed series, all or nothing
  // (ZR_SeriesFiles::Replace); false with `error` saying why. `caller` names the log line.
  bool WriteSeries(const char* caller, std::string* error);
  // The text the user reads when the series could not be written.
  std::string SeriesFailure(const std::string& error) const;
  void ClearImages();

  // --- Movie ---
  // Opens the movie writer for `name` at width x height, showing the writer's warning; when
  // it cannot be opened the user is told why and false is returned.
  bool OpenMovie(const std::string& name, int32_t width, int32_t height);
  // Ends the open movie: finished when every frame was `written` and it was not `cancelled`,
  // else abandoned. True when the movie is there; otherwise `message` says why for the user
  // ("" after a cancel).
  bool FinishMovie(bool written, bool cancelled, std::string* message);

 private:
  ZR_VisGui* m_pGui;
  ZR_ProgressBar* m_pProgress;
  ZR_Series* m_pImages;
  ZR_Movie* m_pMovie;
  std::vector<bool*> m_aHeld;
  bool m_bProgressShown = false;
  std::string m_sBase;
  int32_t m_nMode = 0;
  int32_t* m_pCounter = nullptr;
  std::vector<std::string> m_aEarlier;
  std::string m_sMovieName;
  bool m_bMovieOpen = false;
};
