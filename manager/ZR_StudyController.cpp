// Bringing a study in: reading the files, the subset preview, a study handed over by another
// process, and the offer that waits for a range to be chosen.
#include <algorithm>
#include <new>

#include "core/ZR_Log.h"
#include "core/ZR_ProgressBar.h"
#include "core/ZR_SystemInfo.h"
#include "core/ZR_VisGui.h"
#include "manager/ZR_ScopedFlag.h"
#include "core/ZR_Ids.h"
#include "core/ZR_Result.h"
#include "dicom/ZR_VolumeLoader.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_LoadState.h"
#include "manager/ZR_StudyController.h"
#include "dicom/ZR_DicomReader.h"
#include "dicom/ZR_DicomVolume.h"
#include "dicom/ZR_HandoverRecord.h"
#include "dicom/ZR_HandoverSeries.h"
#include "dicom/ZR_VolumeBudget.h"
#include "dicom/ZR_VolumePreview.h"

namespace {
constexpr int32_t kMinimumFiles = 10;

// "A volume needs at least 10 images; 3 were found."
std::string TooFew(int64_t count, const char* how) {
  return "A volume needs at least " + std::to_string(kMinimumFiles) + " images; " + std::to_string(count) +
         (count == 1 ? " was " : " were ") + how + ".";
}
}  // namespace

int32_t ZR_StudyController::Read(const std::vector<std::string>& files, int32_t& count) {
  ZR_LoadState& load = m_rHost.Load();
  if (load.bLoading) {
    ZR_Log::Entry("LoadStudy(): refused while a volume is being loaded");
    return VR_LD_INVALID_VOLUME;
  }
  FreeWithdrawn();
  count = std::min<int64_t>(count, static_cast<int64_t>(files.size()));
  if (count < kMinimumFiles) {
    m_rHost.ReportResult(VR_LD_TOO_FEW_SLICES, TooFew(count, "found"));
    ZR_Log::Entry("LoadStudy(): VR_LD_TOO_FEW_SLICES");
    return VR_LD_TOO_FEW_SLICES;
  }
  int32_t result;
  {
    const ZR_ScopedFlag loading(load.bLoading);
    load.aStudyFiles = files;
    m_rHost.AppGui()->EnableControl(ZR_Ctl::btn_Inbox, false);
    result = ReadFiles(files, count);
    m_rHost.AppGui()->EnableControl(ZR_Ctl::btn_Inbox, true);
  }
  // The preview is shown modally and its "Load Volume" loads: no longer inside the read.
  result = result == VR_OK ? StartPreview(true) : result;
  FreeWithdrawn();  // a preview cancelled while it was shown
  return result;
}

int32_t ZR_StudyController::ReadFiles(const std::vector<std::string>& files, int32_t& count) {
  // A study offered before and not loaded gives way to this one.
  Withdraw();
  FreeWithdrawn();
  // The study in view keeps its controls unless another one is offered.
  const bool pageEnabled = m_rHost.AppGui()->IsControlEnabled(ZR_Ctl::pc_3D);
  m_rHost.AppGui()->EnableControl(ZR_Ctl::pc_3D, false);
  ZR_DicomReader reader;
  reader.SetProgress(m_rHost.ProgressBar());
  // The gallery and the series writer learn the study's first file when its volume is loaded
  // (ZR_CaptureController::StartSeries): only then do their pictures belong to it.

  auto fail = [&](int32_t code, const std::string& why) {
    m_pOffered.reset();
    m_rHost.AppGui()->EnableControl(ZR_Ctl::pc_3D, pageEnabled);
    m_rHost.ReportResult(code, why);
    if (ZR_ProgressBar* progress = m_rHost.ProgressBar()) progress->Close();
    return code;
  };
  try {
    ZR_DicomImageAttributes first;
    if (!reader.ReadImageAttributes(files[0], first)) {
      ZR_Log::Entry("LoadStudy(): ", reader.LastError());
      return fail(VR_LD_INVALID_VOLUME, reader.LastError());
    }
    // A first file that is no image has no slice size to divide the memory by.
    if (first.rows <= 0 || first.columns <= 0) {
      ZR_Log::Entry("LoadStudy(): the first file has no image size: ", files[0]);
      return fail(VR_LD_INVALID_VOLUME, files[0] + ": the file has no image size");
    }
    const int32_t fitting = ZR_VolumeBudget::FilesThatFit(ZR_SystemInfo::PhysicalMemoryBytes(), first.rows,
                                                          first.columns, count);
    count = std::min(fitting, ZR_DicomVolume::kMaxSlices);

    m_rHost.BeforeAllocation("volume record");
    m_pOffered = std::make_unique<ZR_DicomVolume>();
    const std::vector<std::string> chosen(files.begin(), files.begin() + count);
    const int32_t read = reader.ReadSeries(chosen, *m_pOffered);
    if (read == VR_OK) return VR_OK;
    if (read == VR_NO_MEMORY) return fail(VR_MEMORY_WARNING, {});
    ZR_Log::Entry("LoadStudy(): ", reader.LastError());
    return fail(VR_LD_INVALID_VOLUME, reader.LastError());
  } catch (const std::bad_alloc&) {
    ZR_Log::Entry("LoadStudy(): failed; VR_MEMORY_WARNING");
    return fail(VR_MEMORY_WARNING, {});
  }
}

