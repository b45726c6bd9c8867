#pragma once
// What we exchange images as: the image classes the viewer opens (CT, MR, secondary capture)
// and the transfer syntaxes its reader decodes.

#include <string>
#include <vector>

class ZR_StorageClasses {
 public:
  static const std::vector<std::string>& SopClasses();
  static bool Accepted(const std::string& sopClass);
  // Uncompressed syntaxes, most preferred first.
  static const std::vector<std::string>& Uncompressed();
  // Compressed syntaxes the reader decodes (each proposed in a context of its own, so that a
  // compressed file travels as it is).
  static const std::vector<std::string>& Compressed();
  // All of them, uncompressed first.
  static std::vector<std::string> All();
};
