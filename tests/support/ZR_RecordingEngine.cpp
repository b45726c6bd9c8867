/*
 * Wraps a real ZR_VisManager built from the same gui and logs calls into `calls` as
 * "Name(arguments)", leaving out any name listed in `quiet`. Setup calls are logged and always
 * forwarded. Most user actions are logged and forwarded only while `engine` is true; otherwise
 * they return fixed success values (VR_OK or true) without touching the real manager. Queries and
 * drawing calls are forwarded unlogged, and Take hands back only the entries added since its last
 * call.
 */
#include "tests/support/ZR_RecordingEngine.h"

#include <cstdio>
#include <cstring>

#include "core/ZR_Ids.h"
#include "core/ZR_Result.h"
#include "dicom/ZR_DicomVolume.h"
#include "core/ZR_PacsSource.h"
#include "core/ZR_StudyReceiver.h"
#include "core/ZR_StudySource.h"
#include "output/ZR_SaveInfo.h"

namespace {
// %g prints at most six significant digits without trailing zeros, so 2.5 gives "2.5" and 1e30
// gives "1e+30"; 32 bytes holds any such text.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
// Booleans log as "1" and "0", the same text std::to_string gives for a bool.
std::string Flag(bool on) { return on ? "1" : "0"; }
std::string Join(std::initializer_list<std::string> parts) {
  std::string joined;
  // The comma goes in only once `joined` is non-empty, so an empty first part vanishes: Join({"",
  // "x"}) gives "x", while Join({"1", ""}) gives "1,".
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ",") + part;
  return joined;
}
std::string Int(int64_t value) { return std::to_string(value); }
}  // namespace

// The real manager gets the same gui, so its own window calls still reach that gui. It is owned
// here and destroyed with this object.
ZR_RecordingEngine::ZR_RecordingEngine(ZR_VisGui* gui) : m_pReal(std::make_unique<ZR_VisManager>(gui)) {}

ZR_RecordingEngine::~ZR_RecordingEngine() {
  // The destructor body runs before members are destroyed, so onDestroy still sees the real
  // manager alive.
  if (onDestroy) onDestroy();
}

void ZR_RecordingEngine::Record(const std::string& name, const std::string& arguments) {
  // Only the name is checked against `quiet`, so muting a name mutes every call of it, whatever
  // its arguments.
  if (quiet.count(name) == 0) calls.push_back(name + "(" + arguments + ")");
}

std::vector<std::string> ZR_RecordingEngine::Take() {
  // m_nTaken is clamped to the log size, so a log shortened since the last Take does not start
  // past its end. Example: with 5 entries and m_nTaken 3, entries 3 and 4 are returned and
  // m_nTaken becomes 5.
  std::vector<std::string> recent(calls.begin() + static_cast<std::ptrdiff_t>(std::min(m_nTaken, calls.size())), calls.end());
  m_nTaken = calls.size();
  return recent;
}

std::string ZR_RecordingEngine::DescribeCommand(int32_t id, const void* argument) {
  // Without an argument only the id is logged, e.g. "Command(<id>)".
  if (!argument) return Int(id);
  switch (id) {
    case ZR_Ctl::chk_ShadedVR:
    case ZR_Ctl::Sbtn_Voi:
    case ZR_Ctl::Sbtn_MprXhair:
      // These ids carry a one-byte flag, logged as its number.
      return Join({Int(id), Int(*static_cast<const uint8_t*>(argument))});
    case ZR_Ctl::ToolBtn_Measures:
    case ZR_Ctl::Ed_Slices:
    case ZR_Ctl::Rg_SlabMode: {
      int32_t value = 0;
      // memcpy reads the four bytes without requiring the pointer to be aligned for int32_t.
      std::memcpy(&value, argument, sizeof value);
      return Join({Int(id), Int(value)});
    }
    case ZR_Ctl::Ed_Thickness:
    case ZR_Ctl::Ed_SlabSize: {
      float value = 0;
      // The float is read the same way, and Number prints e.g. 2.5 as "2.5".
      std::memcpy(&value, argument, sizeof value);
      return Join({Int(id), Number(value)});
    }
    case ZR_Ctl::Btn_MultiSave: {
      const auto* request = static_cast<const ZR_SaveInfo*>(argument);
      // Only the save request's file name and write mode are logged, as "<id>,name,mode".
      return Join({Int(id), request->sFileName, Int(request->nWriteMode)});
    }
    default:
      // An id with no listed argument layout logs "?" and its argument bytes are not read.
      return Join({Int(id), "?"});
  }
}

