#pragma once
// A DICOM application entity on the network: its AE title, host and port, as written
// "AET@HOST:PORT" on the command line and kept in the settings' list of PACS nodes.

#include <cstdint>
#include <string>

struct ZR_NetPeer {
  std::string aeTitle;
  std::string host;
  uint16_t port = 0;

  // "AET@HOST:PORT"; false with `error` saying what is wrong.
  [[nodiscard]] static bool Parse(const std::string& text, ZR_NetPeer& peer, std::string& error);
  // An AE title as DICOM allows it: 1..16 characters, no backslash nor control characters,
  // not only spaces.
  static bool ValidAeTitle(const std::string& title);
  std::string Text() const;
};