int32_t ZR_StudyController::StartPreview(bool show) {
  if (!m_pOffered) {
    m_rHost.ReportResult(VR_LD_INVALID_VOLUME, {});
    return VR_LD_INVALID_VOLUME;
  }
  std::unique_ptr<ZR_VolumePreview> preview;
  int32_t created = VR_NO_MEMORY;
  try {
    m_rHost.BeforeAllocation("subset preview");
    created = ZR_VolumePreview::Create(m_pPreviewGui, &m_rHost.Loader(), m_pOffered.get(), ZR_DicomVolume::kMaxSlices,
                                       ZR_VolumePreview::kThumbnailSize, preview);
  } catch (const std::bad_alloc&) {
    created = VR_NO_MEMORY;
  }
  if (created != VR_OK) {
    // Without its preview no range of the study can be chosen: it is not offered.
    preview.reset();
    m_pOffered.reset();
    // Creating the preview set the dialog up for the study that failed.
    if (m_pPreview) m_pPreview->Reattach();
    if (m_pVolume) m_rHost.AppGui()->EnableControl(ZR_Ctl::pc_3D, true);
    const int32_t code = created == VR_NO_MEMORY ? VR_MEMORY_WARNING : VR_LD_INVALID_VOLUME;
    ZR_Log::Entry("StartVolume(): the subset preview was not created; ", code);
    m_rHost.ReportResult(code, {});
    return code;
  }
  m_pOfferedPreview = std::move(preview);
  m_pPreviewGui->SetEngine(m_pOfferedPreview.get());
  m_rHost.AppGui()->EnableControl(ZR_Ctl::Btn_Subset, true);
  m_rHost.AppGui()->EnableControl(ZR_Ctl::pc_3D, true);
  if (show) m_pOfferedPreview->Show(true);
  return VR_OK;
}

int32_t ZR_StudyController::OfferHandedOver(std::unique_ptr<ZR_DicomVolume> volume) {
  if (m_rHost.LoadState().bLoading) {
    ZR_Log::Entry("LoadHandedOverVolume(): refused while a volume is being loaded");
    return VR_LD_INVALID_VOLUME;
  }
  // Thumbnails and voxels are made from the slices: a description without them cannot be
  // shown, and the current volume stays.
  if (!volume || !volume->HasAllSlices()) {
    ZR_Log::Entry("LoadHandedOverVolume(): the volume carries no pixels");
    m_rHost.ReportResult(VR_LD_INVALID_VOLUME, "The study was handed over without its images.");
    return VR_LD_INVALID_VOLUME;
  }
  // Offered like a study read here: the one in view stays until this one is loaded.
  Withdraw();
  FreeWithdrawn();
  m_pOffered = std::move(volume);
  // The preview opens on the range the sender chose, as if typed in; one this machine cannot
  // load leaves the preview's own.
  const int32_t first = m_pOffered->m_nFirst, last = m_pOffered->m_nLast;
  const int32_t started = StartPreview(false);
  if (started != VR_OK) return started;
  ZR_VolumePreview& preview = *m_pOfferedPreview;
  if (first != preview.Start() || last != preview.End()) {
    preview.Event(ZR_PreviewEvent::Start, first);
    preview.Event(ZR_PreviewEvent::End, last);
  }
  preview.Show(true);
  FreeWithdrawn();  // a preview cancelled while it was shown
  return VR_OK;
}

