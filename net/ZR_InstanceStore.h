#pragma once
// The local store of received instances: <root>/<StudyUID>/<SeriesUID>/<SOPInstanceUID>.dcm.
//
// An instance arrives under a temporary name in <root>/.incoming (same file system, so the
// final step is a link, never a copy) and is committed only once its identifiers were read
// from the file and checked: a UID becomes a path component only when it is a well-formed UID
// (digits and dots, at most 64 characters), so no sender can name a path outside the store.
// The link to the final name fails rather than replaces, so two associations storing the same
// instance at once cannot overwrite each other; an instance that is already there with the same
// data is kept once, one with different data is kept beside it (<SOP>_2.dcm, ...) and logged.
// Whatever goes wrong, the temporary file is removed: nothing half-written reaches the store.
//
// Thread-safe: every call works on its own files.

#include <cstdint>
#include <string>

class ZR_InstanceStore {
 public:
  // What Commit did. `status` is the DIMSE status the sender is answered with.
  struct Outcome {
    uint16_t status = 0;
    std::string path;     // the file in the store (also for a duplicate kept once)
    std::string message;  // why it was refused, or what was noted (a duplicate)
    bool duplicate = false;
  };

  // DIMSE statuses of the storage service used here.
  static constexpr uint16_t kSuccess = 0x0000;
  static constexpr uint16_t kOutOfResources = 0xA700;
  static constexpr uint16_t kDoesNotMatchClass = 0xA900;
  static constexpr uint16_t kCannotUnderstand = 0xC000;
  static constexpr uint16_t kClassNotSupported = 0x0122;

  explicit ZR_InstanceStore(std::string root);

  // The store's folder, from $XDG_DATA_HOME or ~/.local/share.
  static std::string DefaultRoot();
  // A UID as DICOM allows it: 1..64 characters, numeric components separated by single dots,
  // no component with a leading zero.
  static bool ValidUid(const std::string& uid);

  const std::string& Root() const { return m_sRoot; }
  // Creates the root and its incoming folder and removes temporary files that a process which
  // no longer runs left there. False (with `error`) when the folder cannot be made.
  [[nodiscard]] bool Prepare(std::string& error);
  // A fresh temporary name in the incoming folder (the file is not created).
  std::string TemporaryPath();

  // Checks the received file at `temporary` (a DICOM file with its meta header) against the
  // identifiers of the request that brought it and moves it into the store. The temporary
  // file is gone afterwards in every case.
  Outcome Commit(const std::string& temporary, const std::string& sopClass, const std::string& sopInstance);

 private:
  std::string m_sRoot;
};
