/*
 * Parses the "AET@HOST:PORT" form into an AE title, host and port, checking each part, and writes
 * a peer back in the same form.
 */
#include "net/ZR_NetPeer.h"

#include <cstdlib>

bool ZR_NetPeer::ValidAeTitle(const std::string& title) {
  // A title of only spaces is refused as well as an empty or overlong one.
  if (title.empty() || title.size() > 16 || title.find_first_not_of(' ') == std::string::npos) return false;
  for (const char c : title) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || c == '\\') return false;
  }
  return true;
}

bool ZR_NetPeer::Parse(const std::string& text, ZR_NetPeer& peer, std::string& error) {
  const size_t at = text.find('@');
  // The last colon splits off the port, so "A@::1:104" gives host "::1" and port 104.
  const size_t colon = text.rfind(':');
  if (at == std::string::npos || colon == std::string::npos || colon < at) {
    error = "'" + text + "' is not AET@HOST:PORT";
    return false;
  }
  ZR_NetPeer p;
  p.aeTitle = text.substr(0, at);
  p.host = text.substr(at + 1, colon - at - 1);
  const std::string port = text.substr(colon + 1);
  if (!ValidAeTitle(p.aeTitle)) {
    error = "'" + p.aeTitle + "' is not an AE title (1 to 16 characters, no backslash)";
    return false;
  }
  if (p.host.empty()) {
    error = "'" + text + "' names no host";
    return false;
  }
  char* end = nullptr;
  const long number = port.empty() ? 0 : std::strtol(port.c_str(), &end, 10);
  // The end pointer must reach the string's end, so "104x" is refused along with 0 and anything
  // above 65535.
  if (port.empty() || *end != '\0' || number < 1 || number > 65535) {
    error = "'" + port + "' is not a port number (1 to 65535)";
    return false;
  }
  p.port = static_cast<uint16_t>(number);
  // The caller's peer changes only on success.
  peer = p;
  return true;
}

std::string ZR_NetPeer::Text() const { return aeTitle + "@" + host + ":" + std::to_string(port); }