// --- Wiring: recorded, always passed on ---------------------------------------------------------
void ZR_RecordingEngine::OpenLog(const std::string& appDir) {
  Record("OpenLog");
  m_pReal->OpenLog(appDir);
}
void ZR_RecordingEngine::SetSettings(ZR_Settings* settings) {
  // Pointers are logged only as 1 or 0 for set or null, so the log does not depend on addresses.
  Record("SetSettings", Flag(settings != nullptr));
  m_pReal->SetSettings(settings);
}
void ZR_RecordingEngine::SetImageGallery(ZR_ImageGallery* gallery) {
  Record("SetImageGallery", Flag(gallery != nullptr));
  m_pReal->SetImageGallery(gallery);
}
void ZR_RecordingEngine::SetMovie(ZR_Movie* movie) {
  Record("SetMovie", Flag(movie != nullptr));
  m_pReal->SetMovie(movie);
}
void ZR_RecordingEngine::SetSeriesWriter(ZR_Series* series) {
  Record("SetSeriesWriter", Flag(series != nullptr));
  m_pReal->SetSeriesWriter(series);
}
void ZR_RecordingEngine::SetProgressBar(ZR_ProgressBar* progress) {
  Record("SetProgressBar", Flag(progress != nullptr));
  m_pReal->SetProgressBar(progress);
}
void ZR_RecordingEngine::SetVolumePreviewGui(ZR_VisGui* previewGui) {
  Record("SetVolumePreviewGui", Flag(previewGui != nullptr));
  m_pReal->SetVolumePreviewGui(previewGui);
}
int32_t ZR_RecordingEngine::CreatePresetEditor(ZR_PresetEditorGui* gui) {
  Record("CreatePresetEditor", Flag(gui != nullptr));
  // The real manager's result is returned as is, whether or not `engine` is set.
  return m_pReal->CreatePresetEditor(gui);
}
int32_t ZR_RecordingEngine::OnCreate(ZR_ViewportTable* viewports) {
  Record("OnCreate");
  return m_pReal->OnCreate(viewports);
}
void ZR_RecordingEngine::SetRepaintFlags(uint8_t* flags) {
  Record("SetRepaintFlags", Flag(flags != nullptr));
  m_pReal->SetRepaintFlags(flags);
}
int32_t ZR_RecordingEngine::ConfirmExit(bool ask) {
  Record("ConfirmExit", Flag(ask));
  return m_pReal->ConfirmExit(ask);
}
void ZR_RecordingEngine::SetupPanelView(int32_t panel) {
  Record("SetupPanelView", Int(panel));
  m_pReal->SetupPanelView(panel);
}
void ZR_RecordingEngine::SetOffscreenSize(int32_t width, int32_t height) {
  // Width and height are forwarded but not logged; only the call itself appears.
  Record("SetOffscreenSize");
  m_pReal->SetOffscreenSize(width, height);
}
void ZR_RecordingEngine::SetRegionSettingsDialog(ZR_RegionSettingsDialog* dialog) {
  Record("SetRegionSettingsDialog", Flag(dialog != nullptr));
  m_pReal->SetRegionSettingsDialog(dialog);
}
void ZR_RecordingEngine::SetMipThresholdDialog(ZR_MipThresholdDialog* dialog) {
  Record("SetMipThresholdDialog", Flag(dialog != nullptr));
  m_pReal->SetMipThresholdDialog(dialog);
}
void ZR_RecordingEngine::SetRadialsGui(ZR_RadialsGui* gui) {
  Record("SetRadialsGui", Flag(gui != nullptr));
  m_pReal->SetRadialsGui(gui);
}
int32_t ZR_RecordingEngine::SetCmprGui(ZR_CmprGui* gui) {
  Record("SetCmprGui", Flag(gui != nullptr));
  return m_pReal->SetCmprGui(gui);
}

