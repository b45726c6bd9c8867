#pragma once
// A damaged copy of a real file, kept as a recipe (the source file, where it is cut, which
// bytes change) so that a test can rebuild it from the data folder instead of storing it. The
// damage is what a mutation run does: flipped bytes, cut ends and length fields set huge.

#include <cstdint>
#include <string>
#include <vector>

class ZR_Mutation {
 public:
  struct Edit {
    size_t offset = 0;
    uint8_t value = 0;
  };
  std::string file;          // relative to the data folder
  size_t length = SIZE_MAX;  // bytes kept from the start
  std::vector<Edit> edits;   // applied after the cut, outside it ignored

  // The `index`th mutation of a file of `size` bytes for a run seeded with `seed`.
  static ZR_Mutation Random(const std::string& file, size_t size, uint64_t seed, uint64_t index);
  std::vector<uint8_t> Apply(const std::vector<uint8_t>& source) const;
  // One line: "FILE cut=N OFFSET:HEX ..." (cut=all when nothing is cut); Parse reads it back.
  std::string Text() const;
  static ZR_Mutation Parse(const std::string& line);
};
