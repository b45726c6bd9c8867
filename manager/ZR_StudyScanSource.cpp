/*
 * Runs the series scanner on a thread of its own and hands its listing to the window by polling.
 * The scanner's progress callback and the scan's final result write the found series, the counters
 * and a changed flag under the mutex. Poll copies them out only when they changed and keeps that
 * copy, which Files and Thumbnail index by row, so a row number means a row of the last poll.
 * Cancel and Stop raise an atomic flag that the callback hands back to the scanner. Thumbnails
 * come from a series' middle file, its grey values stretched into an 8-bit picture.
 */
#include "manager/ZR_StudyScanSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>

#include "core/ZR_Log.h"
#include "core/ZR_Result.h"
#include "dicom/ZR_DcmError.h"
#include "dicom/ZR_DcmImage.h"
#include "dicom/ZR_DcmImages.h"
#include "dicom/ZR_DcmPicture.h"
#include "dicom/ZR_DcmPixelFormat.h"
#include "dicom/ZR_SeriesScanner.h"

ZR_StudyScanSource::~ZR_StudyScanSource() { Stop(); }

void ZR_StudyScanSource::Stop() {
  // The callback returns the negated flag, so the scanner stops at its next progress report; the
  // flag is lowered after the join so the next scan does not stop at once.
  m_bCancel = true;
  if (m_thread.joinable()) m_thread.join();
  m_bCancel = false;
}

void ZR_StudyScanSource::Start(const std::string& path) {
  // An earlier scan is joined before the state is reset; otherwise its final write could land on
  // top of the new scan's empty listing.
  Stop();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aFound.clear();
    m_oState = State{};
    m_oState.running = true;
    m_bChanged = true;
  }
  try {
    // The path is captured by value because the caller's string may be gone before the thread
    // reads it.
    m_thread = std::thread([this, path] { Run(path); });
  } catch (const std::exception&) {
    // No thread to be had: scanned here, the window waiting.
    Run(path);
  }
}

void ZR_StudyScanSource::Run(const std::string& path) {
  ZR_SeriesScanner scanner;
  scanner.SetProgress(
      [this](int32_t done, int32_t total, const ZR_SeriesScanner::Listing* partial) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_oState.done = done;
        m_oState.total = total;
        if (partial) {
          m_aFound = partial->series;
          m_bChanged = true;
        }
        // The flag is atomic, so it can be read here whether or not the mutex is held.
        return !m_bCancel.load();
      },
      true);
  ZR_SeriesScanner::Listing listing;
  int32_t rc = VR_OK;
  std::string error;
  try {
    rc = scanner.Scan(path, listing);
    error = scanner.LastError();
  } catch (const std::bad_alloc&) {
    rc = VR_NO_MEMORY;
    error = path + ": not enough memory to list its files";
  } catch (const std::exception& e) {
    rc = VR_LD_INVALID_VOLUME;  // nothing may leave the scan's thread
    error = path + ": " + e.what();
  }
  // The lock is taken only after Scan returns: the callback locks the same non-recursive mutex on
  // this thread during the scan.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_aFound = std::move(listing.series);
  m_oState.running = false;
  m_oState.cancelled = listing.cancelled;
  m_oState.skipped = static_cast<int32_t>(listing.skipped.size());
  m_oState.note = listing.note;
  // A failure the scanner gave no message for still gets one, so the window can tell a failed scan
  // from an empty folder.
  if (rc != VR_OK) m_oState.error = error.empty() ? path + ": cannot be read" : error;
  m_bChanged = true;
}

bool ZR_StudyScanSource::Poll(std::vector<Row>& rows, State& state) {
  std::lock_guard<std::mutex> lock(m_mutex);
  state = m_oState;
  // The state is copied on every call, but the rows only after a change; on false `rows` is left
  // as the caller had it.
  if (!m_bChanged) return false;
  m_bChanged = false;
  // The window's own copy lets Files and Thumbnail index rows without the lock while the scan
  // keeps replacing m_aFound.
  m_aPolled = m_aFound;
  rows.clear();
  for (const ZR_ScannedSeries& s : m_aPolled) rows.push_back(RowOf(s));
  return true;
}

void ZR_StudyScanSource::Cancel() { m_bCancel = true; }

std::vector<std::string> ZR_StudyScanSource::Files(int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= m_aPolled.size()) return {};
  return m_aPolled[static_cast<size_t>(row)].Paths();
}

ZR_StudySource::Row ZR_StudyScanSource::RowOf(const ZR_ScannedSeries& s) {
  Row r;
  r.patientName = s.patientName;
  r.patientId = s.patientId;
  r.birthDate = s.birthDate;
  r.studyDate = s.studyDate;
  r.studyDescription = s.studyDescription;
  r.modality = s.modality;
  r.seriesNumber = s.seriesNumber;
  r.seriesDescription = s.seriesDescription;
  r.images = static_cast<int32_t>(s.files.size());
  r.rows = s.rows;
  r.columns = s.columns;
  r.sliceThickness = s.sliceThickness;
  r.loadable = s.loadable;
  r.reason = s.reason;
  r.split = s.split;
  return r;
}

