/*
 * Runs the DICOM network services towards one peer: Echo, Find, Get and Move each build a fresh
 * Session, propose their presentation contexts, open an association through Connect, send one
 * request and then release or abort. Session extends DcmSCU so that C-GET instances are written to
 * a temporary file of the instance store and committed from there, and so that responses update
 * the caller's Progress. Each update calls the progress callback, whose false answer sends one
 * C-CANCEL. Get and Move judge their result from the status left in Progress after the request
 * ends.
 */
#include "net/ZR_PacsClient.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcdeftag.h"
#include "dcmtk/dcmdata/dcdict.h"
#include "dcmtk/dcmdata/dcuid.h"
#include "dcmtk/dcmnet/scu.h"

#include "net/ZR_InstanceStore.h"
#include "net/ZR_StorageClasses.h"

namespace {
OFList<OFString> List(const std::vector<std::string>& items) {
  OFList<OFString> list;
  for (const std::string& s : items) list.push_back(s.c_str());
  return list;
}

// Empty for a null data set or a missing element; a multi-valued element comes back with its
// values joined by backslashes.
std::string Value(DcmDataset* data, const DcmTagKey& tag) {
  OFString text;
  if (data && data->findAndGetOFStringArray(tag, text).good()) return text.c_str();
  return {};
}

// DcmSCU with the C-GET storage handled by our store and the retrieval's progress reported and
// cancellable. The instance travels bit for bit into a temporary file of the store, as in the
// receiver, and is committed from there.
class Session : public DcmSCU {
 public:
  // Only Get sets the store; Move leaves it null since its instances go to another AE.
  ZR_InstanceStore* store = nullptr;
  ZR_PacsClient::Progress* progress = nullptr;
  const ZR_PacsClient::ProgressFn* onProgress = nullptr;
  // Zero until the retrieval's context is found, which keeps Cancel from sending anything before
  // then.
  T_ASC_PresentationContextID retrievePresId = 0;
  bool cancelSent = false;

  void Cancel() {
    // At most one cancel is sent, and the progress records it for the caller.
    if (cancelSent || !retrievePresId) return;
    cancelSent = true;
    progress->cancelled = true;
    (void)sendCANCELRequest(retrievePresId);
  }

  bool Report() {
    // An empty callback is skipped; the result says whether the retrieval is still wanted.
    if (onProgress && *onProgress && !(*onProgress)(*progress)) Cancel();
    return !cancelSent;
  }

 protected:
  OFCondition handleSTORERequestFile(T_ASC_PresentationContextID* presId, const OFString& /*unchecked name*/,
                                     T_DIMSE_C_StoreRQ* request) override {
    // The file name DCMTK proposes is ignored in favour of the store's temporary path.
    const std::string temporary = store->TemporaryPath();
    const OFCondition received = DcmSCU::handleSTORERequestFile(presId, temporary.c_str(), request);
    if (received.bad()) {
      ::unlink(temporary.c_str());
      ++progress->failed;
      return received;
    }
    ZR_InstanceStore::Outcome outcome;
    // A class outside the accepted list is refused with 0x0122 without calling Commit, so the file
    // is removed here.
    if (!ZR_StorageClasses::Accepted(request->AffectedSOPClassUID)) {
      ::unlink(temporary.c_str());
      outcome.status = ZR_InstanceStore::kClassNotSupported;
    } else {
      outcome = store->Commit(temporary, request->AffectedSOPClassUID, request->AffectedSOPInstanceUID);
    }
    // Any refused instance counts as failed and is reported, and the handler returns an error
    // condition carrying the store's message.
    if (outcome.status != ZR_InstanceStore::kSuccess) {
      ++progress->failed;
      Report();
      return makeDcmnetCondition(DIMSEC_BADDATA, OF_error, outcome.message.c_str());
    }
    ++progress->received;
    if (outcome.duplicate) ++progress->duplicates;
    progress->files.push_back(outcome.path);
    Report();
    return EC_Normal;
  }

  OFCondition handleCGETResponse(const T_ASC_PresentationContextID presId, RetrieveResponse* response,
                                 OFBool& continueSession) override {
    const OFCondition c = DcmSCU::handleCGETResponse(presId, response, continueSession);
    if (response) {
      // For C-GET, received and failed are counted by the store handler above; the response
      // supplies only what remains and the status.
      progress->remaining = response->m_numberOfRemainingSubops;
      progress->status = response->m_status;
    }
    return c;
  }

