/*
 * Drives the viewer engine without a window for the drawing subcommands. It parses their shared
 * options and plane options, starts the engine on headless panels, loads a study folder in the
 * window's two steps (LoadStudy, then LoadVolume on the preview's range), and reads panels back
 * into PNG files. Start comes before Load, and Load before WritePanel. The failure paths print a
 * message naming the subcommand and return the status to exit with.
 */
#include "mpr/MprViewInfo.h"
#include "render/ZR_ViewRecords.h"
#include "app/ZR_CliViewer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/ZR_CliApp.h"
#include "app/ZR_CliFiles.h"
#include "app/ZR_PngFile.h"
#include "core/ZR_Keys.h"
#include "core/ZR_Result.h"
#include "core/ZR_SystemInfo.h"
#include "dicom/ZR_DicomVolume.h"
#include "dicom/ZR_VolumePreview.h"
#include "mpr/ZR_StandardOrientations.h"
#include "manager/ZR_VisManager.h"

namespace {
// The range through the preview's own rules, as typed into its fields; false when it refuses.
bool ChooseRange(ZR_VolumePreview& preview, int32_t first, int32_t last) {
  // At most two passes, because one pass may leave an end clamped by the preview's rules; e.g.
  // with the preview at 0..99, asking for 150..199 sets End to 199 first, then Start to 150.
  for (int attempt = 0; attempt < 2 && (preview.Start() != first || preview.End() != last); ++attempt) {
    // A start beyond the current end is only accepted once the end has moved.
    if (first > preview.End()) {
      preview.Event(ZR_PreviewEvent::End, last);
      preview.Event(ZR_PreviewEvent::Start, first);
    } else {
      preview.Event(ZR_PreviewEvent::Start, first);
      preview.Event(ZR_PreviewEvent::End, last);
    }
  }
  // False when the preview still holds another range after both passes; Load reports that as
  // slices that cannot be chosen.
  return preview.Start() == first && preview.End() == last;
}
}  // namespace

// The engine is handed the address of m_oGui, which is declared, and so constructed, before
// m_pEngine.
ZR_CliViewer::ZR_CliViewer(const char* command, int32_t size, int32_t firstLarge, int32_t lastLarge)
    : m_sCommand(command), m_nSize(size), m_oPanels(size, firstLarge, lastLarge),
      m_pEngine(std::make_unique<ZR_VisManager>(&m_oGui)) {}

bool ZR_CliViewer::Number(const std::string& text, int32_t low, int32_t high, int32_t& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first non-digit, so "12a" leaves end on 'a' and is refused; empty text is
  // checked separately, because strtol would give 0 with end already at the terminator.
  if (text.empty() || *end != '\0' || v < low || v > high) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int ZR_CliViewer::TakeCommon(const std::vector<std::string>& args, size_t& i, Options& o, int32_t minimumSize,
                             int32_t maximumSize) {
  const std::string& a = args[i];
  const bool hasValue = i + 1 < args.size();
  if (a == "--out" && hasValue) {
    o.out = args[++i];
  } else if (a == "--size" && hasValue) {
    if (!Number(args[++i], minimumSize, maximumSize, o.size)) return -1;
  } else if ((a == "--first" || a == "--last") && hasValue) {
    // The value goes into first or last according to the option, within 0 and the volume's slice
    // limit minus one.
    if (!Number(args[++i], 0, ZR_DicomVolume::kMaxSlices - 1, a == "--first" ? o.first : o.last)) return -1;
  } else if (a.rfind("--", 0) == 0) {
    return 0;
  } else {
    // A second bare argument is refused, since only one folder is allowed.
    if (!o.folder.empty()) return -1;
    o.folder = a;
  }
  return 1;
}

bool ZR_CliViewer::Decimal(const std::string& text, float limit, float& value) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // "nan" and "inf" parse, but isfinite refuses them before the magnitude is compared with the
  // limit.
  if (text.empty() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > limit) return false;
  value = v;
  return true;
}

int ZR_CliViewer::TakePlane(const std::vector<std::string>& args, size_t& i, PlaneOptions& o) {
  // Larger turns and offsets than these are typing errors, not views.
  constexpr float kMaximumDegrees = 3600;
  constexpr float kMaximumOffsetMm = 10000;
  const std::string& a = args[i];
  // Other options return 0 without being consumed; once one of these four has a value, the plane
  // counts as given even if that value is refused.
  if (a != "--orientation" && a != "--rotate-x" && a != "--rotate-y" && a != "--offset") return 0;
  if (i + 1 >= args.size()) return -1;
  const std::string& value = args[++i];
  o.given = true;
  if (a == "--orientation") {
    if (value.size() != 1) return -1;
    // The letter is mapped to an orientation code; a letter with no code gives a negative value
    // and so -1.
    o.orientation = ZR_StandardOrientations::CodeOfLetter(ZR_Key::Letter(value[0]));
    return o.orientation < 0 ? -1 : 1;
  }
  // Both rotations are bounded by 3600 degrees and the offset by 10000 mm.
  float& target = a == "--rotate-x" ? o.rotateX : a == "--rotate-y" ? o.rotateY : o.offset;
  return Decimal(value, a == "--offset" ? kMaximumOffsetMm : kMaximumDegrees, target) ? 1 : -1;
}