namespace {
// The grey values of the first frame, one per pixel (colour as the mean of its samples).
std::vector<double> GreyValues(ZR_DcmImage& image) {
  const void* frame = image.PixelAddress();
  const ZR_DcmPixelFormat& f = image.Format();
  const size_t count = static_cast<size_t>(f.rows) * f.columns;
  std::vector<double> out(count);
  if (f.samples == 1 && (f.bitsAllocated == 16 || f.bitsAllocated == 8)) {
    // With 16 bits allocated and 12 stored, shift is 4: unsigned 0x0FFF stays 4095, while a signed
    // 0x0FFF becomes 0xFFF0 as int16_t (-16) and then -1.
    const int shift = f.bitsStored > 0 && f.bitsStored < f.bitsAllocated ? f.bitsAllocated - f.bitsStored : 0;
    for (size_t i = 0; i < count; ++i) {
      int32_t v = 0;
      if (f.bitsAllocated == 16) {
        uint16_t raw;
        std::memcpy(&raw, static_cast<const uint8_t*>(frame) + 2 * i, 2);
        // The stored bits, sign-extended when the values are signed.
        v = f.pixelRepresentation ? static_cast<int16_t>(raw << shift) >> shift : (raw << shift & 0xFFFF) >> shift;
      } else {
        v = static_cast<const uint8_t*>(frame)[i];
      }
      out[i] = v;
    }
    if (f.photometric == "MONOCHROME1")
      for (double& v : out) v = -v;
    return out;
  }
  const ZR_DcmPicture::Raster raster = ZR_DcmPicture::FromPixels(frame, f);
  for (size_t i = 0; i < count; ++i) {
    double sum = 0;
    for (int32_t c = 0; c < raster.channels; ++c) sum += raster.pixels[i * raster.channels + c];
    out[i] = sum / raster.channels;
  }
  return out;
}
}  // namespace

bool ZR_StudyScanSource::Thumbnail(int32_t row, int32_t size, Picture& picture) {
  picture = Picture{};
  if (row < 0 || static_cast<size_t>(row) >= m_aPolled.size() || size <= 0) return false;
  const ZR_ScannedSeries& s = m_aPolled[static_cast<size_t>(row)];
  if (s.files.empty()) return false;
  const std::string path = s.Path(s.files.size() / 2);
  try {
    ZR_DcmImages images;
    images.ReadFile(path);
    ZR_DcmImage* image = images.Item(1);
    if (!image) return false;
    const std::vector<double> values = GreyValues(*image);
    const ZR_DcmPixelFormat& f = image->Format();
    if (values.empty()) return false;
    // Stretched between the 1st and 99th percentile: the padding around a CT and a few bright
    // pixels would leave the body flat grey otherwise.
    std::vector<double> sorted = values;
    // For 512 × 512 = 262144 values, lo is 2621 and hi is 262144 - 1 - 2621 = 259522.
    const size_t lo = sorted.size() / 100, hi = sorted.size() - 1 - sorted.size() / 100;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(lo), sorted.end());
    const double low = sorted[lo];
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(hi), sorted.end());
    // A flat image would give high equal to low; keeping them at least 1 apart keeps the division
    // below finite.
    const double high = std::max(sorted[hi], low + 1);
    const double scale = static_cast<double>(size) / std::max(f.rows, f.columns);
    // Only shrinking is done: for size 128 and 512 columns, scale is 0.25 and step 4, giving 128
    // columns; an image smaller than `size` keeps step 1 and its own size.
    const double step = scale < 1 ? 1 / scale : 1;
    picture.width = std::max(1, static_cast<int32_t>(std::lround(f.columns / step)));
    picture.height = std::max(1, static_cast<int32_t>(std::lround(f.rows / step)));
    picture.grey.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.width; ++x) {
        // Nearest-pixel sampling; the clamp keeps a rounded-up position inside the last row and
        // column.
        const size_t sx = std::min<size_t>(f.columns - 1, static_cast<size_t>(x * step));
        const size_t sy = std::min<size_t>(f.rows - 1, static_cast<size_t>(y * step));
        const double v = (values[sy * f.columns + sx] - low) / (high - low);
        picture.grey[static_cast<size_t>(y) * picture.width + x] =
            static_cast<uint8_t>(std::lround(255 * std::clamp(v, 0.0, 1.0)));
      }
    return true;
  } catch (const ZR_DcmError& e) {
    ZR_Log::Entry("Study browser: no thumbnail: ", path + ": " + e.what());
  } catch (const std::bad_alloc&) {
    ZR_Log::Entry("Study browser: no memory for the thumbnail of ", path);
  }
  picture = Picture{};
  return false;
}
