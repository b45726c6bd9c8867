// Movies of the 3D view: capture on records the view's state and then every large enough
// drag; capture off replays the drags from that state, one frame each, into the movie
// writer, with the study's summary in a text file beside the movie.
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/ZR_Log.h"
#include "core/ZR_Movie.h"
#include "core/ZR_ProgressBar.h"
#include "core/ZR_VisGui.h"
#include "dicom/ZR_DicomVolume.h"
#include "dicom/ZR_StudyInfo.h"
#include "manager/ZR_CaptureRun.h"
#include "manager/ZR_VisManager.h"
#include "presets/ZR_PresetEditor.h"

namespace {
// Controls a movie keeps from the user while it records or is made.
constexpr int32_t kAlwaysHeld[] = {ZR_Ctl::sbtn_3D, ZR_Ctl::sbtn_MPR, ZR_Ctl::btn_Inbox, ZR_Ctl::Btn_Subset};
// These are held only when the 3D screen is shown.
constexpr int32_t k3dHeld[] = {ZR_Ctl::Btn_DoRadialMIP, ZR_Ctl::Btn_MipThreshold, ZR_Ctl::Btn_ResetVolume,
                               ZR_Ctl::Btn_Ortho,        ZR_Ctl::Btn_RegionSelectSettings, ZR_Ctl::SBtn_OpacityWl,
                               ZR_Ctl::Btn_Presets};
// While a movie is being made, the 3D page control is held as well.
constexpr int32_t kHeldWhileMaking[] = {ZR_Ctl::pc_3D, ZR_Ctl::sbtn_3D, ZR_Ctl::sbtn_MPR, ZR_Ctl::btn_Inbox,
                                        ZR_Ctl::Btn_Subset};
}  // namespace

// With no extension the result is empty, and no text file is written. For example, "a.avi" gives
// "a.txt", and "a.txt" gives "a.txt.txt".
std::string ZR_VisManager::MovieTextName(const std::string& movie) {
  const std::filesystem::path path(movie);
  if (!path.has_extension()) return "";
  std::filesystem::path text = path;
  text.replace_extension(".txt");
  // A movie named like its own text file would be overwritten by it.
  if (text == path) text = path.string() + ".txt";
  return text.string();
}

void ZR_VisManager::ToggleMovie(bool on, const std::string& name) {
  // While a movie is being made, toggling does nothing.
  if (m_oRun.bMovieRecording || !m_oVolume.bLoaded) return;
  const bool is3d = m_oScreen.Is3d();
  m_pAppGui->EnableControl(is3d ? ZR_Ctl::SBtn_SnapShot : ZR_Ctl::SBtn_SsdSnap, !on);
  for (int32_t id : kAlwaysHeld) m_pAppGui->EnableControl(id, !on);
  if (is3d) {
    for (int32_t id : k3dHeld) m_pAppGui->EnableControl(id, !on);
    // On stop, the region buttons come back only when region editing is on.
    const bool regions = !on && m_oLoad.bRegionEditing;
    m_pAppGui->EnableControl(ZR_Ctl::SBtn_Roi, regions);
    m_pAppGui->EnableControl(ZR_Ctl::SBtn_ZapSeed, regions);
    // Sculpt's state is saved at the start, so stopping re-enables it only if it was enabled then.
    if (on) m_bSculptWasEnabled = m_pAppGui->IsControlEnabled(ZR_Ctl::Btn_Sculpt);
    m_pAppGui->EnableControl(ZR_Ctl::Btn_Sculpt, !on && m_bSculptWasEnabled && m_oLoad.bRegionEditing);
  }
  if (on) {
    // Where the replay starts: the view as it is now.
    m_oShared.GetRotation(m_oMoviePath.afRotation.data());
    std::copy_n(m_oShared.Cut().afMatrix, 16, m_oMoviePath.afCutMatrix.begin());
    std::copy_n(m_oShared.Window(), 4, m_oMoviePath.afWindow.begin());
    m_oMoviePath.afVoiSize = m_oShared.GetVoi().GetSize();
    m_oMoviePath.afVoiPosition = m_oShared.GetVoi().GetPosition();
    m_oMoviePath.dCutPosition = m_oShared.Cut().dPosition;
    m_oMoviePath.fSlabThickness = m_oShared.Cut().fSlabThickness;
    // Only a grey screen saves and restores the window part of the preset.
    m_bMovieWindowPart = !m_oScreen.IsColour();
    if (m_pPresetEditor) m_pPresetEditor->SaveState(m_bMovieWindowPart);
  } else if (m_bSaveToFolder || !name.empty()) {
    std::string movie = name, text = MovieTextName(name);
    if (m_bSaveToFolder) {
      // In folder mode the given name is ignored, and each movie takes the next number from the
      // count.
      movie = ZR_CaptureRun::MovieName(m_sCaptureDir, m_nMovieCount++);
      text = MovieTextName(movie);
    }
    RedrawPanel(ZR_Panel::View3D);
    const bool made = CreateMovie(movie);
    // The study text is written only after the movie was made.
    if (made && !text.empty() && m_pVolume && !ZR_StudyInfo::WriteStudyText(m_pVolume->m_sFileName, text))
      m_pAppGui->ShowMessage("Unable to write " + text, ZR_MessageKind::Error);
  }
  // Every stop clears the recorded path, whether or not a movie was made.
  if (!on) m_oMoviePath.Reset();
  m_oPointer.bMovieCapture = on;
}

