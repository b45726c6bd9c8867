#pragma once
// The network settings: the receiver (on or off, own AE title, port, the address it listens on,
// the calling AE titles it accepts) and the PACS nodes to query. Kept in a file of their own
// beside the settings file ("lmx_network.stg"), one "key = value" a line, because they hold
// lists; a line that is not understood is skipped and named in Problems(), the rest is read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PacsNode {
  std::string aeTitle;
  std::string host;
  uint16_t port = 104;
  bool move = false;  // retrieved by C-MOVE to our receiver instead of C-GET
  bool operator==(const PacsNode&) const = default;
};

class ZR_NetworkSettings {
 public:
  static constexpr const char* kFileName = "lmx_network.stg";

  bool receiverEnabled = false;
  std::string aeTitle = "LUMETRA";
  uint16_t port = 11112;
  std::string listenAddress = "127.0.0.1";
  std::vector<std::string> allowedCallers;  // empty: any caller
  std::vector<PacsNode> nodes;

  // 1..16 characters, no backslash nor control characters, not only spaces.
  static bool ValidAeTitle(std::string_view title);
  // "AET@HOST:PORT" as the command line writes a node, in the file optionally followed by
  // " move" (retrieval by C-MOVE); false when it is not one.
  static bool ParseNode(std::string_view text, PacsNode& node);
  static std::string NodeText(const PacsNode& node);
  // What is wrong with the values, one clear sentence each (the settings page shows them and
  // saves nothing while there are any); empty when they are fine.
  std::vector<std::string> Check() const;
  static bool ValidListenAddress(std::string_view address);

  // Reads `path`; false when it cannot be opened (the values stay as they were).
  [[nodiscard]] bool Read(const std::string& path);
  void ReadText(std::string_view text);
  // Replaces the file; false when it cannot be written (the previous file stays).
  [[nodiscard]] bool Write(const std::string& path) const;
  std::string Text() const;
  // The lines the last read skipped, each with why.
  const std::vector<std::string>& Problems() const { return m_aProblems; }

  bool operator==(const ZR_NetworkSettings& other) const {
    return receiverEnabled == other.receiverEnabled && aeTitle == other.aeTitle && port == other.port &&
           listenAddress == other.listenAddress && allowedCallers == other.allowedCallers && nodes == other.nodes;
  }

 private:
  std::vector<std::string> m_aProblems;
};
