#pragma once
// The studies the engine holds, and how one arrives: the study in view and its subset preview,
// a study offered (read from files or handed over by another process, its range being
// chosen), an offer withdrawn (kept until no call of its preview runs), and a hand-over
// received and waiting for its load. The study in view stays until another one has been
// chosen and its load begins; the load itself is the engine's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZR_DicomVolume;
class ZR_EngineHost;
class ZR_VisGui;
class ZR_VolumePreview;

class ZR_StudyController {
 public:
  explicit ZR_StudyController(ZR_EngineHost& host);
  ~ZR_StudyController();
  ZR_StudyController(const ZR_StudyController&) = delete;
  ZR_StudyController& operator=(const ZR_StudyController&) = delete;

  // The preview's window (never deleted here).
  void SetPreviewGui(ZR_VisGui* gui) { m_pPreviewGui = gui; }
  ZR_VisGui* PreviewGui() const { return m_pPreviewGui; }

  // Every operation that brings a study in refuses (VR_LD_INVALID_VOLUME, logged, nothing
  // changed) while a load runs: progress updates let the window process events, among them a
  // second "Import DICOM". A study read or handed over is only offered (its subset preview
  // opens for it); an import that fails or a preview that is cancelled changes nothing of the
  // study in view.
  //
  // Reads the first `count` of `files` (at least 10), offers the study and opens its subset
  // preview modally. `count` is lowered to what half the physical memory holds (and to the
  // 2048 slices of a volume). 5 for too few files, 4 when they do not form a volume, 3 when
  // memory runs out; the progress window is closed, the message says what was found or why
  // the files were refused, and nothing is offered after every failure.
  [[nodiscard]] int32_t Read(const std::vector<std::string>& files, int32_t& count);
  // A study described by another process, with its pixels, offered as a read one is; the
  // preview opens on the sender's range when this machine can load it.
  [[nodiscard]] int32_t OfferHandedOver(std::unique_ptr<ZR_DicomVolume> volume);
  // The window's hand-over: the record checked and its files read into a study kept aside
  // (logged, nothing shown), then offered by LoadPending.
  [[nodiscard]] int32_t Receive(const void* record, size_t size);
  bool HasPending() const { return m_pHandedOver != nullptr; }
  void DropPending();
  [[nodiscard]] int32_t LoadPending();
  // Creates the subset preview for the study offered and, with `show`, shows it modally.
  [[nodiscard]] int32_t StartPreview(bool show);
  // "Subset": the preview of the study offered, else of the one in view, shown modally.
  void ShowPreview();
  // The offered study's preview was cancelled: the offer is withdrawn.
  void PreviewCancelled(ZR_DicomVolume* volume);
  // The offer becomes the study in view (the one before and its preview go); the new one.
  ZR_DicomVolume* TakeOffer();
  // Every study and preview let go, the previews first (the engine's own end).
  void Clear();
  // The previews let their thumbnails go ("Disable Subset").
  void ReleasePreviews();

  // The study in view (loaded, or the last one whose load was begun); null before any.
  ZR_DicomVolume* InView() const { return m_pVolume.get(); }
  bool IsOffered(const ZR_DicomVolume* volume) const { return volume && volume == m_pOffered.get(); }
  bool HasOffer() const { return m_pOffered != nullptr; }
  // The study the subset preview is about: the one offered, else the one in view.
  ZR_DicomVolume* Current() const { return m_pOffered ? m_pOffered.get() : m_pVolume.get(); }
  ZR_VolumePreview* Preview() const { return m_pOfferedPreview ? m_pOfferedPreview.get() : m_pPreview.get(); }

 private:
  [[nodiscard]] int32_t ReadFiles(const std::vector<std::string>& files, int32_t& count);
  // The preview's window goes back to the preview of the study in view; the offer is kept
  // aside (its preview may be the caller) until FreeWithdrawn.
  void Withdraw();
  void FreeWithdrawn();

  ZR_EngineHost& m_rHost;
  ZR_VisGui* m_pPreviewGui = nullptr;
  std::unique_ptr<ZR_DicomVolume> m_pVolume;
  std::unique_ptr<ZR_VolumePreview> m_pPreview;
  std::unique_ptr<ZR_DicomVolume> m_pOffered;
  std::unique_ptr<ZR_VolumePreview> m_pOfferedPreview;
  std::unique_ptr<ZR_DicomVolume> m_pWithdrawn;
  std::unique_ptr<ZR_VolumePreview> m_pWithdrawnPreview;
  std::unique_ptr<ZR_DicomVolume> m_pHandedOver;
};
