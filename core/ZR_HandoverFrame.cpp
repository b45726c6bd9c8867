/*
 * Builds and splits frames: an 8-byte header of kind and length in host byte order, then the
 * payload. Encode serves the sender; Take lets a receiver pull whole frames off the front of a
 * growing buffer.
 */
#include "core/ZR_HandoverFrame.h"

#include <cstring>

std::vector<uint8_t> ZR_HandoverFrame::Encode(uint32_t kind, const void* payload, size_t size) {
  std::vector<uint8_t> frame(kHeaderSize + size);
  const auto length = static_cast<uint32_t>(size);
  std::memcpy(frame.data(), &kind, 4);
  std::memcpy(frame.data() + 4, &length, 4);
  // Skipped for an empty payload, whose pointer may be null.
  if (size) std::memcpy(frame.data() + kHeaderSize, payload, size);
  return frame;
}

ZR_HandoverFrame::Parse ZR_HandoverFrame::Take(std::vector<uint8_t>& buffer, uint32_t& kind,
                                               std::vector<uint8_t>& payload) {
  if (buffer.size() < kHeaderSize) return Parse::kIncomplete;
  uint32_t k = 0, length = 0;
  std::memcpy(&k, buffer.data(), 4);
  std::memcpy(&length, buffer.data() + 4, 4);
  // Checked from the header alone, so an oversized or unknown frame is refused before its payload
  // arrives.
  if ((k != kRecord && k != kLoad && k != kBrowse) || length > kMaxPayload) return Parse::kMalformed;
  // A header claiming 20 bytes with 15 buffered after it leaves the buffer untouched.
  if (buffer.size() - kHeaderSize < length) return Parse::kIncomplete;
  kind = k;
  const auto begin = buffer.begin() + static_cast<std::ptrdiff_t>(kHeaderSize);
  const auto end = begin + static_cast<std::ptrdiff_t>(length);
  payload.assign(begin, end);
  // Erases only through this frame's end; bytes of a following frame stay for the next Take.
  buffer.erase(buffer.begin(), end);
  return Parse::kFrame;
}

const char* ZR_HandoverFrame::StatusText(uint8_t status) {
  switch (status) {
    case kAccepted: return "accepted";
    case kRefused: return "the viewer refused the study (see its log)";
    case kBusy: return "the viewer is busy loading; try again when it is done";
    case kNothing: return "the viewer had no study to load";
    case kMalformed: return "the viewer did not understand the message";
    default: return "the viewer gave an unknown answer";
  }
}