void ZR_CliViewer::ApplyPlane(ZR_Engine& manager, const PlaneOptions& o) {
  // The active view is read before the standard orientation is shown; the turn and then the move
  // apply to that view, in that order.
  const int32_t active = manager.ActiveMprView();
  if (o.orientation >= 0) manager.ShowStandardOrientation(o.orientation);
  if (o.rotateX != 0 || o.rotateY != 0) manager.TurnMprView(active, o.rotateX, o.rotateY);
  if (o.offset != 0) manager.MoveMprView(active, o.offset);
}

int ZR_CliViewer::Failed(int32_t code) const {
  std::fprintf(stderr, "lumetra-cli %s: %s\n", m_sCommand, ZR_Result::DisplayText(code).c_str());
  return code;
}

int ZR_CliViewer::Start() {
  if (!m_oPanels.IsReady()) {
    std::fprintf(stderr, "lumetra-cli %s: no headless OpenGL context: %s\n", m_sCommand, m_oPanels.Error().c_str());
    // Prints the context's own error, and then Failed prints the code's message as a second line.
    return Failed(VR_OG_CONTEXT);
  }
  m_pEngine->OpenLog(ZR_SystemInfo::ApplicationDirectory());
  m_pEngine->SetSettingsModel(&m_oSettings);
  m_pEngine->SetVolumePreviewGui(&m_oPreviewGui);
  m_pEngine->SetRenderPlatform(&m_oPanels.platform);
  int32_t code = m_pEngine->CreatePresetEditor(&m_oPresetGui);
  if (code != VR_OK) return Failed(code);
  code = m_pEngine->OnCreate(&m_oPanels.table);
  if (code != VR_OK) return Failed(code);
  // The offscreen size is set only after OnCreate has succeeded, to the square size given at
  // construction.
  m_pEngine->SetOffscreenSize(m_nSize, m_nSize);
  return 0;
}

int ZR_CliViewer::Load(const std::string& folder, int32_t first, int32_t last) {
  std::vector<std::string> files;
  // A folder whose files cannot be collected is reported as an invalid volume.
  if (!ZR_CliFiles::Collect(folder, files)) return Failed(VR_LD_INVALID_VOLUME);
  int32_t count = static_cast<int32_t>(files.size());
  auto since = std::chrono::steady_clock::now();
  int32_t code = m_pEngine->LoadStudy(files, count);
  // The read time covers only LoadStudy, and it is stored even when LoadStudy fails.
  m_dReadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  if (code != VR_OK) return Failed(code);
  ZR_VolumePreview* preview = m_pEngine->VolumePreview();
  ZR_DicomVolume* volume = m_pEngine->GetVolume();
  // A range is chosen only when first is 0 or more; otherwise the preview's own range is used.
  if (first >= 0 && !ChooseRange(*preview, first, last)) {
    std::fprintf(stderr,
                 "lumetra-cli %s: slices %d..%d cannot be chosen (the study has %d; at least %d, at most %d "
                 "at once)\n",
                 m_sCommand, first, last, preview->SliceCount(), ZR_VolumePreview::kMinimumSubset,
                 preview->MaximumSlices());
    return ZR_CliApp::kUsageError;
  }
  // What "Load Volume" does, with its result.
  volume->m_nFirst = preview->Start();
  volume->m_nLast = preview->End();
  since = std::chrono::steady_clock::now();
  code = m_pEngine->LoadVolume(volume);
  // The volume time is stored before the result is checked, so a failed LoadVolume still records
  // its time.
  m_dVolumeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  return code == VR_OK ? 0 : Failed(code);
}

int ZR_CliViewer::WritePanel(int32_t panel, const std::string& path, int32_t* width, int32_t* height) {
  const auto pixels = m_pEngine->ReadPanel(panel, width, height, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, false);
  // The read fills width and height, which the PNG writer then uses; a null buffer is reported as
  // a context failure.
  if (!pixels) return Failed(VR_OG_CONTEXT);
  if (!ZR_PngFile::WriteRgb(path, pixels.get(), *width, *height)) {
    std::fprintf(stderr, "lumetra-cli %s: cannot write %s\n", m_sCommand, path.c_str());
    // A file that cannot be written gives the usage error status rather than a code from the
    // result table.
    return ZR_CliApp::kUsageError;
  }
  return 0;
}
