// Movies of the 3D view: capture on records the view's state and then every large enough
// drag; capture off replays the drags from that state, one frame each, into the movie
// writer, with the study's summary in a text file beside the movie.
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/ZR_Ids.h"
#include "core/ZR_Log.h"
#include "core/ZR_Result.h"
#include "core/ZR_ViewportTable.h"
#include "core/ZR_Movie.h"
#include "core/ZR_ProgressBar.h"
#include "core/ZR_VisGui.h"
#include "dicom/ZR_DicomVolume.h"
#include "dicom/ZR_StudyInfo.h"
#include "manager/ZR_CaptureRun.h"
#include "manager/ZR_CaptureController.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_LoadState.h"
#include "manager/ZR_RunState.h"
#include "manager/ZR_ScreenState.h"
#include "manager/ZR_MovieController.h"
#include "presets/ZR_PresetEditor.h"
#include "render/RenderShared.h"
#include "render/ZR_DrawSurface.h"

namespace {
// Controls a movie keeps from the user while it records or is made.
constexpr int32_t kAlwaysHeld[] = {ZR_Ctl::sbtn_3D, ZR_Ctl::sbtn_MPR, ZR_Ctl::btn_Inbox, ZR_Ctl::Btn_Subset};
// Held only on the 3D screen. Toggle passes !on, so turning capture off enables them again.
constexpr int32_t k3dHeld[] = {ZR_Ctl::Btn_DoRadialMIP, ZR_Ctl::Btn_MipThreshold, ZR_Ctl::Btn_ResetVolume,
                               ZR_Ctl::Btn_Ortho,        ZR_Ctl::Btn_RegionSelectSettings, ZR_Ctl::SBtn_OpacityWl,
                               ZR_Ctl::Btn_Presets};
// Make disables these for the whole replay and then enables all of them, whatever state they were
// in before.
constexpr int32_t kHeldWhileMaking[] = {ZR_Ctl::pc_3D, ZR_Ctl::sbtn_3D, ZR_Ctl::sbtn_MPR, ZR_Ctl::btn_Inbox,
                                        ZR_Ctl::Btn_Subset};

}  // namespace

// "dir/clip.avi" gives "dir/clip.txt", "clip" with no extension gives "", and "notes.txt" gives
// "notes.txt.txt".
std::string ZR_MovieController::TextName(const std::string& movie) {
  const std::filesystem::path path(movie);
  if (!path.has_extension()) return "";
  std::filesystem::path text = path;
  text.replace_extension(".txt");
  // A movie named like its own text file would be overwritten by it.
  if (text == path) text = path.string() + ".txt";
  return text.string();
}

// Does nothing while a movie is being made or with no volume loaded. Each control is enabled with
// !on, so capture on holds them and capture off releases them.
void ZR_MovieController::Toggle(bool on, const std::string& name) {
  ZR_VisGui* gui = m_rHost.AppGui();
  RenderShared& shared = m_rHost.Shared();
  const ZR_ScreenState& screen = m_rHost.ScreenState();
  if (m_rHost.Run().bMovieRecording || !m_rHost.IsVolumeLoaded()) return;
  const bool is3d = screen.Is3d();
  gui->EnableControl(is3d ? ZR_Ctl::SBtn_SnapShot : ZR_Ctl::SBtn_SsdSnap, !on);
  for (int32_t id : kAlwaysHeld) gui->EnableControl(id, !on);
  if (is3d) {
    for (int32_t id : k3dHeld) gui->EnableControl(id, !on);
    // ROI and seed removal come back only when capture ends while region editing is on.
    const bool regions = !on && m_rHost.LoadState().bRegionEditing;
    gui->EnableControl(ZR_Ctl::SBtn_Roi, regions);
    gui->EnableControl(ZR_Ctl::SBtn_ZapSeed, regions);
    // Sculpt's state is saved when capture starts, so ending it enables Sculpt again only if it
    // was enabled before.
    if (on) m_bSculptWasEnabled = gui->IsControlEnabled(ZR_Ctl::Btn_Sculpt);
    gui->EnableControl(ZR_Ctl::Btn_Sculpt, !on && m_bSculptWasEnabled && m_rHost.LoadState().bRegionEditing);
  }
  if (on) {
    // Where the replay starts: the view as it is now.
    shared.GetRotation(m_oPath.afRotation.data());
    std::copy_n(shared.Cut().afMatrix, 16, m_oPath.afCutMatrix.begin());
    std::copy_n(shared.Window(), 4, m_oPath.afWindow.begin());
    m_oPath.afVoiSize = shared.GetVoi().GetSize();
    m_oPath.afVoiPosition = shared.GetVoi().GetPosition();
    m_oPath.dCutPosition = shared.Cut().dPosition;
    m_oPath.fSlabThickness = shared.Cut().fSlabThickness;
    // Grey screens keep the preset's window part and colour screens its bands. Make restores with
    // the same flag, so the replay starts from the same table.
    m_bWindowPart = !screen.IsColour();
    if (m_rHost.PresetEditor()) m_rHost.PresetEditor()->SaveState(m_bWindowPart);
  } else if (m_rCapture.SaveToFolder() || !name.empty()) {
    std::string movie = name, text = TextName(name);
    // Saving to the folder overrides any name that was passed in, and the text name follows the
    // numbered movie.
    if (m_rCapture.SaveToFolder()) {
      movie = m_rCapture.NextMovieName();
      text = TextName(movie);
    }
    m_rHost.RedrawPanel(ZR_Panel::View3D, true);
    const bool made = Make(movie);
    // The summary is written only for a kept movie that has an extension and a study in view. A
    // write failure is shown, but the movie stays.
    if (made && !text.empty() && m_rHost.StudyInView() && !ZR_StudyInfo::WriteStudyText(m_rHost.StudyInView()->m_sFileName, text))
      gui->ShowMessage("Unable to write " + text, ZR_MessageKind::Error);
  }
  // Cleared after every stop, so the next capture starts with no drags and a fresh start state.
  if (!on) m_oPath.Reset();
  m_bCapture = on;
}

