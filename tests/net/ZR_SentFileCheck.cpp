#include "tests/net/ZR_SentFileCheck.h"

#include <algorithm>
#include <cstring>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcdeftag.h"
#include "dcmtk/dcmdata/dcfilefo.h"
#include "dcmtk/dcmdata/dcmetinf.h"
#include "dcmtk/dcmdata/dcxfer.h"

#include "dicom/ZR_DcmError.h"
#include "dicom/ZR_DcmImages.h"

namespace fs = std::filesystem;

// Test helpers that read a DICOM file's identifying UIDs with DCMTK, and compare a received file
// with the sent one: first by those UIDs, then by the decoded pixel bytes of its first image. They
// also list the regular files under a folder and build the study/series/instance path where an
// instance is filed. Differences relies on Read leaving sopInstance empty for a file it cannot
// load.
ZR_SentFileCheck::Identity ZR_SentFileCheck::Read(const fs::path& file) {
  Identity id;
  DcmFileFormat f;
  // The last argument keeps elements longer than 1024 bytes, such as pixel data, out of memory,
  // since only the UIDs are needed. A load failure returns the empty Identity.
  if (f.loadFile(file.c_str(), EXS_Unknown, EGL_noChange, 1024).bad()) return id;
  DcmDataset* d = f.getDataset();
  OFString s;
  if (d->findAndGetOFString(DCM_SOPClassUID, s).good()) id.sopClass = s.c_str();
  if (d->findAndGetOFString(DCM_SOPInstanceUID, s).good()) id.sopInstance = s.c_str();
  if (d->findAndGetOFString(DCM_StudyInstanceUID, s).good()) id.study = s.c_str();
  if (d->findAndGetOFString(DCM_SeriesInstanceUID, s).good()) id.series = s.c_str();
  if (f.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, s).good()) id.transferSyntax = s.c_str();
  return id;
}

std::string ZR_SentFileCheck::Differences(const fs::path& sent, const fs::path& received) {
  const Identity a = Read(sent), b = Read(received);
  if (a.sopInstance.empty()) return sent.string() + ": cannot be read";
  if (b.sopInstance.empty()) return received.string() + ": cannot be read";
  if (a.sopClass != b.sopClass || a.sopInstance != b.sopInstance || a.study != b.study || a.series != b.series)
    return received.string() + ": the UIDs differ from " + sent.string();
  try {
    ZR_DcmImages one, two;
    one.ReadFile(sent.string());
    two.ReadFile(received.string());
    // Only Item(1) is compared, so a multi-frame or multi-image file is checked by that one image
    // alone.
    ZR_DcmImage* x = one.Item(1);
    ZR_DcmImage* y = two.Item(1);
    if (!x || !y) return received.string() + ": no image";
    const size_t bytes = x->FrameBytes();
    // The sizes are compared first, so memcmp never reads past the shorter frame.
    if (bytes != y->FrameBytes() || std::memcmp(x->PixelAddress(), y->PixelAddress(), bytes) != 0)
      return received.string() + ": the pixels differ from " + sent.string();
  } catch (const ZR_DcmError& e) {
    return std::string("reading failed: ") + e.what();
  }
  return "";
}

std::vector<fs::path> ZR_SentFileCheck::Files(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code error;
  // With the error_code overloads, a missing root gives an empty list instead of throwing.
  for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->is_regular_file()) files.push_back(it->path());
  // The list is sorted so that comparisons and counts do not depend on the order of directory
  // entries.
  std::sort(files.begin(), files.end());
  return files;
}

fs::path ZR_SentFileCheck::StorePath(const fs::path& root, const Identity& id) {
  // For example, study 1.2.3, series 1.2.4 and instance 1.2.5 give root/1.2.3/1.2.4/1.2.5.dcm.
  return root / id.study / id.series / (id.sopInstance + ".dcm");
}
