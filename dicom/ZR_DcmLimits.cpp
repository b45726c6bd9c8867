#include "dicom/ZR_DcmLimits.h"

#include <atomic>

namespace {
std::atomic<size_t> g_maxPixelBytes{size_t{2} << 30};
std::atomic<size_t> g_maxInflatedBytes{size_t{2} << 30};
// With the time the file's reading takes, a damaged file is answered within 2 s.
std::atomic<double> g_decodeSeconds{1.5};
}  // namespace

size_t ZR_DcmLimits::MaxPixelBytes() { return g_maxPixelBytes.load(); }
size_t ZR_DcmLimits::MaxInflatedBytes() { return g_maxInflatedBytes.load(); }
void ZR_DcmLimits::SetMaxPixelBytes(size_t bytes) { g_maxPixelBytes = bytes; }
void ZR_DcmLimits::SetMaxInflatedBytes(size_t bytes) { g_maxInflatedBytes = bytes; }
double ZR_DcmLimits::DecodeSeconds() { return g_decodeSeconds.load(); }
void ZR_DcmLimits::SetDecodeSeconds(double seconds) { g_decodeSeconds = seconds; }
