/*
 * Fixed lists of DICOM SOP class and transfer syntax UIDs, taken from DCMTK's constants, from
 * which the receiver builds its presentation contexts and against which each incoming store is
 * checked. Each list is a function-local static built once on first use and returned by reference,
 * so every caller shares one copy; All is the exception and builds a new vector on each call.
 */
#include "net/ZR_StorageClasses.h"

#include <algorithm>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcuid.h"

const std::vector<std::string>& ZR_StorageClasses::SopClasses() {
  static const std::vector<std::string> classes = {
      UID_CTImageStorage,
      UID_EnhancedCTImageStorage,
      UID_MRImageStorage,
      UID_EnhancedMRImageStorage,
      UID_SecondaryCaptureImageStorage,
      UID_MultiframeGrayscaleByteSecondaryCaptureImageStorage,
      UID_MultiframeGrayscaleWordSecondaryCaptureImageStorage,
      UID_MultiframeTrueColorSecondaryCaptureImageStorage,
  };
  return classes;
}

// A linear search over the eight classes; the UID must match exactly, with no trimming.
bool ZR_StorageClasses::Accepted(const std::string& sopClass) {
  const auto& c = SopClasses();
  return std::find(c.begin(), c.end(), sopClass) != c.end();
}

const std::vector<std::string>& ZR_StorageClasses::Uncompressed() {
  static const std::vector<std::string> syntaxes = {
      UID_LittleEndianExplicitTransferSyntax,
      UID_LittleEndianImplicitTransferSyntax,
      UID_BigEndianExplicitTransferSyntax,
  };
  return syntaxes;
}

const std::vector<std::string>& ZR_StorageClasses::Compressed() {
  static const std::vector<std::string> syntaxes = {
      UID_DeflatedExplicitVRLittleEndianTransferSyntax,
      UID_RLELosslessTransferSyntax,
      UID_JPEGProcess1TransferSyntax,
      UID_JPEGProcess2_4TransferSyntax,
      UID_JPEGProcess14TransferSyntax,
      UID_JPEGProcess14SV1TransferSyntax,
      UID_JPEGLSLosslessTransferSyntax,
      UID_JPEGLSLossyTransferSyntax,
      UID_JPEG2000LosslessOnlyTransferSyntax,
      UID_JPEG2000TransferSyntax,
  };
  return syntaxes;
}

// Starts from a copy of the uncompressed list so their order is kept, then appends the compressed
// ones: three plus ten gives thirteen entries.
std::vector<std::string> ZR_StorageClasses::All() {
  std::vector<std::string> all = Uncompressed();
  // Compressed returns the same static vector on each call, so both iterators point into one
  // container.
  all.insert(all.end(), Compressed().begin(), Compressed().end());
  return all;
}
