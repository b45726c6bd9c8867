#pragma once
// One association of the receiver: answers C-ECHO and C-STORE with DCMTK's service class
// provider, receiving each instance straight to a temporary file (the data set as it came,
// never decoded) and handing it to the store. Anything but echo and store ends the association.
//
// A full disk is answered "out of resources" and ends the association; data that cannot be
// read or names invalid UIDs is answered "cannot understand", the association goes on.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmnet/scpthrd.h"

#include "net/ZR_InstanceStore.h"

class ZR_StoreScp : public DcmThreadSCP {
 public:
  // How the server watches one connection: the socket, the last sign of life and whether the
  // association is over. The server's watchdog shuts the socket down when a limit is passed,
  // which ends whatever DCMTK is waiting for there.
  struct Watch {
    std::mutex mutex;
    int socket = -1;
    bool finished = false;  // set once the socket is closed; the watchdog leaves it alone then
    int64_t startMs = 0;
    std::atomic<int64_t> lastActivityMs{0};
    std::atomic<uint64_t> instanceBytes{0};
    std::string killedFor;  // why the watchdog ended it, "" when it did not

    static int64_t NowMs();
    void Touch() { lastActivityMs = NowMs(); }
    // Shuts the socket down for `reason` unless the association is already over.
    void Kill(const std::string& reason);
  };

  // What all associations of one receiver share.
  struct Context {
    ZR_InstanceStore* store = nullptr;
    std::vector<std::string> allowedCallers;  // empty: any
    uint64_t maxInstanceBytes = 0;
    // Called for every instance received or refused (from the association's thread).
    std::function<void(const ZR_InstanceStore::Outcome&, const std::string& callingAe)> report;
  };

  ZR_StoreScp(const Context& context, Watch& watch);

 protected:
  OFCondition handleIncomingCommand(T_DIMSE_Message* message, const DcmPresentationContextInfo& info) override;
  OFBool checkCallingAETitleAccepted(const OFString& callingAe) override;
  void notifyRECEIVEProgress(unsigned long byteCount) override;

 private:
  OFCondition Store(T_DIMSE_C_StoreRQ& request, T_ASC_PresentationContextID presId);

  const Context& m_rContext;
  Watch& m_rWatch;
};
