#pragma once
// The messages another process sends to a running viewer over its local socket: a frame is
// the kind (uint32), the payload's length (uint32, both in host byte order: sender and
// receiver run on this machine) and the payload. Kind 1 carries a hand-over record, kind 2
// asks to load the record received, kind 3 carries a folder or DICOMDIR whose series the
// viewer lists. The viewer answers every frame with one status byte.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZR_HandoverFrame {
 public:
  enum Kind : uint32_t { kRecord = 1, kLoad = 2, kBrowse = 3 };
  // The answer to a frame: 0 accepted, otherwise why not.
  enum Status : uint8_t {
    kAccepted = 0,
    kRefused = 1,    // a record that describes no volume, or files that do not match it
    kBusy = 2,       // the viewer is importing or loading: try again later
    kNothing = 3,    // a load asked for without a record received before it
    kMalformed = 4,  // not a frame of ours: the connection is closed
  };
  static constexpr size_t kHeaderSize = 8;
  // A record is a hundred bytes and a path: anything longer is not one of ours.
  static constexpr uint32_t kMaxPayload = 16 * 1024;

  // What Take found at the front of the bytes received so far.
  enum class Parse { kIncomplete, kFrame, kMalformed };

  static std::vector<uint8_t> Encode(uint32_t kind, const void* payload, size_t size);
  // Looks for one whole frame at the front of `buffer`. kFrame removes it from the buffer and
  // fills `kind` and `payload`; kIncomplete leaves everything as it is; kMalformed (an unknown
  // kind or a length over kMaxPayload, known from the header alone) too, and the sender
  // should be dropped.
  static Parse Take(std::vector<uint8_t>& buffer, uint32_t& kind, std::vector<uint8_t>& payload);
  // The text of a status byte, for the sender's messages.
  static const char* StatusText(uint8_t status);
};