// Stores the drag together with the cut and VOI display as they are now, so the replay can set
// them again for each frame.
void ZR_MovieController::Record(int32_t lastX, int32_t lastY, int32_t x, int32_t y, bool left, bool middle,
                                bool right, ZR_Tool3d tool) {
  const ZR_ScreenState& screen = m_rHost.ScreenState();
  RenderShared& shared = m_rHost.Shared();
  ZR_MovieEvent event;
  event.nFromX = lastX;
  event.nFromY = lastY;
  event.nToX = x;
  event.nToY = y;
  event.bLeftDown = left;
  event.bMiddleDown = middle;
  event.bRightDown = right;
  event.nInteractionMode = ZR_Number(tool);
  event.bCutOn = m_rHost.CutViewOn();
  event.bShowCutPlane = m_rHost.CutViewOn() && m_rHost.CutDisplay().showCutPlane;
  event.bVoiOn = shared.VoiEnabled();
  m_oPath.AddEvent(event);
}

// Returns false with no recorded drags, no movie writer or viewport table, or when the writer
// cannot open the file.
bool ZR_MovieController::Make(const std::string& name) {
  ZR_VisGui* gui = m_rHost.AppGui();
  RenderShared& shared = m_rHost.Shared();
  const ZR_ScreenState& screen = m_rHost.ScreenState();
  ZR_RunState& state = m_rHost.Run();
  const int32_t frames = m_oPath.EventCount();
  if (frames < 1 || !m_rHost.Movie() || !m_rHost.Viewports()) return false;
  // Rounded down to a multiple of 4, e.g. 803 gives 800.
  const int32_t width = m_rHost.Viewports()->Width(ZR_Panel::View3D) / 4 * 4;
  const int32_t height = m_rHost.Viewports()->Height(ZR_Panel::View3D) / 4 * 4;
  ZR_CaptureRun run(gui, m_rHost.ProgressBar(), nullptr, m_rHost.Movie());
  m_rCapture.SetMovieFrame(width, height);
  if (!run.OpenMovie(name, width, height)) return false;
  (void)m_rHost.Make3DViewCurrent();
  if (m_rHost.PresetEditor()) m_rHost.PresetEditor()->RestoreState(m_bWindowPart);
  m_rHost.UploadLut();

  // The view as it is, to come back to; the slab thickness keeps the recording's.
  float rotation[16];
  // The current view is saved before the recorded start state overwrites it, and it is put back
  // after the loop.
  shared.GetRotation(rotation);
  float window[4], cutMatrix[16];
  std::copy_n(shared.Window(), 4, window);
  std::copy_n(shared.Cut().afMatrix, 16, cutMatrix);
  const ZR_Box voi = shared.GetVoi();
  const double cutPosition = shared.Cut().dPosition;
  const bool voiOn = shared.VoiEnabled();

  // The replay begins from the state taken when capture was turned on.
  shared.SetRotation(m_oPath.afRotation.data());
  const auto& w = m_oPath.afWindow;
  shared.SetWindow(w[0], w[1], w[2], w[3]);
  std::copy_n(m_oPath.afCutMatrix.begin(), 16, shared.Cut().afMatrix);
  shared.Cut().dPosition = m_oPath.dCutPosition;
  shared.SetVoi(ZR_Box(m_oPath.afVoiSize, m_oPath.afVoiPosition));
  shared.SetSlabThickness(m_oPath.fSlabThickness);
  m_rHost.SetCutSlabWidth(m_oPath.fSlabThickness);

  run.Hold(&state.bMovieRecording);
  run.Hold(&state.bBusy);
  for (int32_t id : kHeldWhileMaking) gui->EnableControl(id, false);
  // The window with "Cancel": a movie can be stopped after any frame.
  run.ShowProgress(frames + 1, "Creating Movie...", false);
  m_rHost.SelectQuality(0, true);
  bool written = true;
  int32_t made = 0;
  // The first frame is always attempted. After that the loop goes on only while bMovieRecording
  // stays true.
  for (int32_t i = 0; i < frames && (i == 0 || state.bMovieRecording); ++i) {
    ZR_MovieEvent event;
    // If the path runs out early, the loop ends and made stays below frames.
    if (!m_oPath.NextEvent(&event)) break;
    shared.Cut().bOn = event.bCutOn;
    shared.Cut().bShowCutPlane = event.bShowCutPlane;
    shared.SetVoiEnabled(event.bVoiOn);
    // An event with no button down only redraws, which shows a change to the cut or VOI display.
    if (event.bLeftDown || event.bMiddleDown || event.bRightDown)
      m_rHost.Drag3D(ZR_Panel::View3D, event.nFromX, event.nFromY, event.nToX, event.nToY, ZR_EngineHost::kMove, event.bLeftDown,
             event.bMiddleDown, event.bRightDown, static_cast<ZR_Tool3d>(event.nInteractionMode));
    else
      m_rHost.RedrawPanel(ZR_Panel::View3D, true);
    // Without the offscreen buffer the frame is read from what the view shows.
    if (!m_rHost.OffscreenCapture() && m_rHost.Viewports()->aSurfaces[ZR_Panel::View3D])
      (void)m_rHost.Viewports()->aSurfaces[ZR_Panel::View3D]->SwapBuffers();
    // A frame that cannot be written ends the movie: a movie with a gap would pass for whole.
    if (m_rHost.CaptureView(ZR_Panel::View3D, ZR_CaptureController::kToMovie, i) != VR_OK) {
      written = false;
      break;
    }
    ++made;
    run.Progress(i);
  }
  // A frame that failed to write breaks the loop with the flag still set, so it does not count as
  // a cancel.
  const bool cancelled = state.bMovieRecording == false && made < frames;
  std::string failure;
  // The writer decides whether the file is kept, and reports any reason in failure.
  const bool kept = run.FinishMovie(written, cancelled, &failure);
  run.LastStep("Writing AVI...");
  run.CloseProgress();
  run.Release();
  for (int32_t id : kHeldWhileMaking) gui->EnableControl(id, true);

  shared.SetRotation(rotation);
  // The cut display follows the host's current settings rather than the values saved before the
  // replay.
  shared.Cut().bOn = m_rHost.CutViewOn();
  shared.Cut().bShowCutPlane = m_rHost.CutViewOn() && m_rHost.CutDisplay().showCutPlane;
  std::copy_n(cutMatrix, 16, shared.Cut().afMatrix);
  shared.Cut().dPosition = cutPosition;
  shared.SetWindow(window[0], window[1], window[2], window[3]);
  shared.SetVoi(voi);
  shared.SetVoiEnabled(voiOn);
  m_rHost.InvalidateView();
  m_rHost.RedrawPanel(ZR_Panel::View3D, true);
  if (!failure.empty()) gui->ShowMessage(failure, ZR_MessageKind::Error);
  // Logs, e.g., "CreateMovie(): 12 of 40 frames, clip.avi, not kept".
  ZR_Log::Entry("CreateMovie(): " + std::to_string(made) + " of " + std::to_string(frames) + " frames, " + name +
                (kept ? "" : ", not kept"));
  return kept;
}