// Each drag stores its ends, buttons and tool, plus the cut and VOI switches of that moment, which
// the replay sets again before each frame.
void ZR_VisManager::RecordMovieEvent(int32_t, int32_t lastX, int32_t lastY, int32_t x, int32_t y, bool left,
                                     bool middle, bool right, ZR_Tool3d tool) {
  ZR_MovieEvent event;
  event.nFromX = lastX;
  event.nFromY = lastY;
  event.nToX = x;
  event.nToY = y;
  event.bLeftDown = left;
  event.bMiddleDown = middle;
  event.bRightDown = right;
  event.nInteractionMode = ZR_Number(tool);
  event.bCutOn = m_oScreen.bCutView;
  event.bShowCutPlane = m_oScreen.bCutView && m_oScreen.oCutPlaneDisplay.showCutPlane;
  event.bVoiOn = m_oShared.VoiEnabled();
  m_oMoviePath.AddEvent(event);
}

bool ZR_VisManager::CreateMovie(const std::string& name) {
  const int32_t frames = m_oMoviePath.EventCount();
  if (frames < 1 || !m_pMovie || !m_pViewports) return false;
  // Both sizes are rounded down to a multiple of 4. For example, 1023 × 601 becomes 1020 × 600.
  const int32_t width = m_pViewports->Width(ZR_Panel::View3D) / 4 * 4;
  const int32_t height = m_pViewports->Height(ZR_Panel::View3D) / 4 * 4;
  ZR_CaptureRun run(m_pAppGui, m_pProgressBar, nullptr, m_pMovie);
  m_nMovieWidth = width;
  m_nMovieHeight = height;
  if (!run.OpenMovie(name, width, height)) return false;
  (void)MakePanelCurrent(ZR_Panel::View3D);
  // This puts back the preset state saved when capture started.
  if (m_pPresetEditor) m_pPresetEditor->RestoreState(m_bMovieWindowPart);
  m_oTexture3dRenderer.UploadLut();

  // The view as it is, to come back to; the slab thickness keeps the recording's.
  float rotation[16];
  m_oShared.GetRotation(rotation);
  float window[4], cutMatrix[16];
  std::copy_n(m_oShared.Window(), 4, window);
  std::copy_n(m_oShared.Cut().afMatrix, 16, cutMatrix);
  const ZR_Box voi = m_oShared.GetVoi();
  const double cutPosition = m_oShared.Cut().dPosition;
  const bool voiOn = m_oShared.VoiEnabled();

  // The replay starts from the state recorded when capture was switched on.
  m_oShared.SetRotation(m_oMoviePath.afRotation.data());
  const auto& w = m_oMoviePath.afWindow;
  m_oShared.SetWindow(w[0], w[1], w[2], w[3]);
  std::copy_n(m_oMoviePath.afCutMatrix.begin(), 16, m_oShared.Cut().afMatrix);
  m_oShared.Cut().dPosition = m_oMoviePath.dCutPosition;
  m_oShared.SetVoi(ZR_Box(m_oMoviePath.afVoiSize, m_oMoviePath.afVoiPosition));
  m_oShared.SetSlabThickness(m_oMoviePath.fSlabThickness);
  m_oScreen.oCutPlaneDisplay.slabWidth = m_oMoviePath.fSlabThickness;

  run.Hold(&m_oRun.bMovieRecording);
  run.Hold(&m_oRun.bBusy);
  for (int32_t id : kHeldWhileMaking) m_pAppGui->EnableControl(id, false);
  // The window with "Cancel": a movie can be stopped after any frame.
  run.ShowProgress(frames + 1, "Creating Movie...", false);
  SelectQuality(0, true);
  bool written = true;
  int32_t made = 0;
  // After the first frame, the loop continues only while m_oRun.bMovieRecording stays true.
  // CancelMovie clears it, so at least one frame is always attempted.
  for (int32_t i = 0; i < frames && (i == 0 || m_oRun.bMovieRecording); ++i) {
    ZR_MovieEvent event;
    // A path that runs out early ends the movie with the frames made so far.
    if (!m_oMoviePath.NextEvent(&event)) break;
    m_oShared.Cut().bOn = event.bCutOn;
    m_oShared.Cut().bShowCutPlane = event.bShowCutPlane;
    m_oShared.SetVoiEnabled(event.bVoiOn);
    // An event with no button down redraws the view without moving it.
    if (event.bLeftDown || event.bMiddleDown || event.bRightDown)
      Drag3D(ZR_Panel::View3D, event.nFromX, event.nFromY, event.nToX, event.nToY, kMove, event.bLeftDown,
             event.bMiddleDown, event.bRightDown, static_cast<ZR_Tool3d>(event.nInteractionMode));
    else
      RedrawPanel(ZR_Panel::View3D);
    // Without the offscreen buffer the frame is read from what the view shows.
    if (!OffscreenCapture() && m_pViewports->aSurfaces[ZR_Panel::View3D])
      (void)m_pViewports->aSurfaces[ZR_Panel::View3D]->SwapBuffers();
    // A frame that cannot be written ends the movie: a movie with a gap would pass for whole.
    if (CaptureView(ZR_Panel::View3D, kToMovie, i) != VR_OK) {
      written = false;
      break;
    }
    ++made;
    run.Progress(i);
  }
  // The movie counts as cancelled only if the flag was cleared before every frame was made. For
  // example, stopping after 4 of 10 frames gives cancelled.
  const bool cancelled = m_oRun.bMovieRecording == false && made < frames;
  std::string failure;
  const bool kept = run.FinishMovie(written, cancelled, &failure);
  run.LastStep("Writing AVI...");
  run.CloseProgress();
  run.Release();
  for (int32_t id : kHeldWhileMaking) m_pAppGui->EnableControl(id, true);

  m_oShared.SetRotation(rotation);
  // The events overwrote the cut switches, so they are set again from the screen's own state. The
  // slab thickness is not restored.
  m_oShared.Cut().bOn = m_oScreen.bCutView;
  m_oShared.Cut().bShowCutPlane = m_oScreen.bCutView && m_oScreen.oCutPlaneDisplay.showCutPlane;
  std::copy_n(cutMatrix, 16, m_oShared.Cut().afMatrix);
  m_oShared.Cut().dPosition = cutPosition;
  m_oShared.SetWindow(window[0], window[1], window[2], window[3]);
  m_oShared.SetVoi(voi);
  m_oShared.SetVoiEnabled(voiOn);
  m_pRenderer->Invalidate();
  RedrawPanel(ZR_Panel::View3D);
  if (!failure.empty()) m_pAppGui->ShowMessage(failure, ZR_MessageKind::Error);
  ZR_Log::Entry("CreateMovie(): " + std::to_string(made) + " of " + std::to_string(frames) + " frames, " + name +
                (kept ? "" : ", not kept"));
  // The result is whether the movie file was kept, not whether every frame was written.
  return kept;
}

void ZR_VisManager::CancelMovie() { m_oRun.bMovieRecording = false; }