int32_t ZR_StudyController::Receive(const void* record, size_t size) {
  // A record replaces one received before and not loaded.
  m_pHandedOver.reset();
  if (m_rHost.LoadState().bLoading) {
    ZR_Log::Entry("Handover: refused while a volume is being loaded");
    return VR_LD_INVALID_VOLUME;
  }
  ZR_DicomVolume described;
  std::string reason;
  if (ZR_HandoverRecord::Decode(record, size, described, &reason) != VR_OK) {
    ZR_Log::Entry("Handover: the record is refused: ", reason);
    return VR_LD_INVALID_VOLUME;
  }
  try {
    auto volume = std::make_unique<ZR_DicomVolume>();
    if (ZR_HandoverSeries::Read(described, *volume, reason) != VR_OK) {
      ZR_Log::Entry("Handover: the study's files are refused: ", reason);
      return VR_LD_INVALID_VOLUME;
    }
    m_pHandedOver = std::move(volume);
  } catch (const std::bad_alloc&) {
    ZR_Log::Entry("Handover: the study does not fit in memory: ", described.m_sFileName);
    return VR_MEMORY_WARNING;
  }
  ZR_Log::Entry("Handover: study received: ", m_pHandedOver->m_sFileName);
  return VR_OK;
}

int32_t ZR_StudyController::LoadPending() {
  if (!m_pHandedOver) return VR_LD_INVALID_VOLUME;
  return OfferHandedOver(std::move(m_pHandedOver));
}

void ZR_StudyController::PreviewCancelled(ZR_DicomVolume* volume) {
  if (!IsOffered(volume)) return;
  ZR_Log::Entry("PreviewCancelled(): the study offered is not loaded; the study in view stays");
  Withdraw();
}

void ZR_StudyController::Withdraw() {
  if (!m_pOffered && !m_pOfferedPreview) return;
  m_pWithdrawnPreview = std::move(m_pOfferedPreview);
  m_pWithdrawn = std::move(m_pOffered);
  if (m_pPreviewGui) m_pPreviewGui->SetEngine(m_pPreview.get());
  if (m_pPreview) m_pPreview->Reattach();
  // The 3D page and "Subset" serve the study in view, if there is one.
  if (!m_pVolume) {
    m_rHost.AppGui()->EnableControl(ZR_Ctl::pc_3D, false);
    m_rHost.AppGui()->EnableControl(ZR_Ctl::Btn_Subset, false);
  }
}

void ZR_StudyController::FreeWithdrawn() {
  m_pWithdrawnPreview.reset();
  m_pWithdrawn.reset();
}

ZR_StudyController::ZR_StudyController(ZR_EngineHost& host) : m_rHost(host) {}

ZR_StudyController::~ZR_StudyController() { Clear(); }

void ZR_StudyController::Clear() {
  // The previews go before the studies they show. Their window is gone by now (the window
  // deletes the contracts before the engine): they are dropped without telling it.
  m_pPreview.reset();
  m_pOfferedPreview.reset();
  m_pWithdrawnPreview.reset();
  m_pVolume.reset();
  m_pOffered.reset();
  m_pWithdrawn.reset();
  m_pHandedOver.reset();
}

ZR_DicomVolume* ZR_StudyController::TakeOffer() {
  m_pPreview.reset();
  m_pVolume.reset();
  m_pPreview = std::move(m_pOfferedPreview);
  m_pVolume = std::move(m_pOffered);
  return m_pVolume.get();
}

void ZR_StudyController::ReleasePreviews() {
  if (m_pPreview) m_pPreview->Release();
  if (m_pOfferedPreview) m_pOfferedPreview->Release();
}

void ZR_StudyController::DropPending() { m_pHandedOver.reset(); }

void ZR_StudyController::ShowPreview() {
  if (ZR_VolumePreview* preview = Preview()) preview->Show(true);
  FreeWithdrawn();  // a study offered whose preview was cancelled
}
