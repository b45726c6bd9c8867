/*
 * Every operation the window calls on the manager is appended to `calls` as "Name(arguments)"
 * through Record and then, as a rule, forwarded to ZR_VisManager. The wiring overrides always
 * forward, and so do SetMprViewLimit, SetMaximisedSlot and SetRepaintQuality; the other actions
 * forward only while `engine` is true and otherwise return VR_OK or true. Record drops any name
 * listed in `quiet`, and Take uses `m_nTaken` to hand out only the entries added since the
 * previous Take. Arguments are turned into short text by the helpers below, and DescribeCommand
 * reads a command's untyped argument according to its control id.
 */
#include "tests/support/ZR_RecordingVisManager.h"

#include <cstdio>
#include <cstring>

#include "core/ZR_Ids.h"
#include "core/ZR_Result.h"
#include "dicom/ZR_DicomVolume.h"
#include "output/ZR_SaveInfo.h"

namespace {
// "%g" keeps at most six significant digits and drops trailing zeros, so 2.5 gives "2.5" and
// 10000000 gives "1e+07"; 32 bytes hold any such text.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
// Bools are recorded as digits, so SetCutView(true) is logged as "SetCutView(1)".
std::string Flag(bool on) { return on ? "1" : "0"; }
// A comma is added only once `joined` holds something, so {"60","","2"} gives "60,,2" while a
// leading empty part adds no comma.
std::string Join(std::initializer_list<std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ",") + part;
  return joined;
}
// Takes int64_t so that container sizes such as files.size() can be passed after a cast without
// narrowing.
std::string Int(int64_t value) { return std::to_string(value); }
}  // namespace

ZR_RecordingVisManager::ZR_RecordingVisManager(ZR_VisGui* gui) : ZR_VisManager(gui) {}

ZR_RecordingVisManager::~ZR_RecordingVisManager() {
  // Runs before this object's members and the base manager are destroyed, so the callback can
  // still look at `calls` and the manager.
  if (onDestroy) onDestroy();
}

void ZR_RecordingVisManager::Record(const std::string& name, const std::string& arguments) {
  // Only the name is matched against `quiet`, whatever the arguments are; the caller forwards to
  // the base either way.
  if (quiet.count(name) == 0) calls.push_back(name + "(" + arguments + ")");
}

std::vector<std::string> ZR_RecordingVisManager::Take() {
  // The std::min keeps the start inside the vector if a test has shortened `calls`. Example: with
  // 5 calls and m_nTaken 3, this returns calls 3 and 4 and sets m_nTaken to 5.
  std::vector<std::string> recent(calls.begin() + static_cast<std::ptrdiff_t>(std::min(m_nTaken, calls.size())), calls.end());
  m_nTaken = calls.size();
  return recent;
}

std::string ZR_RecordingVisManager::DescribeCommand(int32_t id, const void* argument) {
  // With no argument only the id is recorded, e.g. "8".
  if (!argument) return Int(id);
  switch (id) {
    case ZR_Ctl::chk_ShadedVR:
    case ZR_Ctl::Sbtn_Voi:
    case ZR_Ctl::Sbtn_MprXhair:
      // These ids carry a one-byte argument, so a value of 1 for id 12 reads "12,1".
      return Join({Int(id), Int(*static_cast<const uint8_t*>(argument))});
    case ZR_Ctl::ToolBtn_Measures:
    case ZR_Ctl::Ed_Slices:
    case ZR_Ctl::Rg_SlabMode: {
      int32_t value = 0;
      // memcpy reads the four bytes without assuming the pointer is aligned for int32_t; the
      // argument must point at at least four bytes.
      std::memcpy(&value, argument, sizeof value);
      return Join({Int(id), Int(value)});
    }
    case ZR_Ctl::Ed_Thickness:
    case ZR_Ctl::Ed_SlabSize: {
      float value = 0;
      std::memcpy(&value, argument, sizeof value);
      // Formatted through Number, so 2.5 for id 54 reads "54,2.5".
      return Join({Int(id), Number(value)});
    }
    case ZR_Ctl::Btn_MultiSave: {
      const auto* request = static_cast<const ZR_SaveInfo*>(argument);
      // The file name is written unquoted between the id and the write mode, e.g. "60,name,2".
      return Join({Int(id), request->sFileName, Int(request->nWriteMode)});
    }
    default:
      // For an id not listed here the argument is never dereferenced; only "?" marks that one was
      // passed.
      return Join({Int(id), "?"});
  }
}

