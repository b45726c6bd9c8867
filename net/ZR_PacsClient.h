#pragma once
// Query/retrieve against a PACS node with DCMTK's service class user: C-ECHO, C-FIND at study
// and series level (study root), and retrieval by C-GET into a ZR_InstanceStore or by C-MOVE
// to a receiver (ours, running while the move lasts). Every call opens and closes its own
// association; failures return false with a message naming the peer and the status.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/ZR_NetPeer.h"

class ZR_InstanceStore;

class ZR_PacsClient {
 public:
  enum class Level { Study, Series };

  // One C-FIND match. `images` is -1 when the peer did not say.
  struct Match {
    std::string studyUid, seriesUid;
    std::string patientName, patientId;
    std::string date, modality, description, accession, seriesNumber;
    int images = -1;
  };

  // How far a retrieval got. `received` counts what this side stored (C-GET) or the peer
  // reports done (C-MOVE); `remaining` is the peer's count, -1 while unknown.
  struct Progress {
    int received = 0;
    int duplicates = 0;
    int failed = 0;
    int remaining = -1;
    uint16_t status = 0;  // the peer's final status
    bool cancelled = false;
    std::vector<std::string> files;  // C-GET: the files stored
  };
  // Called after each instance (or C-MOVE response); returning false cancels the retrieval.
  using ProgressFn = std::function<bool(const Progress&)>;

  ZR_PacsClient(std::string ownAeTitle, ZR_NetPeer peer);

  void SetTimeouts(int connectSeconds, int responseSeconds);

  [[nodiscard]] bool Echo(std::string& error);
  // `keys`: DICOM keywords and values (wildcards * and ? as the peer supports them) that are
  // added to, or replace, the level's own return keys.
  [[nodiscard]] bool Find(Level level, const std::vector<std::pair<std::string, std::string>>& keys,
                          std::vector<Match>& matches, std::string& error);
  // A whole study, or one series of it when `seriesUid` is given.
  [[nodiscard]] bool Get(const std::string& studyUid, const std::string& seriesUid, ZR_InstanceStore& store,
                         Progress& progress, const ProgressFn& onProgress, std::string& error);
  [[nodiscard]] bool Move(const std::string& studyUid, const std::string& seriesUid, const std::string& destinationAe,
                          Progress& progress, const ProgressFn& onProgress, std::string& error);

  static std::string StatusText(uint16_t status);

 private:
  std::string m_sOwnAe;
  ZR_NetPeer m_oPeer;
  int m_nConnectSeconds = 10;
  int m_nResponseSeconds = 60;
};