// --- Actions: recorded, passed on only while `engine` is set -------------------------------------
void ZR_RecordingEngine::SetMprViewLimit(int32_t panel) {
  Record("SetMprViewLimit", Int(panel));
  m_pReal->SetMprViewLimit(panel);  // layout state only: always kept
}
void ZR_RecordingEngine::SetMaximisedSlot(int32_t slot) {
  // Like SetMprViewLimit, this and SetRepaintQuality reach the real manager even while `engine` is
  // false.
  Record("SetMaximisedSlot", Int(slot));
  m_pReal->SetMaximisedSlot(slot);
}
void ZR_RecordingEngine::SetRepaintQuality(int32_t quality) {
  Record("SetRepaintQuality", Int(quality));
  m_pReal->SetRepaintQuality(quality);
}
void ZR_RecordingEngine::RenderFullQuality() {
  Record("RenderFullQuality");
  // With `engine` false only the log entry remains and the real manager does not render.
  if (engine) m_pReal->RenderFullQuality();
}
int32_t ZR_RecordingEngine::LoadStudy(const std::vector<std::string>& files, int32_t& count) {
  // Logs the number of files and the incoming count. With `engine` false, VR_OK is returned and
  // count stays as the caller set it.
  Record("LoadStudy", Int(static_cast<int64_t>(files.size())) + "," + Int(count));
  return engine ? m_pReal->LoadStudy(files, count) : VR_OK;
}
bool ZR_RecordingEngine::Show3DScreen() {
  Record("Show3DScreen");
  // With `engine` false the screen switch is reported as done.
  return engine ? m_pReal->Show3DScreen() : true;
}
bool ZR_RecordingEngine::ShowMprScreen() {
  Record("ShowMprScreen");
  return engine ? m_pReal->ShowMprScreen() : true;
}
void ZR_RecordingEngine::SetRenderMode(ZR_RenderMode mode, bool mprOnly) {
  // The mode is logged as the integer ZR_Number returns for it, followed by the MPR-only flag.
  Record("SetRenderMode", Join({Int(ZR_Number(mode)), Flag(mprOnly)}));
  if (engine) m_pReal->SetRenderMode(mode, mprOnly);
}
void ZR_RecordingEngine::Command(int32_t id, const void* argument) {
  // DescribeCommand reads the argument by id, so e.g. Ed_Slices with 3 logs "Command(<id>,3)".
  Record("Command", DescribeCommand(id, argument));
  if (engine) m_pReal->Command(id, argument);
}
void ZR_RecordingEngine::MprPopupCommand(int32_t id) {
  Record("MprPopupCommand", Int(id));
  if (engine) m_pReal->MprPopupCommand(id);
}
void ZR_RecordingEngine::Select3dTool(ZR_Tool3d tool) {
  Record("Select3dTool", Int(ZR_Number(tool)));
  if (engine) m_pReal->Select3dTool(tool);
}
void ZR_RecordingEngine::LeftDown(int32_t panel, int32_t x, int32_t y) {
  // Only the panel is logged. The pointer position reaches the real manager but not the log, so
  // mouse entries do not depend on where the pointer was.
  Record("LeftDown", Int(panel));
  if (engine) m_pReal->LeftDown(panel, x, y);
}
void ZR_RecordingEngine::RightDown(int32_t panel, int32_t x, int32_t y) {
  Record("RightDown", Int(panel));
  if (engine) m_pReal->RightDown(panel, x, y);
}
void ZR_RecordingEngine::MiddleDown(int32_t panel, int32_t x, int32_t y) {
  Record("MiddleDown", Int(panel));
  if (engine) m_pReal->MiddleDown(panel, x, y);
}
void ZR_RecordingEngine::PointerMove(int32_t panel, int32_t x, int32_t y) {
  Record("PointerMove", Int(panel));
  if (engine) m_pReal->PointerMove(panel, x, y);
}
void ZR_RecordingEngine::LeftUp(int32_t panel) {
  Record("LeftUp", Int(panel));
  if (engine) m_pReal->LeftUp(panel);
}
void ZR_RecordingEngine::RightUp(int32_t panel) {
  Record("RightUp", Int(panel));
  if (engine) m_pReal->RightUp(panel);
}
void ZR_RecordingEngine::MiddleUp(int32_t panel) {
  Record("MiddleUp", Int(panel));
  if (engine) m_pReal->MiddleUp(panel);
}
void ZR_RecordingEngine::PanelDoubleClick(int32_t panel) {
  Record("PanelDoubleClick", Int(panel));
  if (engine) m_pReal->PanelDoubleClick(panel);
}
void ZR_RecordingEngine::KeyDown(int32_t key, bool ctrl, bool alt, bool shift) {
  // Modifiers log in the order ctrl, alt, shift, e.g. "KeyDown(<key>,1,0,0)" for ctrl alone.
  Record("KeyDown", Join({Int(key), Flag(ctrl), Flag(alt), Flag(shift)}));
  if (engine) m_pReal->KeyDown(key, ctrl, alt, shift);
}
void ZR_RecordingEngine::MouseWheel(int32_t delta, bool ctrl, bool shift) {
  Record("MouseWheel", Join({Int(delta), Flag(ctrl), Flag(shift)}));
  if (engine) m_pReal->MouseWheel(delta, ctrl, shift);
}
void ZR_RecordingEngine::SetSnapshotMode(bool on) {
  Record("SetSnapshotMode", Flag(on));
  if (engine) m_pReal->SetSnapshotMode(on);
}
void ZR_RecordingEngine::ResetMpr() {
  Record("ResetMpr");
  if (engine) m_pReal->ResetMpr();
}
void ZR_RecordingEngine::ResetView() {
  Record("ResetView");
  if (engine) m_pReal->ResetView();
}
void ZR_RecordingEngine::SetCutView(bool on) {
  Record("SetCutView", Flag(on));
  if (engine) m_pReal->SetCutView(on);
}
void ZR_RecordingEngine::SetCutaway(bool on) {
  Record("SetCutaway", Flag(on));
  if (engine) m_pReal->SetCutaway(on);
}
void ZR_RecordingEngine::SetCutPlaneDrag(bool on) {
  Record("SetCutPlaneDrag", Flag(on));
  if (engine) m_pReal->SetCutPlaneDrag(on);
}
void ZR_RecordingEngine::AlignToAxes() {
  Record("AlignToAxes");
  if (engine) m_pReal->AlignToAxes();
}
void ZR_RecordingEngine::ToggleMovie(bool on, const std::string& name) {
  // An empty movie name leaves a trailing comma in the entry: "ToggleMovie(1,)".
  Record("ToggleMovie", Join({Flag(on), name}));
  if (engine) m_pReal->ToggleMovie(on, name);
}
void ZR_RecordingEngine::OpenRegionSettings() {
  Record("OpenRegionSettings");
  if (engine) m_pReal->OpenRegionSettings();
}
void ZR_RecordingEngine::UndoSculpt() {
  Record("UndoSculpt");
  if (engine) m_pReal->UndoSculpt();
}
void ZR_RecordingEngine::MipThresholdChanged(bool final) {
  Record("MipThresholdChanged", Flag(final));
  if (engine) m_pReal->MipThresholdChanged(final);
}
void ZR_RecordingEngine::StartRadialSeries() {
  Record("StartRadialSeries");
  if (engine) m_pReal->StartRadialSeries();
}
void ZR_RecordingEngine::SetCurvedMpr(bool on) {
  Record("SetCurvedMpr", Flag(on));
  if (engine) m_pReal->SetCurvedMpr(on);
}
int32_t ZR_RecordingEngine::CmprCommand(int32_t command, float value, const ZR_SaveInfo* request) {
  // The save request is passed on but not logged. With `engine` false, VR_OK is returned and the
  // request is not read.
  Record("CmprCommand", Join({Int(command), Number(value)}));
  return engine ? m_pReal->CmprCommand(command, value, request) : VR_OK;
}
void ZR_RecordingEngine::ApplyChangedSettings() {
  Record("ApplyChangedSettings");
  if (engine) m_pReal->ApplyChangedSettings();
}
bool ZR_RecordingEngine::IsVolumeLoaded() const {
  // Not logged. With `engine` false the answer is the `volumeLoaded` field set by the test, not
  // the real manager's state.
  return engine ? m_pReal->IsVolumeLoaded() : volumeLoaded;
}