  OFCondition handleMOVEResponse(const T_ASC_PresentationContextID presId, RetrieveResponse* response,
                                 OFBool& waitForNextResponse) override {
    const OFCondition c = DcmSCU::handleMOVEResponse(presId, response, waitForNextResponse);
    if (response) {
      // For C-MOVE nothing arrives here, so all counts come from the peer's response, warnings
      // counted as received.
      progress->received = response->m_numberOfCompletedSubops + response->m_numberOfWarningSubops;
      progress->failed = response->m_numberOfFailedSubops;
      progress->remaining = response->m_numberOfRemainingSubops;
      progress->status = response->m_status;
      // Only pending responses trigger the callback, and with it a possible cancel.
      if (response->m_status == STATUS_Pending) Report();
    }
    return c;
  }
};

std::string Describe(const ZR_NetPeer& peer, const std::string& what, const OFCondition& c) {
  return what + " " + peer.Text() + ": " + c.text();
}
}  // namespace

ZR_PacsClient::ZR_PacsClient(std::string ownAeTitle, ZR_NetPeer peer)
    : m_sOwnAe(std::move(ownAeTitle)), m_oPeer(std::move(peer)) {}

void ZR_PacsClient::SetTimeouts(int connectSeconds, int responseSeconds) {
  m_nConnectSeconds = connectSeconds;
  m_nResponseSeconds = responseSeconds;
}

// Masks are tried in order, so 0xA701 gives "A701 (refused: out of resources)" and 0xC001 gives
// "C001 (unable to process)"; 0xFE00 is checked exactly before any mask.
std::string ZR_PacsClient::StatusText(uint16_t status) {
  char code[8];
  std::snprintf(code, sizeof code, "%04X", status);
  const char* meaning = status == 0 ? "success"
                        : status == 0xFE00 ? "cancelled"
                        : (status & 0xF000) == 0xB000 ? "warning: some sub-operations failed"
                        : (status & 0xFF00) == 0xA700 ? "refused: out of resources"
                        : (status & 0xFF00) == 0xA800 ? "refused: move destination unknown"
                        : (status & 0xFF00) == 0xA900 ? "identifier does not match the SOP class"
                        : status == 0x0122 ? "SOP class not supported"
                        : (status & 0xF000) == 0xC000 ? "unable to process"
                                                        : "failure";
  return std::string(code) + " (" + meaning + ")";
}

namespace {
// Opens the association with the contexts given; false with the reason.
bool Connect(Session& scu, const std::string& ownAe, const ZR_NetPeer& peer, int connectSeconds, int responseSeconds,
             std::string& error) {
  scu.setAETitle(ownAe.c_str());
  scu.setPeerAETitle(peer.aeTitle.c_str());
  scu.setPeerHostName(peer.host.c_str());
  scu.setPeerPort(peer.port);
  scu.setMaxReceivePDULength(65536);
  scu.setACSETimeout(static_cast<Uint32>(connectSeconds));
  scu.setConnectionTimeout(connectSeconds);
  // Non-blocking mode makes the DIMSE timeout bound each wait for a response.
  scu.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
  scu.setDIMSETimeout(static_cast<Uint32>(responseSeconds));
  OFCondition c = scu.initNetwork();
  if (c.good()) c = scu.negotiateAssociation();
  if (c.bad()) {
    error = Describe(peer, "cannot open an association with", c);
    return false;
  }
  return true;
}

DcmDataset RetrieveKeys(const std::string& studyUid, const std::string& seriesUid) {
  DcmDataset keys;
  // An empty series UID retrieves the whole study.
  keys.putAndInsertOFStringArray(DCM_QueryRetrieveLevel, seriesUid.empty() ? "STUDY" : "SERIES");
  keys.putAndInsertOFStringArray(DCM_StudyInstanceUID, studyUid.c_str());
  if (!seriesUid.empty()) keys.putAndInsertOFStringArray(DCM_SeriesInstanceUID, seriesUid.c_str());
  return keys;
}
}  // namespace

bool ZR_PacsClient::Echo(std::string& error) {
  Session scu;
  scu.addPresentationContext(UID_VerificationSOPClass, List({UID_LittleEndianExplicitTransferSyntax,
                                                             UID_LittleEndianImplicitTransferSyntax}));
  if (!Connect(scu, m_sOwnAe, m_oPeer, m_nConnectSeconds, m_nResponseSeconds, error)) return false;
  // A context id of 0 lets DcmSCU pick the accepted verification context.
  const OFCondition c = scu.sendECHORequest(0);
  if (c.bad()) error = Describe(m_oPeer, "no echo from", c);
  scu.releaseAssociation();
  return c.good();
}

