/*
 * Routes each captured image by its destination: movie frames go to the host's movie, series
 * images to its series writer, and everything else to the gallery or, when saving to the folder,
 * to the next numbered DICOM file. File writes take the study in view as their source and share a
 * series UID and an instance counter, both of which StartSeries resets for each study. Snapshot,
 * series and movie numbers are counted separately.
 */
#include "manager/ZR_CaptureController.h"

#include <filesystem>
#include <system_error>

#include "core/ZR_Log.h"
#include "core/ZR_Movie.h"
#include "core/ZR_Result.h"
#include "core/ZR_Series.h"
#include "core/ZR_VisGui.h"
#include "dicom/ZR_DcmUid.h"
#include "dicom/ZR_DicomVolume.h"
#include "manager/ZR_CaptureRun.h"
#include "manager/ZR_EngineHost.h"
#include "output/ZR_Image.h"
#include "output/ZR_ImageGallery.h"
#include "output/ZR_ImageWriter.h"

int32_t ZR_CaptureController::Deliver(const ZR_Image& image, int32_t destination, int32_t frame) {
  switch (destination) {
    case kToMovie: {
      // The movie's frames keep the size it was opened with: a view resized meanwhile would
      // hand over a buffer of another size.
      ZR_Movie* movie = m_rHost.Movie();
      // For example, a movie opened at 640x480 refuses an 800x600 frame.
      if (!movie || image.m_nWidth != m_nMovieWidth || image.m_nHeight != m_nMovieHeight ||
          !movie->AddFrame(image.m_aPixels.data(), frame))
        return VR_WRITE_FAILED;
      return VR_OK;
    }
    case kToSeries:
      if (!m_rHost.SeriesWriter()) return VR_WRITE_FAILED;
      m_rHost.SeriesWriter()->AddImage(image);
      return VR_OK;
    default:
      break;
  }
  // The snapshot destination, and any unknown one, ends up here.
  if (m_bSaveToFolder) return WriteNext(image, ZR_ImageWriter::kDicomRgb);
  ZR_ImageGallery* gallery = m_rHost.ImageGallery();
  if (!gallery) return VR_WRITE_FAILED;
  if (!gallery->AddImage(image)) {
    // Only a full gallery is reported to the user; any other refusal fails silently.
    if (gallery->IsFull())
      m_rHost.AppGui()->ShowMessage("The gallery holds " + std::to_string(ZR_ImageGallery::kMostImages) +
                                        " pictures: save or delete some before capturing more.",
                                    ZR_MessageKind::Warning);
    return VR_WRITE_FAILED;
  }
  return VR_OK;
}

std::string ZR_CaptureController::NextName() const { return Name(NextNumber()); }

int32_t ZR_CaptureController::NextNumber() const {
  // Numbers go on from the last run's files instead of overwriting them.
  std::error_code ignored;
  // For example, with the count at 3 and lmx3.dcm and lmx4.dcm present, the result is 5; a failed
  // existence check counts as an absent file.
  int32_t n = m_nSnapshotCount;
  while (std::filesystem::exists(Name(n), ignored)) ++n;
  return n;
}

std::string ZR_CaptureController::Name(int32_t number) const {
  // For example, folder /caps and number 5 give /caps/lmx5.dcm.
  return (std::filesystem::path(m_sDir) / ("lmx" + std::to_string(number) + ".dcm")).string();
}

int32_t ZR_CaptureController::WriteNext(const ZR_Image& image, int32_t mode) {
  const int32_t number = NextNumber();
  const std::string name = Name(number);
  const int32_t result = Write(image, name, mode);
  if (result != VR_OK) return result;
  // The count moves on only after a successful write, so a failure leaves the same number for the
  // next try.
  m_nSnapshotCount = number + 1;
  ZR_Log::Entry("WriteNextCapture(): written ", name);
  return VR_OK;
}

int32_t ZR_CaptureController::Write(const ZR_Image& image, const std::string& file, int32_t mode) {
  const ZR_DicomVolume* volume = m_rHost.StudyInView();
  if (!volume) return VR_WRITE_FAILED;
  ZR_ImageWriter::Series series;
  series.sSeriesUid = m_sSeriesUid;
  series.nSeriesNumber = kCaptureSeriesNumber;
  // Incremented before writing, so a failed write still uses up an instance number.
  series.nInstanceNumber = ++m_nWritten;
  std::string error;
  const int32_t result = ZR_ImageWriter::WriteDicomImage(volume->m_sFileName, file, image, mode, series, &error);
  if (result != VR_OK) {
    ZR_Log::Entry("WriteCapture(): ", file + ": " + error);
    m_rHost.AppGui()->ShowMessage("Unable to write " + file + ":\n" + error, ZR_MessageKind::Error);
  }
  return result;
}

void ZR_CaptureController::StartSeries(const ZR_DicomVolume& volume) {
  // The single captures of a study form one series of their own.
  m_sSeriesUid = ZR_DcmUid::Generate();
  m_nWritten = 0;
  if (ZR_ImageGallery* gallery = m_rHost.ImageGallery()) {
    // Pictures of another study would be saved with this one's patient: they go.
    if (gallery->SourceFile() != volume.m_sFileName) gallery->Clear();
    gallery->SetSourceFile(volume.m_sFileName);
  }
  if (ZR_Series* series = m_rHost.SeriesWriter()) series->SetSourceFile(volume.m_sFileName.c_str());
}

// Reads the counter without moving it; whoever claims the name advances it through SeriesCounter.
std::string ZR_CaptureController::SeriesName() const { return ZR_CaptureRun::SeriesName(m_sDir, m_nSeriesCount); }

// Unlike SeriesName, each call takes a new number.
std::string ZR_CaptureController::NextMovieName() { return ZR_CaptureRun::MovieName(m_sDir, m_nMovieCount++); }
