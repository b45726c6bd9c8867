/*
 * Serves one accepted association for the receiver. It filters callers by AE title, passes receive
 * progress to the shared Watch so the server's watchdog sees activity and oversized instances, and
 * turns each C-STORE into a temporary file that is either committed to the instance store or
 * deleted. Each command and progress notice touches the watch first, which keeps the idle timer
 * fresh. Every stored or refused instance goes to the context's report callback before the
 * response is sent.
 */
#include "net/ZR_StoreScp.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "net/ZR_StorageClasses.h"

int64_t ZR_StoreScp::Watch::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Runs under the mutex so it cannot race with the server closing this descriptor. Only the first
// reason is kept. Shutdown, unlike close, makes DCMTK's blocked read fail while the descriptor
// number stays taken.
void ZR_StoreScp::Watch::Kill(const std::string& reason) {
  const std::lock_guard<std::mutex> lock(mutex);
  if (finished || socket < 0 || !killedFor.empty()) return;
  killedFor = reason;
  ::shutdown(socket, SHUT_RDWR);
}

ZR_StoreScp::ZR_StoreScp(const Context& context, Watch& watch) : m_rContext(context), m_rWatch(watch) {}

OFBool ZR_StoreScp::checkCallingAETitleAccepted(const OFString& callingAe) {
  if (m_rContext.allowedCallers.empty()) return OFTrue;
  // AE titles compare without their padding spaces.
  std::string title = callingAe.c_str();
  // An all-blank title becomes empty. The first search returns npos, so everything is erased, and
  // in the second search npos + 1 wraps to 0.
  title.erase(0, title.find_first_not_of(' '));
  title.erase(title.find_last_not_of(' ') + 1);
  const auto& allowed = m_rContext.allowedCallers;
  return std::find(allowed.begin(), allowed.end(), title) != allowed.end() ? OFTrue : OFFalse;
}

void ZR_StoreScp::notifyRECEIVEProgress(unsigned long byteCount) {
  m_rWatch.Touch();
  m_rWatch.instanceBytes = byteCount;
  // byteCount is the size received so far for the current instance, and a limit of 0 means none.
  // Killing shuts the socket down, so the pending receiveSTORERequest fails and Store reports the
  // kill reason.
  if (m_rContext.maxInstanceBytes && byteCount > m_rContext.maxInstanceBytes)
    m_rWatch.Kill("an instance passed the size limit of " + std::to_string(m_rContext.maxInstanceBytes) + " bytes");
}

OFCondition ZR_StoreScp::handleIncomingCommand(T_DIMSE_Message* message, const DcmPresentationContextInfo& info) {
  m_rWatch.Touch();
  if (message->CommandField == DIMSE_C_STORE_RQ) return Store(message->msg.CStoreRQ, info.presentationContextID);
  // C-ECHO is answered by the base class; any other command ends the association there.
  return DcmThreadSCP::handleIncomingCommand(message, info);
}

OFCondition ZR_StoreScp::Store(T_DIMSE_C_StoreRQ& request, T_ASC_PresentationContextID presId) {
  ZR_InstanceStore& store = *m_rContext.store;
  const std::string temporary = store.TemporaryPath();
  // Reset so that the size of the previous instance does not carry over into this one.
  m_rWatch.instanceBytes = 0;
  const OFCondition received = receiveSTORERequest(request, presId, OFString(temporary.c_str()));
  ZR_InstanceStore::Outcome outcome;
  if (received.bad()) {
    ::unlink(temporary.c_str());
    // A write that failed (a full disk): DCMTK read the rest of the data set, so the sender can
    // still be told why before the association ends.
    if (received.code() == DIMSEC_OUTOFRESOURCES && received.module() == OFM_dcmnet) {
      outcome.status = ZR_InstanceStore::kOutOfResources;
      outcome.message = std::string("the instance cannot be written: ") + received.text();
      if (m_rContext.report) m_rContext.report(outcome, getPeerAETitle().c_str());
      (void)sendSTOREResponse(presId, request, outcome.status);
      return received;
    }
    // Any other failure, such as a broken connection or a watchdog kill, gets no response, because
    // the connection cannot carry one. It is still reported, with the kill reason when there is
    // one.
    outcome.status = ZR_InstanceStore::kCannotUnderstand;
    outcome.message = m_rWatch.killedFor.empty() ? std::string("the transfer broke off: ") + received.text()
                                                 : "the transfer was ended: " + m_rWatch.killedFor;
    if (m_rContext.report) m_rContext.report(outcome, getPeerAETitle().c_str());
    return received;
  }
  // The class is checked only after the data set is on disk. A refused class is deleted and
  // answered as unsupported, and the association goes on.
  if (!ZR_StorageClasses::Accepted(request.AffectedSOPClassUID)) {
    ::unlink(temporary.c_str());
    outcome.status = ZR_InstanceStore::kClassNotSupported;
    outcome.message = std::string("the SOP class ") + request.AffectedSOPClassUID + " is not stored here";
  } else {
    outcome = store.Commit(temporary, request.AffectedSOPClassUID, request.AffectedSOPInstanceUID);
  }
  if (m_rContext.report) m_rContext.report(outcome, getPeerAETitle().c_str());
  const OFCondition sent = sendSTOREResponse(presId, request, outcome.status);
  // Out of resources: every further instance would fail the same way.
  if (sent.good() && outcome.status == ZR_InstanceStore::kOutOfResources) return DIMSE_OUTOFRESOURCES;
  return sent;
}
