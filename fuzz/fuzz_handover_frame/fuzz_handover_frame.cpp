// Fuzzed bytes as what arrives on the viewer's hand-over socket, fed in pieces as a socket
// delivers them. Besides the sanitizers' checks it aborts when a frame comes out that is not
// one of ours, when bytes are lost or invented on the way, or when a malformed stream is not
// recognised from its header alone.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ZR_HandoverFrame.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the size of the pieces the rest arrives in.
  const size_t piece = 1 + data[0] % 64;
  const uint8_t* stream = data + 1;
  const size_t length = size - 1;
  std::vector<uint8_t> buffer;
  size_t consumed = 0;  // bytes of the stream taken out as whole frames
  for (size_t at = 0; at < length; at += piece) {
    buffer.insert(buffer.end(), stream + at, stream + std::min(length, at + piece));
    for (;;) {
      uint32_t kind = 0;
      std::vector<uint8_t> payload;
      const size_t before = buffer.size();
      const ZR_HandoverFrame::Parse parse = ZR_HandoverFrame::Take(buffer, kind, payload);
      if (parse == ZR_HandoverFrame::Parse::kIncomplete) {
        Check(buffer.size() == before);
        break;
      }
      if (parse == ZR_HandoverFrame::Parse::kMalformed) {
        Check(before >= ZR_HandoverFrame::kHeaderSize && buffer.size() == before);
        return 0;
      }
      Check(kind == ZR_HandoverFrame::kRecord || kind == ZR_HandoverFrame::kLoad || kind == ZR_HandoverFrame::kBrowse);
      Check(payload.size() <= ZR_HandoverFrame::kMaxPayload);
      Check(before == buffer.size() + ZR_HandoverFrame::kHeaderSize + payload.size());
      Check(payload.empty() ||
            std::memcmp(payload.data(), stream + consumed + ZR_HandoverFrame::kHeaderSize, payload.size()) == 0);
      consumed += ZR_HandoverFrame::kHeaderSize + payload.size();
    }
  }
  Check(consumed + buffer.size() == length);
  return 0;
}
