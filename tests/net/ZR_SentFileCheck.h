#pragma once
// Compares a file that went over the network with the file that was sent: the identifiers as
// DCMTK reads them, and the pixels as our reader decodes them (so a compressed file and its
// uncompressed original compare equal). Also lists what a store folder holds.

#include <filesystem>
#include <string>
#include <vector>

class ZR_SentFileCheck {
 public:
  struct Identity {
    std::string sopClass, sopInstance, study, series, transferSyntax;
  };
  static Identity Read(const std::filesystem::path& file);
  // "" when the UIDs and the decoded pixels are the same, else what differs.
  static std::string Differences(const std::filesystem::path& sent, const std::filesystem::path& received);
  // Every regular file under `root`, sorted (the incoming folder included).
  static std::vector<std::filesystem::path> Files(const std::filesystem::path& root);
  // Where the store files an instance.
  static std::filesystem::path StorePath(const std::filesystem::path& root, const Identity& id);
};
