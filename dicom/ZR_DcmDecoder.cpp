#include "dicom/ZR_DcmDecoder.h"

#include <gdcmDataElement.h>
#include <gdcmFragment.h>
#include <gdcmImage.h>
#include <gdcmJPEG2000Codec.h>
#include <gdcmJPEGCodec.h>
#include <gdcmJPEGLSCodec.h>
#include <gdcmPhotometricInterpretation.h>
#include <gdcmPixelFormat.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmTrace.h>
#include <gdcmTransferSyntax.h>
#include <gdcmUIDs.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "dicom/ZR_DcmError.h"
#include "dicom/ZR_DcmLimits.h"

namespace {
void QuietGdcm() {
  static std::once_flag once;
  std::call_once(once, [] {
    gdcm::Trace::SetDebug(false);
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
  });
}

gdcm::TransferSyntax::TSType SyntaxType(const std::string& syntax) {
  return gdcm::TransferSyntax::GetTSType(syntax.c_str());
}

// Compressed pixels go to the one codec of their family and nowhere else. GDCM's own image
// decoding tries codec after codec, and the one after its JPEG codec writes the stream to a
// temporary file and runs an external program on it; what a file holds must never start a
// process or leave a file behind. Returns whether the codec decoded and at least `length` bytes
// came out.
template <class Codec>
bool DecodeWith(Codec& codec, const gdcm::Image& image, const gdcm::DataElement& pixels, size_t length,
                gdcm::DataElement& out) {
  codec.SetNumberOfDimensions(image.GetNumberOfDimensions());
  codec.SetDimensions(image.GetDimensions());
  codec.SetPlanarConfiguration(image.GetPlanarConfiguration());
  codec.SetPhotometricInterpretation(image.GetPhotometricInterpretation());
  codec.SetPixelFormat(image.GetPixelFormat());
  // Bits above the stored ones are cleared, as GDCM's image decoding asks of its codecs.
  codec.SetNeedOverlayCleanup(image.GetPixelFormat().GetBitsAllocated() != image.GetPixelFormat().GetBitsStored());
  if (!codec.Decode(pixels, out)) return false;
  const gdcm::ByteValue* bytes = out.GetByteValue();
  return bytes && bytes->GetPointer() && bytes->GetLength() >= length;
}

// One decoding: the image description and its pixels in, the decoded bytes or a refusal out.
struct Job {
  gdcm::Image image;
  gdcm::DataElement pixels;
  std::vector<uint8_t> out;
  std::string error;  // the refusal; empty when decoded
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

// Runs `decode`, turning a false result or anything thrown into the job's refusal.
template <class Decode>
void Attempt(Job& job, const std::string& refused, Decode&& decode) {
  try {
    if (!decode()) job.error = refused;
  } catch (const std::exception& e) {
    job.error = std::string("the pixel data cannot be decoded: ") + e.what();
  } catch (...) {
    job.error = refused;
  }
}

bool DecodeCompressed(Job& job, const gdcm::TransferSyntax& ts, size_t length) {
  gdcm::Image& image = job.image;
  gdcm::DataElement decoded;
  gdcm::JPEGCodec jpeg;
  gdcm::JPEGLSCodec jpegLs;
  gdcm::JPEG2000Codec jpeg2000;
  bool ok = false;
  if (jpeg.CanDecode(ts)) {
    ok = DecodeWith(jpeg, image, job.pixels, length, decoded);
    // 12-bit streams come out of the JPEG codec as what it found in them.
    if (ok && jpeg.GetPixelFormat() != image.GetPixelFormat()) image.SetPixelFormat(jpeg.GetPixelFormat());
  } else if (jpegLs.CanDecode(ts)) {
    jpegLs.SetBufferLength(length);
    ok = DecodeWith(jpegLs, image, job.pixels, length, decoded);
  } else if (jpeg2000.CanDecode(ts)) {
    ok = DecodeWith(jpeg2000, image, job.pixels, length, decoded);
    // A stream storing fewer bits than the image says is taken at its word.
    const gdcm::PixelFormat& c = jpeg2000.GetPixelFormat();
    gdcm::PixelFormat pf = image.GetPixelFormat();
    if (ok && c.GetBitsAllocated() == pf.GetBitsAllocated() && c.GetPixelRepresentation() == pf.GetPixelRepresentation() &&
        c.GetSamplesPerPixel() == pf.GetSamplesPerPixel() && c.GetBitsStored() < pf.GetBitsStored()) {
      pf.SetBitsStored(c.GetBitsStored());
      image.SetPixelFormat(pf);
    }
  }
  if (!ok) return false;
  job.out.assign(reinterpret_cast<const uint8_t*>(decoded.GetByteValue()->GetPointer()),
                 reinterpret_cast<const uint8_t*>(decoded.GetByteValue()->GetPointer()) + length);
  return true;
}

// The codecs cannot be interrupted, and some spend tens of seconds, or never finish, on a
// damaged stream (Debian's JPEG-LS decoder spent 20 s on scans that ran into zeros). The
// decoding runs on a thread of its own; when it is not done in time the file is refused and the
// thread is left to end on its own, holding the job (the caller touches it no more).
template <class Work>
bool RunWithin(const std::shared_ptr<Job>& job, double seconds, Work work) {
  try {
    std::thread([job, work]() mutable {
      work();
      std::lock_guard<std::mutex> lock(job->mutex);
      job->done = true;
      job->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    work();  // no thread to be had: decoding here beats refusing a sound file
    return true;
  }
  std::unique_lock<std::mutex> lock(job->mutex);
  return job->finished.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return job->done; });
}

// Time a decoding may take beyond ZR_DcmLimits::DecodeSeconds, per decoded byte: large sound
// images get what they need (0.1 s more for a 512 x 512 frame of 16 bits, 3.8 s more for a
// lossless 2048 x 3072 colour picture that takes about 1.2 s in the sanitized build).
constexpr double kSecondsPerByte = 2e-7;
}  // namespace

bool ZR_DcmDecoder::Supports(const std::string& syntax) {
  return SyntaxType(syntax) != gdcm::TransferSyntax::TS_END;
}

std::string ZR_DcmDecoder::SyntaxName(const std::string& syntax) {
  gdcm::UIDs uid;
  if (uid.SetFromUID(syntax.c_str()) && uid.GetName()) return uid.GetName();
  return syntax;
}

std::vector<uint8_t> ZR_DcmDecoder::Decode(const std::string& syntax, bool encapsulated,
                                           const std::vector<std::span<const uint8_t>>& fragments,
                                           ZR_DcmPixelFormat& format) {
  QuietGdcm();
  const gdcm::TransferSyntax::TSType type =
      encapsulated ? SyntaxType(syntax) : gdcm::TransferSyntax::ExplicitVRLittleEndian;
  if (type == gdcm::TransferSyntax::TS_END || (encapsulated && !gdcm::TransferSyntax(type).IsEncapsulated()))
    throw ZR_DcmError("the transfer syntax " + syntax + " cannot be decoded");
  if (fragments.empty()) throw ZR_DcmError("there is no pixel data");

  // What a codec works on lives in a job the caller may leave behind (see RunWithin).
  const std::shared_ptr<Job> job = std::make_shared<Job>();
  gdcm::Image& image = job->image;
  image.SetNumberOfDimensions(format.frames > 1 ? 3 : 2);
  image.SetDimension(0, format.columns);
  image.SetDimension(1, format.rows);
  if (format.frames > 1) image.SetDimension(2, format.frames);
  // The codecs assert that byte samples store all 8 bits; the stored bits of such images are
  // taken out of the decoded bytes afterwards, as for native ones.
  const bool partialBytes = format.bitsAllocated == 8 && format.bitsStored < 8;
  const uint16_t bitsStored = format.bitsStored, highBit = format.highBit;
  image.SetPixelFormat(gdcm::PixelFormat(format.samples, format.bitsAllocated, partialBytes ? 8 : format.bitsStored,
                                         partialBytes ? 7 : format.highBit, format.pixelRepresentation));
  gdcm::PhotometricInterpretation::PIType pi =
      gdcm::PhotometricInterpretation::GetPIType(format.photometric.c_str());
  // The codecs assert that the interpretation fits the sample count: keep the two consistent.
  const bool grey = pi == gdcm::PhotometricInterpretation::MONOCHROME1 ||
                    pi == gdcm::PhotometricInterpretation::MONOCHROME2 ||
                    pi == gdcm::PhotometricInterpretation::PALETTE_COLOR;
  if (pi == gdcm::PhotometricInterpretation::UNKNOWN || pi == gdcm::PhotometricInterpretation::PI_END ||
      grey != (format.samples == 1) || format.samples == 4)
    pi = format.samples == 1 ? gdcm::PhotometricInterpretation::MONOCHROME2
                             : gdcm::PhotometricInterpretation::RGB;
  if (format.samples == 4) throw ZR_DcmError("pixel data of four samples cannot be decoded");
  image.SetPhotometricInterpretation(pi);
  image.SetPlanarConfiguration(format.samples > 1 ? format.planar : 0);
  image.SetTransferSyntax(gdcm::TransferSyntax(type));

  gdcm::DataElement& pixels = job->pixels;
  pixels.SetTag(gdcm::Tag(0x7fe0, 0x0010));
  if (encapsulated) {
    gdcm::SmartPointer<gdcm::SequenceOfFragments> sequence = new gdcm::SequenceOfFragments;
    const std::span<const uint8_t> table = fragments[0];
    sequence->GetTable().SetByteValue(reinterpret_cast<const char*>(table.data()),
                                      static_cast<uint32_t>(table.size()));
    // A single frame goes over as one fragment: GDCM's JPEG codec decodes each fragment on its
    // own and asserts when one after the first frame does not decode.
    std::vector<uint8_t> joined;
    std::vector<std::span<const uint8_t>> parts(fragments.begin() + 1, fragments.end());
    if (format.frames <= 1 && parts.size() > 1) {
      size_t total = 0;
      for (const std::span<const uint8_t>& part : parts) total += part.size();
      joined.reserve(total);
      for (const std::span<const uint8_t>& part : parts) joined.insert(joined.end(), part.begin(), part.end());
      parts.assign(1, std::span<const uint8_t>(joined));
    }
    for (const std::span<const uint8_t>& part : parts) {
      gdcm::Fragment fragment;
      fragment.SetByteValue(reinterpret_cast<const char*>(part.data()), static_cast<uint32_t>(part.size()));
      sequence->AddFragment(fragment);
    }
    if (sequence->GetNumberOfFragments() == 0) throw ZR_DcmError("the encapsulated pixel data holds no fragment");
    pixels.SetValue(*sequence);
    pixels.SetVR(gdcm::VR::OB);
  } else {
    pixels.SetByteValue(reinterpret_cast<const char*>(fragments[0].data()),
                        static_cast<uint32_t>(fragments[0].size()));
    pixels.SetVR(format.bitsAllocated > 8 ? gdcm::VR::OW : gdcm::VR::OB);
  }
  image.SetDataElement(pixels);

  const size_t length = image.GetBufferLength();
  if (length == 0 || length > ZR_DcmLimits::MaxPixelBytes())
    throw ZR_DcmError("the decoded pixel data would take " + std::to_string(length) + " bytes");
  const std::string refused = "the pixel data cannot be decoded (" + SyntaxName(syntax) + ")";
  std::vector<uint8_t> out;
  if (!encapsulated) {
    // Native pixels: only GDCM's raw codec takes this syntax, so its image decoding runs that one
    // codec (it unpacks 1 and 12 bits, and expands 4:2:2 colour), quickly and in bounded time.
    job->out.resize(length);
    Attempt(*job, refused, [&] { return image.GetBuffer(reinterpret_cast<char*>(job->out.data())); });
  } else {
    const gdcm::TransferSyntax ts(type);
    if (!gdcm::JPEGCodec().CanDecode(ts) && !gdcm::JPEGLSCodec().CanDecode(ts) && !gdcm::JPEG2000Codec().CanDecode(ts))
      throw ZR_DcmError("the transfer syntax " + SyntaxName(syntax) + " cannot be decoded");
    const double seconds = ZR_DcmLimits::DecodeSeconds() + static_cast<double>(length) * kSecondsPerByte;
    if (!RunWithin(job, seconds, [job, ts, length, refused] {
          Attempt(*job, refused, [&] { return DecodeCompressed(*job, ts, length); });
        }))
      throw ZR_DcmError("decoding the pixel data (" + SyntaxName(syntax) +
                        ") takes too long; the compressed stream is taken as damaged");
  }
  if (!job->error.empty()) throw ZR_DcmError(job->error);
  out = std::move(job->out);

  // The codec may have changed what the pixels are (YBR to RGB, a corrected representation).
  const gdcm::PixelFormat& pf = image.GetPixelFormat();
  format.samples = pf.GetSamplesPerPixel();
  format.bitsAllocated = pf.GetBitsAllocated();
  format.bitsStored = pf.GetBitsStored();
  format.highBit = pf.GetHighBit();
  format.pixelRepresentation = pf.GetPixelRepresentation();
  if (partialBytes && format.bitsAllocated == 8 && format.bitsStored == 8) {
    format.bitsStored = bitsStored;
    format.highBit = highBit;
  }
  format.planar = static_cast<uint16_t>(image.GetPlanarConfiguration());
  if (const char* name = gdcm::PhotometricInterpretation::GetPIString(image.GetPhotometricInterpretation())) {
    format.photometric = name;
    while (!format.photometric.empty() && format.photometric.back() == ' ') format.photometric.pop_back();
  }
  if (format.TotalBytes() != out.size()) out.resize(std::min(out.size(), format.TotalBytes()));
  return out;
}
