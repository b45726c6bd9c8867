/*
 * Parses the retrieve subcommand's arguments, then fetches a study or one series from a peer in
 * one of two ways. Without --move it prepares an instance store in the given folder and pulls
 * instances through the client's Get call. With --move it starts a store receiver on that port
 * that accepts only the peer's AE title, asks the peer to move the instances to the own AE title,
 * and stops the receiver when Move returns. Both ways collect the folders of the stored files into
 * a set. It prints those folders, then the counts from the shared progress record.
 */
#include "app/ZR_CliRetrieve.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "app/ZR_CliApp.h"
#include "app/ZR_CliReceive.h"
#include "net/ZR_InstanceStore.h"
#include "net/ZR_NetLog.h"
#include "net/ZR_PacsClient.h"
#include "net/ZR_StoreServer.h"

namespace {
void Usage() {
  std::fprintf(stderr,
               "usage: lumetra-cli retrieve --peer AET@HOST:PORT [--aet OWN] --study UID [--series UID] --store DIR\n"
               "                            [--move PORT]\n");
}

// Cuts a path at its last slash, so "a/b/c.dcm" gives "a/b"; with no slash, rfind gives npos and
// substr keeps the whole text.
std::string Folder(const std::string& file) { return file.substr(0, file.rfind('/')); }
}  // namespace

int ZR_CliRetrieve::Run(const std::vector<std::string>& args) {
  ZR_NetPeer peer;
  std::string own = "LUMETRA", study, series, storeDir, error;
  bool havePeer = false;
  long movePort = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--peer" && hasValue) {
      if (!ZR_NetPeer::Parse(args[++i], peer, error)) {
        std::fprintf(stderr, "lumetra-cli retrieve: %s\n", error.c_str());
        return ZR_CliApp::kUsageError;
      }
      havePeer = true;
    } else if (a == "--aet" && hasValue && ZR_NetPeer::ValidAeTitle(args[i + 1])) {
      own = args[++i];
    } else if (a == "--study" && hasValue) {
      study = args[++i];
    } else if (a == "--series" && hasValue) {
      series = args[++i];
    } else if (a == "--store" && hasValue) {
      storeDir = args[++i];
    } else if (a == "--move" && hasValue) {
      char* end = nullptr;
      movePort = std::strtol(args[++i].c_str(), &end, 10);
      // strtol leaves end on the first character it could not parse, so "104x" is refused, as are
      // ports outside 1..65535; without --move, movePort stays -1 and picks the Get path.
      if (*end || movePort < 1 || movePort > 65535) {
        Usage();
        return ZR_CliApp::kUsageError;
      }
    } else {
      Usage();
      return ZR_CliApp::kUsageError;
    }
  }
  // The series UID is checked only when one is given; an empty series is passed on as it is.
  if (!havePeer || storeDir.empty() || !ZR_InstanceStore::ValidUid(study) ||
      (!series.empty() && !ZR_InstanceStore::ValidUid(series))) {
    // The UID message prints only when the peer and the store are present, so a missing option
    // gets just the usage text.
    if (havePeer && !storeDir.empty()) std::fprintf(stderr, "lumetra-cli retrieve: --study and --series take UIDs\n");
    Usage();
    return ZR_CliApp::kUsageError;
  }
  ZR_NetLog::QuietToolkit();
  ZR_PacsClient client(own, peer);
  ZR_PacsClient::Progress progress;
  std::set<std::string> folders;
  bool ok = false;
  if (movePort < 0) {
    ZR_InstanceStore store(storeDir);
    if (!store.Prepare(error)) {
      std::fprintf(stderr, "lumetra-cli retrieve: %s\n", error.c_str());
      return ZR_CliReceive::kNetworkFailed;
    }
    ok = client.Get(study, series, store, progress, {}, error);
    // The set keeps one line per folder, in sorted order, however many files a folder received.
    for (const std::string& f : progress.files) folders.insert(Folder(f));
  } else {
    // The peer sends to our AE title, which it must know with this host and port.
    ZR_StoreServer::Config config;
    config.aeTitle = own;
    config.port = static_cast<uint16_t>(movePort);
    config.storeRoot = storeDir;
    // Only the peer's AE title may call in, so the receiver takes no associations from other
    // callers.
    config.allowedCallers = {peer.aeTitle};
    ZR_StoreServer receiver(config);
    // Runs for each received instance: status 0 records its folder, and any other status is
    // printed as four hex digits with the message.
    receiver.SetListener([&folders](const ZR_StoreServer::Event& e) {
      if (e.status == 0) folders.insert(Folder(e.path));
      else std::fprintf(stderr, "lumetra-cli retrieve: refused %04X: %s\n", e.status, e.message.c_str());
    });
    if (!receiver.Start(error)) {
      std::fprintf(stderr, "lumetra-cli retrieve: %s\n", error.c_str());
      return ZR_CliReceive::kNetworkFailed;
    }
    ok = client.Move(study, series, own, progress, {}, error);
    // The receiver is stopped once Move returns, whether it succeeded or not, and before the
    // result is reported.
    receiver.Stop();
  }
  if (!ok) {
    std::fprintf(stderr, "lumetra-cli retrieve: %s\n", error.c_str());
    return ZR_CliReceive::kNetworkFailed;
  }
  for (const std::string& f : folders) std::printf("%s\n", f.c_str());
  std::printf("retrieved %d instances (%d already in the store), %d failed\n", progress.received, progress.duplicates,
              progress.failed);
  // One or more failed instances make the exit status a network failure, even when the transfer
  // call itself succeeded.
  return progress.failed ? ZR_CliReceive::kNetworkFailed : 0;
}
