/*
 * Reads and writes the network settings as "key = value" lines, checking each value with the same
 * static validators that Check uses. ReadText fills a scratch object seeded with the current
 * single values and copies it back at the end. Lists in the file therefore replace the current
 * lists, while single keys the file lacks keep their values. Text writes every key in a form
 * ReadText accepts, and Read and Write wrap the two around ZR_TextFile.
 */
#include "settings/ZR_NetworkSettings.h"

#include <arpa/inet.h>

#include <charconv>

#include "core/ZR_TextFile.h"

namespace {
// Strips spaces and tabs at both ends and a carriage return at the end, so a file with CRLF line
// endings parses like one with LF endings.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole text must be a decimal number from 1 to 65535: "104" passes, while "", "+104", "104x"
// and "0" fail. port is written only on success.
bool Port(std::string_view text, uint16_t& port) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

// A host is 1 to 253 bytes of printable ASCII without space, '@' or '/'; the name is only checked
// for those bytes and is never looked up.
bool ValidHost(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (const char c : host) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == '@' || c == '/') return false;
  }
  return true;
}
}  // namespace

// Spaces are allowed inside a title because 0x20 passes the byte check, but a title of spaces only
// is refused; non-ASCII bytes fail.
bool ZR_NetworkSettings::ValidAeTitle(std::string_view title) {
  if (title.empty() || title.size() > 16 || title.find_first_not_of(' ') == std::string_view::npos) return false;
  for (const char c : title) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || c == '\\') return false;
  }
  return true;
}

bool ZR_NetworkSettings::ParseNode(std::string_view text, PacsNode& node) {
  bool move = false;
  constexpr std::string_view kMove = " move";
  // The suffix must follow at least one character and is matched exactly, with one leading space
  // and in lowercase. The rest is trimmed, so "A@h:104  move" still parses.
  if (text.size() > kMove.size() && text.substr(text.size() - kMove.size()) == kMove) {
    move = true;
    text = Trim(text.substr(0, text.size() - kMove.size()));
  }
  // The first '@' ends the AE title and the last ':' starts the port, so the colon must come after
  // the '@'. "A@h:104" gives title "A", host "h" and port 104.
  const size_t at = text.find('@');
  const size_t colon = text.rfind(':');
  if (at == std::string_view::npos || colon == std::string_view::npos || colon < at) return false;
  PacsNode n;
  n.aeTitle = std::string(text.substr(0, at));
  n.host = std::string(text.substr(at + 1, colon - at - 1));
  if (!ValidAeTitle(n.aeTitle) || !ValidHost(n.host) || !Port(text.substr(colon + 1), n.port)) return false;
  n.move = move;
  // node is assigned only when every part is valid, so a failed parse leaves it as it was.
  node = n;
  return true;
}

std::string ZR_NetworkSettings::NodeText(const PacsNode& node) {
  return node.aeTitle + "@" + node.host + ":" + std::to_string(node.port);
}