// --- Passed on without a record ------------------------------------------------------------
ZR_PresetEditor* ZR_RecordingEngine::PresetEditor() const { return m_pReal->PresetEditor(); }
// These reach the real manager whether or not `engine` is set, so drawing and queries always see
// its actual state.
void ZR_RecordingEngine::SetRenderPlatform(ZR_RenderPlatform* platform) { m_pReal->SetRenderPlatform(platform); }
// The const and non-const overloads each forward to the matching overload of the real manager.
void ZR_RecordingEngine::SetSettingsModel(const ZR_Vis3DSettings* settings) { m_pReal->SetSettingsModel(settings); }
void ZR_RecordingEngine::SetSettingsModel(ZR_Vis3DSettings* settings) { m_pReal->SetSettingsModel(settings); }
void ZR_RecordingEngine::SetCaptureDir(const std::string& dir) { m_pReal->SetCaptureDir(dir); }
bool ZR_RecordingEngine::IsInitialised() const { return m_pReal->IsInitialised(); }
bool ZR_RecordingEngine::IsSoftwareRendering() const { return m_pReal->IsSoftwareRendering(); }
bool ZR_RecordingEngine::CanShade() const { return m_pReal->CanShade(); }
const ZR_ViewportTable* ZR_RecordingEngine::Viewports() const { return m_pReal->Viewports(); }
void ZR_RecordingEngine::RedrawPanel(int32_t index, bool swap) { m_pReal->RedrawPanel(index, swap); }
void ZR_RecordingEngine::Repaint(int32_t index) { m_pReal->Repaint(index); }
void ZR_RecordingEngine::RepaintFlagged() { m_pReal->RepaintFlagged(); }
void ZR_RecordingEngine::RedrawViews(bool also3d) { m_pReal->RedrawViews(also3d); }
void ZR_RecordingEngine::HoldDrawing(bool held) { m_pReal->HoldDrawing(held); }
int64_t ZR_RecordingEngine::FramesDrawn() const { return m_pReal->FramesDrawn(); }
// The returned unique_ptr passes ownership of the pixel buffer from the real manager to the
// caller; width and height are filled in by the real manager.
std::unique_ptr<uint8_t[]> ZR_RecordingEngine::ReadPanel(int32_t index, int32_t* width, int32_t* height, uint32_t format, uint32_t type, int32_t components, int32_t componentBytes, bool fromBack) { return m_pReal->ReadPanel(index, width, height, format, type, components, componentBytes, fromBack); }
void ZR_RecordingEngine::SetStepwiseRefinement(bool on) { m_pReal->SetStepwiseRefinement(on); }
bool ZR_RecordingEngine::RefinementPending() const { return m_pReal->RefinementPending(); }
bool ZR_RecordingEngine::RefineStep() { return m_pReal->RefineStep(); }
int32_t ZR_RecordingEngine::RefinementPercent() const { return m_pReal->RefinementPercent(); }
// The handover record's bytes go to the real manager unlogged and ungated.
int32_t ZR_RecordingEngine::ReceiveHandover(const void* record, size_t size) { return m_pReal->ReceiveHandover(record, size); }
bool ZR_RecordingEngine::HasPendingHandover() const { return m_pReal->HasPendingHandover(); }
void ZR_RecordingEngine::DropPendingHandover() { m_pReal->DropPendingHandover(); }
int32_t ZR_RecordingEngine::LoadHandedOver() { return m_pReal->LoadHandedOver(); }
// Loading a volume here is neither logged nor gated by `engine`, unlike LoadStudy.
int32_t ZR_RecordingEngine::LoadVolume(ZR_DicomVolume* volume) { return m_pReal->LoadVolume(volume); }
ZR_DicomVolume* ZR_RecordingEngine::GetVolume() const { return m_pReal->GetVolume(); }
ZR_VolumePreview* ZR_RecordingEngine::VolumePreview() const { return m_pReal->VolumePreview(); }
int64_t ZR_RecordingEngine::StudiesShown() const { return m_pReal->StudiesShown(); }
std::string ZR_RecordingEngine::PatientName() const { return m_pReal->PatientName(); }
std::string ZR_RecordingEngine::StudyDescription() const { return m_pReal->StudyDescription(); }
bool ZR_RecordingEngine::IsBusy() const { return m_pReal->IsBusy(); }
void ZR_RecordingEngine::SetShading(bool on, bool redraw) { m_pReal->SetShading(on, redraw); }
bool ZR_RecordingEngine::IsShading() const { return m_pReal->IsShading(); }
// The reference points into the real manager and stays valid as long as this object owns it.
const MprViewInfo& ZR_RecordingEngine::MprView(int32_t panel) const { return m_pReal->MprView(panel); }
int32_t ZR_RecordingEngine::ActiveMprView() const { return m_pReal->ActiveMprView(); }
float ZR_RecordingEngine::PhysicalLength() const { return m_pReal->PhysicalLength(); }
void ZR_RecordingEngine::TurnMprView(int32_t panel, float degreesAboutRight, float degreesAboutUp) { m_pReal->TurnMprView(panel, degreesAboutRight, degreesAboutUp); }
void ZR_RecordingEngine::MoveMprView(int32_t panel, float millimetres) { m_pReal->MoveMprView(panel, millimetres); }
void ZR_RecordingEngine::ShowStandardOrientation(int32_t code) { m_pReal->ShowStandardOrientation(code); }
ZR_TrackballView ZR_RecordingEngine::RotationTrackball(int32_t panel) const { return m_pReal->RotationTrackball(panel); }
void ZR_RecordingEngine::AlignCutPlaneToMprView(int32_t panel) { m_pReal->AlignCutPlaneToMprView(panel); }
void ZR_RecordingEngine::SetVoiEnabled(bool on) { m_pReal->SetVoiEnabled(on); }
bool ZR_RecordingEngine::SetVoi(const std::array<float, 3>& size, const std::array<float, 3>& position) { return m_pReal->SetVoi(size, position); }
void ZR_RecordingEngine::SetMipThreshold(int32_t value) { m_pReal->SetMipThreshold(value); }
void ZR_RecordingEngine::EnableMipThreshold(bool on) { m_pReal->EnableMipThreshold(on); }
int32_t ZR_RecordingEngine::MipThresholdIndex() const { return m_pReal->MipThresholdIndex(); }
void ZR_RecordingEngine::ValueRange(int32_t* low, int32_t* high) const { m_pReal->ValueRange(low, high); }
int32_t ZR_RecordingEngine::WriteView(int32_t panel, int32_t mode, const std::string& file) { return m_pReal->WriteView(panel, mode, file); }
int32_t ZR_RecordingEngine::RenderMprSeries(int32_t panel, int32_t action, const ZR_SaveInfo* request) { return m_pReal->RenderMprSeries(panel, action, request); }
std::vector<std::string> ZR_RecordingEngine::EarlierSeriesFiles(const std::string& baseName, int32_t mode) const { return m_pReal->EarlierSeriesFiles(baseName, mode); }
void ZR_RecordingEngine::SetSeriesPause(int32_t ms) { m_pReal->SetSeriesPause(ms); }
bool ZR_RecordingEngine::MovieCapture() const { return m_pReal->MovieCapture(); }
int32_t ZR_RecordingEngine::MovieEventCount() const { return m_pReal->MovieEventCount(); }
void ZR_RecordingEngine::CancelMovie() { m_pReal->CancelMovie(); }
int32_t ZR_RecordingEngine::RenderRadials(int32_t kind, const ZR_RadialsSettings& settings, const ZR_SaveInfo* request) { return m_pReal->RenderRadials(kind, settings, request); }
void ZR_RecordingEngine::CancelRadialSeries() { m_pReal->CancelRadialSeries(); }
int32_t ZR_RecordingEngine::ActiveCurvePoints() const { return m_pReal->ActiveCurvePoints(); }
void ZR_RecordingEngine::ReportResult(int32_t code, const std::string& detail) { m_pReal->ReportResult(code, detail); }
const ZR_Box& ZR_RecordingEngine::Voi() const { return m_pReal->Voi(); }
void ZR_RecordingEngine::ChooseRenderer(int32_t choice) { m_pReal->ChooseRenderer(choice); }
bool ZR_RecordingEngine::UsesCpuRayCaster() const { return m_pReal->UsesCpuRayCaster(); }
void ZR_RecordingEngine::InvalidateView() { m_pReal->InvalidateView(); }
// A source is made, not an action taken: not recorded.
std::unique_ptr<ZR_StudySource> ZR_RecordingEngine::NewStudySource() { return m_pReal->NewStudySource(); }
// Ownership of each new object passes straight from the real manager to the caller.
std::unique_ptr<ZR_PacsSource> ZR_RecordingEngine::NewPacsSource() { return m_pReal->NewPacsSource(); }
std::unique_ptr<ZR_StudyReceiver> ZR_RecordingEngine::NewStudyReceiver() { return m_pReal->NewStudyReceiver(); }
