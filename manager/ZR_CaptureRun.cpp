/*
 * Carries out the steps that every capture loop shares: it sets borrowed busy flags and clears
 * them again, drives the progress window, claims and writes an image series through
 * ZR_SeriesFiles, and opens and ends the movie writer. The steps pass state to each other through
 * members. ClaimSeries stores the base, mode, counter and earlier files that WriteSeries then
 * uses. OpenMovie records the name and the open state that FinishMovie and the destructor read.
 * The destructor undoes whatever the loop left in place, so a run ended by an exception still
 * abandons an open movie, closes the progress window and clears the flags.
 */
#include "manager/ZR_CaptureRun.h"

#include <filesystem>

#include "core/ZR_Log.h"
#include "core/ZR_Movie.h"
#include "core/ZR_ProgressBar.h"
#include "core/ZR_Series.h"
#include "core/ZR_VisGui.h"
#include "output/ZR_SeriesFiles.h"

namespace {
// The writer's own words when it cannot start a movie, after its reason.
constexpr const char* kMovieStreamFailed = "Unable to Initialize AVI stream, Save Failed";
}  // namespace

ZR_CaptureRun::ZR_CaptureRun(ZR_VisGui* gui, ZR_ProgressBar* progress, ZR_Series* images, ZR_Movie* movie)
    : m_pGui(gui), m_pProgress(progress), m_pImages(images), m_pMovie(movie) {}

ZR_CaptureRun::~ZR_CaptureRun() {
  // Reached with something still open only when the loop was left early (an exception).
  if (m_bMovieOpen) {
    m_pMovie->Abandon();
    ZR_Log::Entry("ZR_CaptureRun: " + m_sMovieName + " abandoned");
  }
  // CloseProgress and Release each check their own state, so they do nothing here if the loop
  // already called them.
  CloseProgress();
  Release();
}

std::string ZR_CaptureRun::SeriesName(const std::string& folder, int32_t number) {
  // The result is a base name ending in "-", not a full file name: folder "caps" with number 3
  // gives "caps/lmx-series3-", with the platform's separator.
  return (std::filesystem::path(folder) / ("lmx-series" + std::to_string(number) + "-")).string();
}

std::string ZR_CaptureRun::MovieName(const std::string& folder, int32_t number) {
  return (std::filesystem::path(folder) / ("lmx-movie" + std::to_string(number) + ".avi")).string();
}

// The flag is set now and remembered, so Release or the destructor clears it again. If the same
// flag is held twice it is stored twice and cleared twice.
void ZR_CaptureRun::Hold(bool* flag) {
  *flag = true;
  m_aHeld.push_back(flag);
}

void ZR_CaptureRun::Release() {
  for (bool* flag : m_aHeld) *flag = false;
  m_aHeld.clear();
}

// Only this sets m_bProgressShown, so CloseProgress closes a window only when this run showed one.
void ZR_CaptureRun::ShowProgress(int32_t max, const std::string& text, bool plain) {
  if (!m_pProgress) return;
  m_pProgress->SetMax(max);
  m_pProgress->SetText(text);
  m_pProgress->Show(plain);
  m_bProgressShown = true;
}

void ZR_CaptureRun::Progress(int32_t position) {
  if (m_pProgress) m_pProgress->SetPosition(position);
}

void ZR_CaptureRun::LastStep(const std::string& text) {
  if (!m_pProgress) return;
  m_pProgress->Step(1);
  m_pProgress->SetText(text);
}

void ZR_CaptureRun::CloseProgress() {
  if (!m_bProgressShown) return;
  m_pProgress->Close();
  m_bProgressShown = false;
}

bool ZR_CaptureRun::ClaimSeries(const std::string& base, int32_t mode, const std::vector<std::string>& study,
                                int32_t* counter) {
  m_sBase = base;
  m_nMode = mode;
  m_pCounter = counter;
  // The earlier files are kept for WriteSeries to replace. When there are none, the claim succeeds
  // without asking the user.
  m_aEarlier = ZR_SeriesFiles::Earlier(base, mode, study);
  if (m_aEarlier.empty()) return true;
  return m_pGui->AskYesNo(ZR_SeriesFiles::Question(m_aEarlier, base));
}

bool ZR_CaptureRun::WriteSeries(const char* caller, std::string* error) {
  std::vector<std::string> written;
  if (!ZR_SeriesFiles::Replace(*m_pImages, m_sBase, m_nMode, m_aEarlier, &written, error)) return false;
  // The counter advances only after a successful write, so a failed save does not use up the
  // automatic number.
  if (m_pCounter) ++*m_pCounter;
  ZR_Log::Entry(std::string(caller) + "(): written " + std::to_string(written.size()) + " files under " + m_sBase);
  return true;
}

std::string ZR_CaptureRun::SeriesFailure(const std::string& error) const {
  return "Unable to write the series " + m_sBase + ":\n" + error;
}

void ZR_CaptureRun::ClearImages() {
  if (m_pImages) m_pImages->ClearImages();
}

bool ZR_CaptureRun::OpenMovie(const std::string& name, int32_t width, int32_t height) {
  m_sMovieName = name;
  if (!name.empty() && m_pMovie->Open(name, width, height, 24)) {
    m_bMovieOpen = true;
    // Said once a movie, before its frames: it is made all the same.
    const std::string warning = m_pMovie->Warning();
    if (!warning.empty()) m_pGui->ShowMessage(warning, ZR_MessageKind::Warning);
    return true;
  }
  // The writer is closed on failure too. The writer's stock line is appended unless the text
  // already ends with it. A reason "codec missing" becomes "codec missing" followed by a newline
  // and the stock line. An empty reason gives the stock line alone.
  const std::string reason = m_pMovie->LastError();
  (void)m_pMovie->Close();
  const std::string failed = kMovieStreamFailed;
  std::string text = reason.empty() ? failed : reason;
  if (text.size() < failed.size() || text.compare(text.size() - failed.size(), failed.size(), failed) != 0)
    text += "\n" + failed;
  ZR_Log::Entry("OpenMovie(): " + name + ": " + text);
  m_pGui->ShowMessage(text, ZR_MessageKind::Error);
  return false;
}

bool ZR_CaptureRun::FinishMovie(bool written, bool cancelled, std::string* message) {
  message->clear();
  // This is cleared first so that the destructor does not abandon a movie this call has already
  // closed or abandoned.
  m_bMovieOpen = false;
  const std::string& name = m_sMovieName;
  if (written && !cancelled) {
    if (m_pMovie->Close()) return true;
    const std::string reason = m_pMovie->LastError();
    *message = "Unable to write the movie " + name + (reason.empty() ? ": it could not be finished." : ":\n" + reason);
  } else {
    // A movie with a gap, or one stopped half way, would pass for whole.
    m_pMovie->Abandon();
    // After a cancel the message stays empty, and the log line below then reads "cancelled".
    if (!written) {
      const std::string reason = m_pMovie->LastError();
      *message = "Unable to write the movie " + name + ": a frame could not be written." +
                 (reason.empty() ? "" : "\n" + reason);
    }
  }
  ZR_Log::Entry("FinishMovie(): " + name + ": " + (message->empty() ? "cancelled" : *message));
  return false;
}