void ZR_NetworkSettings::ReadText(std::string_view text) {
  m_aProblems.clear();
  ZR_NetworkSettings read;  // lists start empty; single values keep this object's
  read.receiverEnabled = receiverEnabled;
  read.aeTitle = aeTitle;
  read.port = port;
  read.listenAddress = listenAddress;
  // Counts every physical line, including blanks and comments, so a problem names the line as an
  // editor numbers it.
  int number = 0;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    const std::string_view key = Trim(line.substr(0, equals == std::string_view::npos ? 0 : equals));
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
    // A line without '=' is reported as skipped, and so is an unknown key, through the last
    // branch.
    bool ok = equals != std::string_view::npos;
    if (!ok) {
    } else if (key == "receiver_enabled") {
      ok = value == "0" || value == "1";
      if (ok) read.receiverEnabled = value == "1";
    } else if (key == "ae_title") {
      ok = ValidAeTitle(value);
      if (ok) read.aeTitle = std::string(value);
    } else if (key == "port") {
      // Port writes read.port only for a valid value, so a bad port line leaves the earlier port.
      ok = Port(value, read.port);
    } else if (key == "listen_address") {
      ok = ValidListenAddress(value);
      if (ok) read.listenAddress = std::string(value);
    } else if (key == "allowed_caller") {
      ok = ValidAeTitle(value);
      // Repeated keys append, so the list keeps file order and any duplicates.
      if (ok) read.allowedCallers.emplace_back(value);
    } else if (key == "pacs_node") {
      PacsNode node;
      ok = ParseNode(value, node);
      if (ok) read.nodes.push_back(node);
    } else {
      ok = false;
    }
    if (!ok) m_aProblems.push_back("line " + std::to_string(number) + " skipped: '" + std::string(line.substr(0, 120)) + "'");
  }
  receiverEnabled = read.receiverEnabled;
  aeTitle = read.aeTitle;
  port = read.port;
  listenAddress = read.listenAddress;
  allowedCallers = read.allowedCallers;
  nodes = read.nodes;
}

bool ZR_NetworkSettings::ValidListenAddress(std::string_view address) {
  in_addr parsed{};
  // inet_pton needs a NUL-terminated string, hence the copy. It returns 1 only for dotted-decimal
  // IPv4, so "localhost" and IPv6 addresses fail.
  return ::inet_pton(AF_INET, std::string(address).c_str(), &parsed) == 1;
}

std::vector<std::string> ZR_NetworkSettings::Check() const {
  std::vector<std::string> problems;
  const std::string rule = " must be 1 to 16 characters, not only spaces, without backslash or control characters";
  if (!ValidAeTitle(aeTitle)) problems.push_back("Own AE title '" + aeTitle + "'" + rule + ".");
  // Only 0 needs a check, as a uint16_t cannot exceed 65535.
  if (port == 0) problems.push_back("The port must be 1 to 65535.");
  if (!ValidListenAddress(listenAddress))
    problems.push_back("Listen address '" + listenAddress + "' is not an IPv4 address (127.0.0.1 for this machine only).");
  for (const std::string& a : allowedCallers)
    if (!ValidAeTitle(a)) problems.push_back("Allowed caller '" + a + "'" + rule + ".");
  for (const PacsNode& n : nodes) {
    if (!ValidAeTitle(n.aeTitle)) problems.push_back("PACS node AE title '" + n.aeTitle + "'" + rule + ".");
    if (!ValidHost(n.host)) problems.push_back("PACS node host '" + n.host + "' is not a host name or address.");
    if (n.port == 0) problems.push_back("PACS node " + n.aeTitle + ": the port must be 1 to 65535.");
  }
  return problems;
}

// When the file cannot be read, neither the values nor the problems of the last read change.
bool ZR_NetworkSettings::Read(const std::string& path) {
  std::string text;
  if (!ZR_TextFile::Read(path, text)) return false;
  ReadText(text);
  return true;
}

std::string ZR_NetworkSettings::Text() const {
  std::string t = "# Lumetra network settings: the receiver and the PACS nodes (AET@HOST:PORT)\n";
  t += "receiver_enabled = " + std::string(receiverEnabled ? "1" : "0") + "\n";
  t += "ae_title = " + aeTitle + "\n";
  t += "port = " + std::to_string(port) + "\n";
  t += "listen_address = " + listenAddress + "\n";
  for (const std::string& a : allowedCallers) t += "allowed_caller = " + a + "\n";
  // NodeText leaves out the move flag, so the suffix is appended here in the exact form ParseNode
  // strips.
  for (const PacsNode& n : nodes) t += "pacs_node = " + NodeText(n) + (n.move ? " move" : "") + "\n";
  return t;
}

bool ZR_NetworkSettings::Write(const std::string& path) const { return ZR_TextFile::WriteReplacing(path, Text()); }
