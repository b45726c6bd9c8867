/*
 * Runs the receive command: a headless DICOM store receiver configured from the command line that
 * runs until SIGINT or SIGTERM. The options fill a ZR_StoreServer::Config, and the port and the AE
 * title are required. The stop signals are blocked before the server starts so that only sigwait
 * receives them. A listener prints one line per stored or refused object. After Stop, the stored
 * and refused totals are printed.
 */
#include "app/ZR_CliReceive.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "app/ZR_CliApp.h"
#include "net/ZR_NetLog.h"
#include "net/ZR_NetPeer.h"
#include "net/ZR_StoreServer.h"

namespace {
void Usage() {
  std::fprintf(stderr,
               "usage: lumetra-cli receive --port N --aet NAME [--store DIR] [--listen ADDRESS] [--allow AET,...]\n"
               "                           [--max-associations N] [--idle SECONDS]\n");
}

// The whole text must be a base-10 number within low..high. Empty text or trailing characters
// fail, and strtol's clamping on overflow falls outside every range used here.
bool Number(const std::string& text, long low, long high, long& out) {
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && out >= low && out <= high;
}
}  // namespace

int ZR_CliReceive::Run(const std::vector<std::string>& args) {
  ZR_StoreServer::Config config;
  bool havePort = false, haveAe = false;
  // Every option takes a value; the increment at the end of the loop skips it. An option whose
  // value is missing or out of range prints the usage.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    long n = 0;
    if (a == "--port" && hasValue && Number(args[i + 1], 0, 65535, n)) {
      config.port = static_cast<uint16_t>(n);
      havePort = true;
    } else if (a == "--aet" && hasValue && ZR_NetPeer::ValidAeTitle(args[i + 1])) {
      config.aeTitle = args[i + 1];
      haveAe = true;
    } else if (a == "--store" && hasValue) {
      config.storeRoot = args[i + 1];
    } else if (a == "--listen" && hasValue) {
      config.listenAddress = args[i + 1];
    } else if (a == "--allow" && hasValue) {
      const std::string& list = args[i + 1];
      // Splits on commas, with the last piece running to the end. "A,B" yields A then B, and the
      // loop ends when start passes the size. An empty piece, as in "A,,B" or a trailing comma, is
      // refused if ValidAeTitle refuses it.
      for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string title = list.substr(start, comma - start);
        if (!ZR_NetPeer::ValidAeTitle(title)) {
          std::fprintf(stderr, "lumetra-cli receive: '%s' is not an AE title\n", title.c_str());
          return ZR_CliApp::kUsageError;
        }
        config.allowedCallers.push_back(title);
        start = comma + 1;
      }
    } else if (a == "--max-associations" && hasValue && Number(args[i + 1], 1, 64, n)) {
      config.maxAssociations = static_cast<int>(n);
    } else if (a == "--idle" && hasValue && Number(args[i + 1], 1, 86400, n)) {
      config.idleSeconds = static_cast<int>(n);
    } else {
      Usage();
      return ZR_CliApp::kUsageError;
    }
    ++i;
  }
  if (!havePort || !haveAe) {
    Usage();
    return ZR_CliApp::kUsageError;
  }

  // The signals are taken by this thread alone (sigwait below); the receiver's threads inherit
  // the mask. A file larger than the process may write fails the write instead of ending us.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // SIGXFSZ is ignored, so an oversized write fails with an error instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  ZR_NetLog::QuietToolkit();

  ZR_StoreServer server(config);
  // The listener prints one line per event; the flush makes each line appear at once when stdout
  // is a pipe or a file.
  server.SetListener([](const ZR_StoreServer::Event& e) {
    if (e.status == 0) {
      // A status of 0 is success; duplicates are reported as kept once.
      std::printf("%s %s (from %s)\n", e.duplicate ? "kept once" : "stored", e.path.c_str(), e.callingAe.c_str());
    } else {
      std::printf("refused %04X from %s: %s\n", e.status, e.callingAe.c_str(), e.message.c_str());
    }
    std::fflush(stdout);
  });
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "lumetra-cli receive: %s\n", error.c_str());
    return kNetworkFailed;
  }
  // The port printed is the one the server reports after Start.
  std::printf("receiving as %s on %s:%u into %s\n", config.aeTitle.c_str(), config.listenAddress.c_str(),
              server.Port(), config.storeRoot.empty() ? "the default store" : config.storeRoot.c_str());
  if (config.allowedCallers.empty()) std::printf("warning: every calling AE title is accepted\n");
  std::fflush(stdout);
  int signal = 0;
  // Blocks until SIGINT or SIGTERM arrives. Since both are blocked in every thread, only this call
  // receives them.
  sigwait(&stopSignals, &signal);
  server.Stop();
  std::printf("stopped: %d stored, %d refused\n", server.StoredCount(), server.RefusedCount());
  return 0;
}