// --- Wiring: recorded, always passed on ---------------------------------------------------------
void ZR_RecordingVisManager::OpenLog(const std::string& appDir) {
  // The directory is not recorded, so the entry is the same for every test location.
  Record("OpenLog");
  ZR_VisManager::OpenLog(appDir);
}
void ZR_RecordingVisManager::SetSettings(ZR_Settings* settings) {
  // Pointers are recorded only as present (1) or null (0), so entries do not depend on addresses.
  Record("SetSettings", Flag(settings != nullptr));
  ZR_VisManager::SetSettings(settings);
}
void ZR_RecordingVisManager::SetImageGallery(ZR_ImageGallery* gallery) {
  Record("SetImageGallery", Flag(gallery != nullptr));
  ZR_VisManager::SetImageGallery(gallery);
}
void ZR_RecordingVisManager::SetMovie(ZR_Movie* movie) {
  Record("SetMovie", Flag(movie != nullptr));
  ZR_VisManager::SetMovie(movie);
}
void ZR_RecordingVisManager::SetSeriesWriter(ZR_Series* series) {
  Record("SetSeriesWriter", Flag(series != nullptr));
  ZR_VisManager::SetSeriesWriter(series);
}
void ZR_RecordingVisManager::SetProgressBar(ZR_ProgressBar* progress) {
  Record("SetProgressBar", Flag(progress != nullptr));
  ZR_VisManager::SetProgressBar(progress);
}
void ZR_RecordingVisManager::SetVolumePreviewGui(ZR_VisGui* previewGui) {
  Record("SetVolumePreviewGui", Flag(previewGui != nullptr));
  ZR_VisManager::SetVolumePreviewGui(previewGui);
}
int32_t ZR_RecordingVisManager::CreatePresetEditor(ZR_PresetEditorGui* gui) {
  Record("CreatePresetEditor", Flag(gui != nullptr));
  return ZR_VisManager::CreatePresetEditor(gui);
}
int32_t ZR_RecordingVisManager::OnCreate(ZR_ViewportTable* viewports) {
  Record("OnCreate");
  return ZR_VisManager::OnCreate(viewports);
}
void ZR_RecordingVisManager::SetRepaintFlags(uint8_t* flags) {
  Record("SetRepaintFlags", Flag(flags != nullptr));
  ZR_VisManager::SetRepaintFlags(flags);
}
int32_t ZR_RecordingVisManager::ConfirmExit(bool ask) {
  Record("ConfirmExit", Flag(ask));
  return ZR_VisManager::ConfirmExit(ask);
}
void ZR_RecordingVisManager::SetupPanelView(int32_t panel) {
  Record("SetupPanelView", Int(panel));
  ZR_VisManager::SetupPanelView(panel);
}
void ZR_RecordingVisManager::SetOffscreenSize(int32_t width, int32_t height) {
  // The width and height are left out, so every resize gives the same entry.
  Record("SetOffscreenSize");
  ZR_VisManager::SetOffscreenSize(width, height);
}
void ZR_RecordingVisManager::SetRegionSettingsDialog(ZR_RegionSettingsDialog* dialog) {
  Record("SetRegionSettingsDialog", Flag(dialog != nullptr));
  ZR_VisManager::SetRegionSettingsDialog(dialog);
}
void ZR_RecordingVisManager::SetMipThresholdDialog(ZR_MipThresholdDialog* dialog) {
  Record("SetMipThresholdDialog", Flag(dialog != nullptr));
  ZR_VisManager::SetMipThresholdDialog(dialog);
}
void ZR_RecordingVisManager::SetRadialsGui(ZR_RadialsGui* gui) {
  Record("SetRadialsGui", Flag(gui != nullptr));
  ZR_VisManager::SetRadialsGui(gui);
}
int32_t ZR_RecordingVisManager::SetCmprGui(ZR_CmprGui* gui) {
  Record("SetCmprGui", Flag(gui != nullptr));
  return ZR_VisManager::SetCmprGui(gui);
}