bool ZR_PacsClient::Find(Level level, const std::vector<std::pair<std::string, std::string>>& keys,
                         std::vector<Match>& matches, std::string& error) {
  DcmDataset query;
  const bool study = level == Level::Study;
  query.putAndInsertOFStringArray(DCM_QueryRetrieveLevel, study ? "STUDY" : "SERIES");
  // Empty elements ask the peer to return these attributes in each match.
  for (const DcmTagKey& tag : {DCM_StudyInstanceUID, DCM_PatientName, DCM_PatientID, DCM_StudyDate,
                               DCM_StudyDescription, DCM_AccessionNumber})
    query.insertEmptyElement(tag);
  if (study) {
    query.insertEmptyElement(DCM_ModalitiesInStudy);
    query.insertEmptyElement(DCM_NumberOfStudyRelatedInstances);
  } else {
    for (const DcmTagKey& tag : {DCM_SeriesInstanceUID, DCM_Modality, DCM_SeriesDescription, DCM_SeriesNumber,
                                 DCM_SeriesDate, DCM_NumberOfSeriesRelatedInstances})
      query.insertEmptyElement(tag);
  }
  // Keys are DICOM keywords such as PatientName; a key naming an attribute already requested
  // replaces its empty value.
  for (const auto& [keyword, value] : keys) {
    DcmTag tag;
    if (DcmTag::findTagFromName(keyword.c_str(), tag).bad()) {
      error = "'" + keyword + "' is not a DICOM keyword (for example PatientName, StudyDate, Modality)";
      return false;
    }
    if (query.putAndInsertOFStringArray(tag, value.c_str()).bad()) {
      error = "'" + value + "' is not a value for " + keyword;
      return false;
    }
  }
  // Checked after the user's keys, since the study UID can only come from them.
  if (!study && Value(&query, DCM_StudyInstanceUID).empty()) {
    error = "a series query needs the study (--study UID)";
    return false;
  }

  Session scu;
  scu.addPresentationContext(UID_FINDStudyRootQueryRetrieveInformationModel,
                             List({UID_LittleEndianExplicitTransferSyntax, UID_LittleEndianImplicitTransferSyntax}));
  if (!Connect(scu, m_sOwnAe, m_oPeer, m_nConnectSeconds, m_nResponseSeconds, error)) return false;
  const T_ASC_PresentationContextID presId =
      scu.findAnyPresentationContextID(UID_FINDStudyRootQueryRetrieveInformationModel, "");
  if (!presId) {
    error = m_oPeer.Text() + " does not offer study root queries";
    scu.releaseAssociation();
    return false;
  }
  OFList<QRResponse*> responses;
  const OFCondition c = scu.sendFINDRequest(presId, &query, &responses);
  bool ok = c.good();
  if (!ok) error = Describe(m_oPeer, "the query failed at", c);
  matches.clear();
  // The first response whose status is neither pending nor success sets the error; every response
  // is still deleted.
  for (QRResponse* r : responses) {
    if (ok && r->m_status != STATUS_Pending && r->m_status != STATUS_FIND_Pending_WarningUnsupportedOptionalKeys &&
        r->m_status != STATUS_Success) {
      ok = false;
      error = m_oPeer.Text() + " answered the query with status " + StatusText(r->m_status);
    }
    // Only pending responses carry matches; the final success response has none.
    if (r->m_dataset && (r->m_status == STATUS_Pending || r->m_status == STATUS_FIND_Pending_WarningUnsupportedOptionalKeys)) {
      DcmDataset* d = r->m_dataset;
      Match m;
      m.studyUid = Value(d, DCM_StudyInstanceUID);
      m.seriesUid = Value(d, DCM_SeriesInstanceUID);
      m.patientName = Value(d, DCM_PatientName);
      m.patientId = Value(d, DCM_PatientID);
      m.accession = Value(d, DCM_AccessionNumber);
      m.seriesNumber = Value(d, DCM_SeriesNumber);
      m.date = study ? Value(d, DCM_StudyDate) : Value(d, DCM_SeriesDate);
      // A series without its own date falls back to the study's date.
      if (m.date.empty()) m.date = Value(d, DCM_StudyDate);
      m.modality = study ? Value(d, DCM_ModalitiesInStudy) : Value(d, DCM_Modality);
      m.description = study ? Value(d, DCM_StudyDescription) : Value(d, DCM_SeriesDescription);
      const std::string count =
          study ? Value(d, DCM_NumberOfStudyRelatedInstances) : Value(d, DCM_NumberOfSeriesRelatedInstances);
      // A count that is not numeric gives 0 through atoi.
      if (!count.empty()) m.images = std::atoi(count.c_str());
      matches.push_back(std::move(m));
    }
    delete r;
  }
  scu.releaseAssociation();
  return ok;
}

