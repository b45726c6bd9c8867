#pragma once
// Bounds on what reading one file may allocate or nest, so that a damaged or hostile file
// cannot exhaust memory or the stack. The defaults are far above any real image; the fuzzing
// target lowers them to keep each run quick.

#include <cstddef>

class ZR_DcmLimits {
 public:
  // Largest decoded pixel buffer (all frames), and largest inflated deflate data set.
  static size_t MaxPixelBytes();
  static size_t MaxInflatedBytes();
  static void SetMaxPixelBytes(size_t bytes);
  static void SetMaxInflatedBytes(size_t bytes);
  // Seconds a compressed image may take to decode (more for large ones) before it is refused
  // as damaged: the codecs cannot be interrupted and some spin on damaged streams.
  static double DecodeSeconds();
  static void SetDecodeSeconds(double seconds);
  // Deepest nesting of sequences.
  static constexpr int kMaxDepth = 32;
};