// --- Actions: recorded, passed on only while `engine` is set -------------------------------------
void ZR_RecordingVisManager::SetMprViewLimit(int32_t panel) {
  Record("SetMprViewLimit", Int(panel));
  ZR_VisManager::SetMprViewLimit(panel);  // layout state only: always kept
}
void ZR_RecordingVisManager::SetMaximisedSlot(int32_t slot) {
  Record("SetMaximisedSlot", Int(slot));
  // Like SetMprViewLimit, this is forwarded even while `engine` is false.
  ZR_VisManager::SetMaximisedSlot(slot);
}
void ZR_RecordingVisManager::SetRepaintQuality(int32_t quality) {
  Record("SetRepaintQuality", Int(quality));
  // Also forwarded whatever `engine` holds.
  ZR_VisManager::SetRepaintQuality(quality);
}
void ZR_RecordingVisManager::RenderFullQuality() {
  Record("RenderFullQuality");
  // While `engine` is false nothing is rendered; only the entry remains.
  if (engine) ZR_VisManager::RenderFullQuality();
}
int32_t ZR_RecordingVisManager::LoadStudy(const std::vector<std::string>& files, int32_t& count) {
  // `count` is recorded as it arrives, before the base can change it through the reference; e.g.
  // two files and count 0 give "LoadStudy(2,0)".
  Record("LoadStudy", Int(static_cast<int64_t>(files.size())) + "," + Int(count));
  // With `engine` false nothing is read, `count` is left as passed, and VR_OK is returned.
  return engine ? ZR_VisManager::LoadStudy(files, count) : VR_OK;
}
int32_t ZR_RecordingVisManager::LoadHandedOverVolume(std::unique_ptr<ZR_DicomVolume> volume) {
  // The file name is read before the next line moves `volume` away; a null volume records an empty
  // argument.
  Record("LoadHandedOverVolume", volume ? volume->m_sFileName : "");
  return engine ? ZR_VisManager::LoadHandedOverVolume(std::move(volume)) : VR_OK;
}
bool ZR_RecordingVisManager::Show3DScreen() {
  Record("Show3DScreen");
  // Without the engine the screen switch is reported as successful.
  return engine ? ZR_VisManager::Show3DScreen() : true;
}
bool ZR_RecordingVisManager::ShowMprScreen() {
  Record("ShowMprScreen");
  return engine ? ZR_VisManager::ShowMprScreen() : true;
}
void ZR_RecordingVisManager::SetRenderMode(ZR_RenderMode mode, bool mprOnly) {
  // The enum is recorded as its number, next to the mprOnly flag.
  Record("SetRenderMode", Join({Int(ZR_Number(mode)), Flag(mprOnly)}));
  if (engine) ZR_VisManager::SetRenderMode(mode, mprOnly);
}
void ZR_RecordingVisManager::Command(int32_t id, const void* argument) {
  // The entry is built by DescribeCommand, so its text depends on the id's argument type.
  Record("Command", DescribeCommand(id, argument));
  if (engine) ZR_VisManager::Command(id, argument);
}
void ZR_RecordingVisManager::MprPopupCommand(int32_t id) {
  Record("MprPopupCommand", Int(id));
  if (engine) ZR_VisManager::MprPopupCommand(id);
}
void ZR_RecordingVisManager::Select3dTool(ZR_Tool3d tool) {
  Record("Select3dTool", Int(ZR_Number(tool)));
  if (engine) ZR_VisManager::Select3dTool(tool);
}
void ZR_RecordingVisManager::LeftDown(int32_t panel, int32_t x, int32_t y) {
  // Only the panel is recorded, not x and y, so entries match wherever the button is pressed.
  Record("LeftDown", Int(panel));
  if (engine) ZR_VisManager::LeftDown(panel, x, y);
}
void ZR_RecordingVisManager::RightDown(int32_t panel, int32_t x, int32_t y) {
  Record("RightDown", Int(panel));
  if (engine) ZR_VisManager::RightDown(panel, x, y);
}
void ZR_RecordingVisManager::MiddleDown(int32_t panel, int32_t x, int32_t y) {
  Record("MiddleDown", Int(panel));
  if (engine) ZR_VisManager::MiddleDown(panel, x, y);
}
void ZR_RecordingVisManager::PointerMove(int32_t panel, int32_t x, int32_t y) {
  Record("PointerMove", Int(panel));
  // Moves are logged per panel without coordinates; a drag produces one entry per move.
  if (engine) ZR_VisManager::PointerMove(panel, x, y);
}
void ZR_RecordingVisManager::LeftUp(int32_t panel) {
  Record("LeftUp", Int(panel));
  if (engine) ZR_VisManager::LeftUp(panel);
}
void ZR_RecordingVisManager::RightUp(int32_t panel) {
  Record("RightUp", Int(panel));
  if (engine) ZR_VisManager::RightUp(panel);
}
void ZR_RecordingVisManager::MiddleUp(int32_t panel) {
  Record("MiddleUp", Int(panel));
  if (engine) ZR_VisManager::MiddleUp(panel);
}
void ZR_RecordingVisManager::PanelDoubleClick(int32_t panel) {
  Record("PanelDoubleClick", Int(panel));
  if (engine) ZR_VisManager::PanelDoubleClick(panel);
}
void ZR_RecordingVisManager::KeyDown(int32_t key, bool ctrl, bool alt, bool shift) {
  // Modifiers follow the key in the order ctrl, alt, shift, e.g. "KeyDown(65,1,0,0)".
  Record("KeyDown", Join({Int(key), Flag(ctrl), Flag(alt), Flag(shift)}));
  if (engine) ZR_VisManager::KeyDown(key, ctrl, alt, shift);
}
void ZR_RecordingVisManager::MouseWheel(int32_t delta, bool ctrl, bool shift) {
  Record("MouseWheel", Join({Int(delta), Flag(ctrl), Flag(shift)}));
  if (engine) ZR_VisManager::MouseWheel(delta, ctrl, shift);
}
void ZR_RecordingVisManager::SetSnapshotMode(bool on) {
  Record("SetSnapshotMode", Flag(on));
  if (engine) ZR_VisManager::SetSnapshotMode(on);
}
void ZR_RecordingVisManager::ResetMpr() {
  Record("ResetMpr");
  if (engine) ZR_VisManager::ResetMpr();
}
void ZR_RecordingVisManager::ResetView() {
  Record("ResetView");
  if (engine) ZR_VisManager::ResetView();
}
void ZR_RecordingVisManager::SetCutView(bool on) {
  Record("SetCutView", Flag(on));
  if (engine) ZR_VisManager::SetCutView(on);
}
void ZR_RecordingVisManager::SetCutaway(bool on) {
  Record("SetCutaway", Flag(on));
  if (engine) ZR_VisManager::SetCutaway(on);
}
void ZR_RecordingVisManager::SetCutPlaneDrag(bool on) {
  Record("SetCutPlaneDrag", Flag(on));
  if (engine) ZR_VisManager::SetCutPlaneDrag(on);
}
void ZR_RecordingVisManager::AlignToAxes() {
  Record("AlignToAxes");
  if (engine) ZR_VisManager::AlignToAxes();
}
void ZR_RecordingVisManager::ToggleMovie(bool on, const std::string& name) {
  // The name is appended unquoted after the flag, e.g. "ToggleMovie(1,clip)".
  Record("ToggleMovie", Join({Flag(on), name}));
  if (engine) ZR_VisManager::ToggleMovie(on, name);
}
void ZR_RecordingVisManager::OpenRegionSettings() {
  Record("OpenRegionSettings");
  if (engine) ZR_VisManager::OpenRegionSettings();
}
void ZR_RecordingVisManager::UndoSculpt() {
  Record("UndoSculpt");
  if (engine) ZR_VisManager::UndoSculpt();
}
void ZR_RecordingVisManager::MipThresholdChanged(bool final) {
  Record("MipThresholdChanged", Flag(final));
  if (engine) ZR_VisManager::MipThresholdChanged(final);
}
void ZR_RecordingVisManager::StartRadialSeries() {
  Record("StartRadialSeries");
  if (engine) ZR_VisManager::StartRadialSeries();
}
void ZR_RecordingVisManager::SetCurvedMpr(bool on) {
  Record("SetCurvedMpr", Flag(on));
  if (engine) ZR_VisManager::SetCurvedMpr(on);
}
int32_t ZR_RecordingVisManager::CmprCommand(int32_t command, float value, const ZR_SaveInfo* request) {
  // The save request is not part of the entry; only the command and the value are.
  Record("CmprCommand", Join({Int(command), Number(value)}));
  // Without the engine the request is ignored and VR_OK is returned.
  return engine ? ZR_VisManager::CmprCommand(command, value, request) : VR_OK;
}
void ZR_RecordingVisManager::ApplyChangedSettings() {
  Record("ApplyChangedSettings");
  if (engine) ZR_VisManager::ApplyChangedSettings();
}
bool ZR_RecordingVisManager::IsVolumeLoaded() const {
  // Not recorded. While `engine` is false, the answer comes from `volumeLoaded`, which a test sets
  // directly.
  return engine ? ZR_VisManager::IsVolumeLoaded() : volumeLoaded;
}