bool ZR_PacsClient::Get(const std::string& studyUid, const std::string& seriesUid, ZR_InstanceStore& store,
                        Progress& progress, const ProgressFn& onProgress, std::string& error) {
  Session scu;
  scu.store = &store;
  scu.progress = &progress;
  scu.onProgress = &onProgress;
  // Bit-preserving storage writes the received stream to the file as it came, so Commit parses
  // exactly what the peer sent.
  scu.setStorageMode(DCMSCU_STORAGE_BIT_PRESERVING);
  scu.setStorageDir(store.Root().c_str());
  scu.addPresentationContext(UID_GETStudyRootQueryRetrieveInformationModel,
                             List({UID_LittleEndianExplicitTransferSyntax, UID_LittleEndianImplicitTransferSyntax}));
  // Each class with the uncompressed syntaxes in one context and every compressed one in a
  // context of its own, so that the peer can send a compressed file as it keeps it.
  for (const std::string& klass : ZR_StorageClasses::SopClasses()) {
    scu.addPresentationContext(klass.c_str(), List(ZR_StorageClasses::Uncompressed()), ASC_SC_ROLE_SCP);
    for (const std::string& syntax : ZR_StorageClasses::Compressed())
      scu.addPresentationContext(klass.c_str(), List({syntax}), ASC_SC_ROLE_SCP);
  }
  if (!Connect(scu, m_sOwnAe, m_oPeer, m_nConnectSeconds, m_nResponseSeconds, error)) return false;
  scu.retrievePresId = scu.findAnyPresentationContextID(UID_GETStudyRootQueryRetrieveInformationModel, "");
  if (!scu.retrievePresId) {
    error = m_oPeer.Text() + " does not offer C-GET (study root)";
    scu.releaseAssociation();
    return false;
  }
  DcmDataset keys = RetrieveKeys(studyUid, seriesUid);
  OFList<RetrieveResponse*> responses;
  const OFCondition c = scu.sendCGETRequest(scu.retrievePresId, &keys, &responses);
  // The final status was already copied into Progress by handleCGETResponse, so the responses
  // themselves are not needed.
  for (RetrieveResponse* r : responses) delete r;
  bool ok = c.good();
  if (!ok) error = Describe(m_oPeer, "the retrieval failed at", c);
  else if (progress.cancelled) ok = true;
  else if (progress.status != STATUS_Success) {
    ok = false;
    error = m_oPeer.Text() + " ended the retrieval with status " + StatusText(progress.status);
  }
  // A failed request aborts the association rather than releasing it.
  if (c.good()) scu.releaseAssociation();
  else scu.abortAssociation();
  return ok;
}

bool ZR_PacsClient::Move(const std::string& studyUid, const std::string& seriesUid, const std::string& destinationAe,
                         Progress& progress, const ProgressFn& onProgress, std::string& error) {
  Session scu;
  scu.progress = &progress;
  scu.onProgress = &onProgress;
  scu.addPresentationContext(UID_MOVEStudyRootQueryRetrieveInformationModel,
                             List({UID_LittleEndianExplicitTransferSyntax, UID_LittleEndianImplicitTransferSyntax}));
  if (!Connect(scu, m_sOwnAe, m_oPeer, m_nConnectSeconds, m_nResponseSeconds, error)) return false;
  scu.retrievePresId = scu.findAnyPresentationContextID(UID_MOVEStudyRootQueryRetrieveInformationModel, "");
  if (!scu.retrievePresId) {
    error = m_oPeer.Text() + " does not offer C-MOVE (study root)";
    scu.releaseAssociation();
    return false;
  }
  DcmDataset keys = RetrieveKeys(studyUid, seriesUid);
  OFList<RetrieveResponse*> responses;
  // The peer sends the instances to destinationAe over its own association; this client only
  // watches the counts.
  const OFCondition c = scu.sendMOVERequest(scu.retrievePresId, destinationAe.c_str(), &keys, &responses);
  for (RetrieveResponse* r : responses) delete r;
  bool ok = c.good();
  if (!ok) error = Describe(m_oPeer, "the move failed at", c);
  else if (progress.cancelled) ok = true;
  else if (progress.status != STATUS_Success) {
    ok = false;
    error = m_oPeer.Text() + " ended the move with status " + StatusText(progress.status);
  }
  if (c.good()) scu.releaseAssociation();
  else scu.abortAssociation();
  return ok;
}
