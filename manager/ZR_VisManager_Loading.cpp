// Bringing a study in and out: reading the files, the subset preview, a volume handed over by
// another process, and unloading.
#include <algorithm>
#include <new>

#include "core/ZR_Log.h"
#include "core/ZR_ProgressBar.h"
#include "core/ZR_SystemInfo.h"
#include "core/ZR_VisGui.h"
#include "manager/ZR_ScopedFlag.h"
#include "manager/ZR_VisManager.h"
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

void ZR_VisManager::BeforeAllocation(const char*) {}

int32_t ZR_VisManager::LoadStudy(const std::vector<std::string>& files, int32_t& count) {
  if (m_oLoad.bLoading) {
    ZR_Log::Entry("LoadStudy(): refused while a volume is being loaded");
    return VR_LD_INVALID_VOLUME;
  }
  FreeWithdrawn();
  count = std::min<int64_t>(count, static_cast<int64_t>(files.size()));
  if (count < kMinimumFiles) {
    ReportResult(VR_LD_TOO_FEW_SLICES, TooFew(count, "found"));
    ZR_Log::Entry("LoadStudy(): VR_LD_TOO_FEW_SLICES");
    return VR_LD_TOO_FEW_SLICES;
  }
  int32_t result;
  {
    const ZR_ScopedFlag loading(m_oLoad.bLoading);
    m_oLoad.aStudyFiles = files;
    m_pAppGui->EnableControl(ZR_Ctl::btn_Inbox, false);
    result = ReadStudy(files, count);
    m_pAppGui->EnableControl(ZR_Ctl::btn_Inbox, true);
  }
  // The preview is shown modally and its "Load Volume" loads: no longer inside the read.
  result = result == VR_OK ? StartVolume(true) : result;
  FreeWithdrawn();  // a preview cancelled while it was shown
  return result;
}

int32_t ZR_VisManager::ReadStudy(const std::vector<std::string>& files, int32_t& count) {
  // A study offered before and not loaded gives way to this one.
  WithdrawOffer();
  FreeWithdrawn();
  // The study in view keeps its controls unless another one is offered.
  const bool pageEnabled = m_pAppGui->IsControlEnabled(ZR_Ctl::pc_3D);
  m_pAppGui->EnableControl(ZR_Ctl::pc_3D, false);
  ZR_DicomReader reader;
  reader.SetProgress(m_pProgressBar);
  // The gallery and the series writer learn the study's first file when its volume is loaded
  // (StartCaptureSeries): only then do their pictures belong to it.

  auto fail = [&](int32_t code, const std::string& why) {
    m_pIncomingVolume.reset();
    m_pAppGui->EnableControl(ZR_Ctl::pc_3D, pageEnabled);
    ReportResult(code, why);
    if (m_pProgressBar) m_pProgressBar->Close();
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

    BeforeAllocation("volume record");
    m_pIncomingVolume = std::make_unique<ZR_DicomVolume>();
    const std::vector<std::string> chosen(files.begin(), files.begin() + count);
    const int32_t read = reader.ReadSeries(chosen, *m_pIncomingVolume);
    if (read == VR_OK) return VR_OK;
    if (read == VR_NO_MEMORY) return fail(VR_MEMORY_WARNING, {});
    ZR_Log::Entry("LoadStudy(): ", reader.LastError());
    return fail(VR_LD_INVALID_VOLUME, reader.LastError());
  } catch (const std::bad_alloc&) {
    ZR_Log::Entry("LoadStudy(): failed; VR_MEMORY_WARNING");
    return fail(VR_MEMORY_WARNING, {});
  }
}

int32_t ZR_VisManager::StartVolume(bool show) {
  if (!m_pIncomingVolume) {
    ReportResult(VR_LD_INVALID_VOLUME);
    return VR_LD_INVALID_VOLUME;
  }
  std::unique_ptr<ZR_VolumePreview> preview;
  int32_t created = VR_NO_MEMORY;
  try {
    BeforeAllocation("subset preview");
    created = ZR_VolumePreview::Create(m_pVolumePreviewGui, this, m_pIncomingVolume.get(), kMaxSlices,
                                       ZR_VolumePreview::kThumbnailSize, preview);
  } catch (const std::bad_alloc&) {
    created = VR_NO_MEMORY;
  }
  if (created != VR_OK) {
    // Without its preview no range of the study can be chosen: it is not offered.
    preview.reset();
    m_pIncomingVolume.reset();
    // Creating the preview set the dialog up for the study that failed.
    if (m_pVolumePreview) m_pVolumePreview->Reattach();
    if (m_pVolume) m_pAppGui->EnableControl(ZR_Ctl::pc_3D, true);
    const int32_t code = created == VR_NO_MEMORY ? VR_MEMORY_WARNING : VR_LD_INVALID_VOLUME;
    ZR_Log::Entry("StartVolume(): the subset preview was not created; ", code);
    ReportResult(code);
    return code;
  }
  m_pIncomingPreview = std::move(preview);
  m_pVolumePreviewGui->SetEngine(m_pIncomingPreview.get());
  m_pAppGui->EnableControl(ZR_Ctl::Btn_Subset, true);
  m_pAppGui->EnableControl(ZR_Ctl::pc_3D, true);
  if (show) m_pIncomingPreview->Show(true);
  return VR_OK;
}

