/*
 * Builds damaged copies of files as small recipes, applies them to source bytes, and turns them
 * into one-line text and back. Random derives every choice from a generator seeded by the file
 * name, run seed and run index, so the same three inputs always give the same recipe. Apply first
 * cuts the source to `length` and then writes the edits that still fall inside it. Text and Parse
 * share one line format, so a printed report line can be read back and applied to the same source
 * to give the same bytes.
 */
#include "tests/dicom/ZR_Mutation.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace {
// splitmix64: small, fast and the same everywhere, so that a seed names the same files.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Returns 0 when n is 0, so a caller never takes a remainder by zero.
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
};

// Folds each byte into h with an xor and then a multiply, so different file names start different
// sequences for the same seed and index.
uint64_t Hash(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}
}  // namespace

ZR_Mutation ZR_Mutation::Random(const std::string& file, size_t size, uint64_t seed, uint64_t index) {
  ::Random r{Hash(file) ^ (seed * 0x100000001B3ull) ^ (index * 0x9E3779B97F4A7C15ull)};
  ZR_Mutation m;
  m.file = file;
  // An empty source gets no cut and no edits, so Apply returns it empty.
  if (size == 0) return m;
  const size_t kind = r.Below(3);
  // Kind 0 always flips bytes, and kinds 1 and 2 flip too one time in four. Below(4) is drawn only
  // when kind is not 0, and the order of draws fixes which recipe a seed names, so reordering
  // these calls changes every reported recipe.
  if (kind == 0 || r.Below(4) == 0) {
    // Flipped bytes: a few, anywhere, most of them in the larger later part (the pixel data).
    const size_t count = 1 + r.Below(8);
    for (size_t i = 0; i < count; ++i) {
      // Half the time the offset is taken from the back half: for size 100 it is 50 + Below(50),
      // so 50 to 99.
      const size_t at = r.Below(2) ? size / 2 + r.Below(size - size / 2) : r.Below(size);
      // The value is either a full random byte (Next truncated) or a single set bit, 1 << 0 to 1
      // << 7.
      m.edits.push_back({at, static_cast<uint8_t>(r.Below(2) ? r.Next() : 1u << r.Below(8))});
    }
  }
  // Below(size) ranges from 0 to size - 1, so a cut always removes at least one byte.
  if (kind == 1) m.length = r.Below(size);
  if (kind == 2) {
    // A length field set huge: two bytes (a marker segment's) or four (an element's, an item's).
    const size_t at = r.Below(size);
    const size_t width = r.Below(2) ? 2 : 4;
    // at + i can pass the end of a file near its last byte; Apply drops such edits.
    for (size_t i = 0; i < width; ++i)
      m.edits.push_back({at + i, static_cast<uint8_t>(i == 0 && r.Below(2) ? 0x7F : 0xFF)});
  }
  return m;
}

std::vector<uint8_t> ZR_Mutation::Apply(const std::vector<uint8_t>& source) const {
  std::vector<uint8_t> out(source.begin(),
                           source.begin() + static_cast<std::ptrdiff_t>(std::min(length, source.size())));
  for (const Edit& e : edits)
    if (e.offset < out.size()) out[e.offset] = e.value;
  return out;
}

std::string ZR_Mutation::Text() const {
  std::ostringstream s;
  s << file << " cut=";
  // SIZE_MAX is written as "all", the one spelling Parse maps back to no cut.
  if (length == SIZE_MAX)
    s << "all";
  else
    s << length;
  for (const Edit& e : edits) {
    // Two hex digits plus the terminating null.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", e.value);
    s << ' ' << e.offset << ':' << hex;
  }
  return s.str();
}

ZR_Mutation ZR_Mutation::Parse(const std::string& line) {
  std::istringstream s(line);
  ZR_Mutation m;
  std::string cut;
  // Throws invalid_argument when the file name or the second token is missing, or when that token
  // does not start with "cut=".
  if (!(s >> m.file >> cut) || cut.rfind("cut=", 0) != 0) throw std::invalid_argument("not a mutation: " + line);
  // Any other cut text must be a number; std::stoull throws on anything else.
  if (cut != "cut=all") m.length = std::stoull(cut.substr(4));
  for (std::string edit; s >> edit;) {
    const size_t colon = edit.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("not an edit: " + edit);
    m.edits.push_back(
        {std::stoull(edit.substr(0, colon)), static_cast<uint8_t>(std::stoul(edit.substr(colon + 1), nullptr, 16))});
  }
  return m;
}