int32_t ZR_VisManager::LoadHandedOverVolume(std::unique_ptr<ZR_DicomVolume> volume) {
  if (m_oLoad.bLoading) {
    ZR_Log::Entry("LoadHandedOverVolume(): refused while a volume is being loaded");
    return VR_LD_INVALID_VOLUME;
  }
  // Thumbnails and voxels are made from the slices: a description without them cannot be
  // shown, and the current volume stays.
  if (!volume || !volume->HasAllSlices()) {
    ZR_Log::Entry("LoadHandedOverVolume(): the volume carries no pixels");
    ReportResult(VR_LD_INVALID_VOLUME, "The study was handed over without its images.");
    return VR_LD_INVALID_VOLUME;
  }
  // Offered like a study read here: the one in view stays until this one is loaded.
  WithdrawOffer();
  FreeWithdrawn();
  m_pIncomingVolume = std::move(volume);
  // The preview opens on the range the sender chose, as if typed in; one this machine cannot
  // load leaves the preview's own.
  const int32_t first = m_pIncomingVolume->m_nFirst, last = m_pIncomingVolume->m_nLast;
  const int32_t started = StartVolume(false);
  if (started != VR_OK) return started;
  ZR_VolumePreview& preview = *m_pIncomingPreview;
  if (first != preview.Start() || last != preview.End()) {
    preview.Event(ZR_PreviewEvent::Start, first);
    preview.Event(ZR_PreviewEvent::End, last);
  }
  preview.Show(true);
  FreeWithdrawn();  // a preview cancelled while it was shown
  return VR_OK;
}

int32_t ZR_VisManager::ReceiveHandover(const void* record, size_t size) {
  // A record replaces one received before and not loaded.
  m_pHandedOver.reset();
  if (m_oLoad.bLoading) {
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

int32_t ZR_VisManager::LoadHandedOver() {
  if (!m_pHandedOver) return VR_LD_INVALID_VOLUME;
  return LoadHandedOverVolume(std::move(m_pHandedOver));
}

void ZR_VisManager::PreviewCancelled(ZR_DicomVolume* volume) {
  if (!volume || volume != m_pIncomingVolume.get()) return;
  ZR_Log::Entry("PreviewCancelled(): the study offered is not loaded; the study in view stays");
  WithdrawOffer();
}

void ZR_VisManager::WithdrawOffer() {
  if (!m_pIncomingVolume && !m_pIncomingPreview) return;
  m_pWithdrawnPreview = std::move(m_pIncomingPreview);
  m_pWithdrawnVolume = std::move(m_pIncomingVolume);
  if (m_pVolumePreviewGui) m_pVolumePreviewGui->SetEngine(m_pVolumePreview.get());
  if (m_pVolumePreview) m_pVolumePreview->Reattach();
  // The 3D page and "Subset" serve the study in view, if there is one.
  if (!m_pVolume) {
    m_pAppGui->EnableControl(ZR_Ctl::pc_3D, false);
    m_pAppGui->EnableControl(ZR_Ctl::Btn_Subset, false);
  }
}

void ZR_VisManager::FreeWithdrawn() {
  m_pWithdrawnPreview.reset();
  m_pWithdrawnVolume.reset();
}

void ZR_VisManager::UnloadVolume(bool forNewLoad) {
  // A full-quality frame in parts belongs to the volume it was started on.
  CancelRefinement();
  m_oTexture3dRenderer.Release();
  m_oSoftwareRenderer.Release();
  m_oLoad.DropRegionBuffers();
  // The outline belongs to the volume it was drawn over.
  m_oRoi.ResetRoi();
  m_bRoiShown = m_bRoiClosed = false;
  m_bRoiStartAnew = true;
  m_oShared.SetMask(nullptr);
  m_oShared.SetSliceCopies(nullptr, nullptr);
  m_oVolume.aStudyLines.clear();
  // The software renderer samples the record's slices: it must not keep pointing at them.
  m_oShared.SetSliceStack(ZR_SliceStack{});
  m_oShared.SetVolume(nullptr);
  if (!forNewLoad) return;
  // The gallery keeps its pictures until the volume of another study is loaded
  // (StartCaptureSeries), so that a cancelled import loses none of them.
  m_oVolume.bLoaded = false;
  m_oShared.SetVoxelBuffers(nullptr, nullptr);
  m_oLoad.ForgetVoxelPointers();
  m_oLoad.nHistogramVoxels = 0;
}

void ZR_VisManager::Progress(int32_t position) {
  if (m_pProgressBar) m_pProgressBar->SetPosition(position);
}

void ZR_VisManager::EnableNavigation(bool on) {
  for (int32_t id : {ZR_Ctl::pc_3D, ZR_Ctl::sbtn_3D, ZR_Ctl::sbtn_MPR, ZR_Ctl::Btn_Subset}) m_pAppGui->EnableControl(id, on);
}

void ZR_VisManager::DropPendingHandover() { m_pHandedOver.reset(); }
