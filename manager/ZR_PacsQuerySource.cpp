/*
 * Runs one network task at a time on its own thread. Begin stops any earlier task by cancelling it
 * and joining its thread, resets the shared state under the mutex, copies the local settings into
 * the job and starts RunQuery or RunRetrieve. The task writes matches and progress under m_mutex
 * and ends with Finish. Poll copies the state on every call, but the matches only when the changed
 * flag is set. Cancel only sets the atomic flag, which the task and the retrieval's progress
 * callback read.
 */
#include "manager/ZR_PacsQuerySource.h"

#include <exception>
#include <set>

#include "net/ZR_InstanceStore.h"
#include "net/ZR_NetLog.h"
#include "net/ZR_NetPeer.h"
#include "net/ZR_PacsClient.h"
#include "net/ZR_StoreServer.h"

namespace {
// Gives the text before the last '/', e.g. "a/b/c.dcm" gives "a/b". With no '/', rfind gives npos
// and the whole string comes back.
std::string Folder(const std::string& file) { return file.substr(0, file.rfind('/')); }

ZR_NetPeer PeerOf(const ZR_PacsSource::Node& node) { return {node.aeTitle, node.host, node.port}; }

std::string RootOf(const ZR_PacsSource::Local& local) {
  return local.storeRoot.empty() ? ZR_InstanceStore::DefaultRoot() : local.storeRoot;
}
}  // namespace

ZR_PacsQuerySource::~ZR_PacsQuerySource() { Stop(); }

void ZR_PacsQuerySource::Stop() {
  // Blocks until the running task returns. The flag is cleared afterwards so the next task does
  // not start out cancelled.
  m_bCancel = true;
  if (m_thread.joinable()) m_thread.join();
  m_bCancel = false;
}

void ZR_PacsQuerySource::SetLocal(const Local& local) { m_oLocal = local; }

std::string ZR_PacsQuerySource::StoreRoot() const { return RootOf(m_oLocal); }

// Study UID "1.2" with modality "CT" gives StudyInstanceUID and Modality keys. Without a study UID
// the modality goes under ModalitiesInStudy. Differing date bounds become "from-to", and an empty
// bound leaves that side of the range open.
std::vector<std::pair<std::string, std::string>> ZR_PacsQuerySource::Keys(const Query& q) {
  std::vector<std::pair<std::string, std::string>> keys;
  const bool series = !q.studyUid.empty();
  if (series) keys.emplace_back("StudyInstanceUID", q.studyUid);
  if (!q.patientName.empty()) keys.emplace_back("PatientName", q.patientName);
  if (!q.patientId.empty()) keys.emplace_back("PatientID", q.patientId);
  if (!q.dateFrom.empty() || !q.dateTo.empty())
    keys.emplace_back("StudyDate", q.dateFrom == q.dateTo ? q.dateFrom : q.dateFrom + "-" + q.dateTo);
  if (!q.modality.empty()) keys.emplace_back(series ? "Modality" : "ModalitiesInStudy", q.modality);
  if (!q.accession.empty()) keys.emplace_back("AccessionNumber", q.accession);
  return keys;
}

void ZR_PacsQuerySource::Begin(Task task, void (ZR_PacsQuerySource::*run)(const Job&), Job job) {
  Stop();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a new query empties the list and flags it as changed, so the window sees an empty list.
    // A retrieval leaves the last matches in place.
    if (task == Task::Query) {
      m_aMatches.clear();
      m_bChanged = true;
    }
    m_oState = State{};
    m_oState.task = task;
    m_oState.running = true;
  }
  ZR_NetLog::QuietToolkit();
  // Because the job holds its own copy, a SetLocal call while the task runs does not affect it.
  job.local = m_oLocal;
  try {
    // The thread captures this. The destructor's Stop joins it before any member is destroyed.
    m_thread = std::thread([this, run, job = std::move(job)] { (this->*run)(job); });
  } catch (const std::exception&) {
    // If no thread can be made, the task is marked finished with this error, so Poll does not
    // report it as running forever.
    Finish("no thread to run the network task on");
  }
}

void ZR_PacsQuerySource::StartQuery(const Node& node, const Query& query) {
  Begin(Task::Query, &ZR_PacsQuerySource::RunQuery, Job{node, query, {}, {}});
}

void ZR_PacsQuerySource::StartRetrieve(const Node& node, const std::string& studyUid, const std::string& seriesUid) {
  Query which;
  which.studyUid = studyUid;
  Begin(Task::Retrieve, &ZR_PacsQuerySource::RunRetrieve, Job{node, which, seriesUid, {}});
}

void ZR_PacsQuerySource::Finish(const std::string& error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_oState.running = false;
  m_oState.error = error;
  if (m_bCancel) m_oState.cancelled = true;
}

void ZR_PacsQuerySource::RunQuery(const Job& job) {
  const Node& node = job.node;
  const Query& query = job.query;
  std::string error;
  std::vector<ZR_PacsClient::Match> found;
  bool ok = false;
  try {
    ZR_PacsClient client(job.local.aeTitle, PeerOf(node));
    ok = client.Find(query.studyUid.empty() ? ZR_PacsClient::Level::Study : ZR_PacsClient::Level::Series,
                     Keys(query), found, error);
  } catch (const std::exception& e) {
    error = std::string("the query failed: ") + e.what();  // nothing may leave the task's thread
  }
  // A cancelled query drops what it found. Finish still runs and marks the task as cancelled.
  if (ok && !m_bCancel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ZR_PacsClient::Match& f : found) {
      Match m;
      m.studyUid = f.studyUid;
      // The series UID is only kept for a series-level query, that is one made within a study.
      m.seriesUid = query.studyUid.empty() ? std::string() : f.seriesUid;
      m.patientName = f.patientName;
      m.patientId = f.patientId;
      m.date = f.date;
      m.modality = f.modality;
      m.description = f.description;
      m.accession = f.accession;
      m.seriesNumber = f.seriesNumber;
      m.images = f.images;
      m_aMatches.push_back(m);
    }
    m_bChanged = true;
  }
  ZR_NetLog::Entry("Network: query of " + node.aeTitle + "@" + node.host + ":" + std::to_string(node.port) +
                   (ok ? ": " + std::to_string(found.size()) + " matches" : ": " + error));
  Finish(ok ? std::string() : error);
}

void ZR_PacsQuerySource::RunRetrieve(const Job& job) {
  const Node& node = job.node;
  const Local& local = job.local;
  const std::string& study = job.query.studyUid;
  const std::string& series = job.seriesUid;
  std::string error;
  bool ok = false;
  std::set<std::string> folders;
  ZR_PacsClient::Progress progress;
  // Runs on the task's thread. It copies each progress report into the polled state and returns
  // false once Cancel has been called.
  const ZR_PacsClient::ProgressFn report = [this](const ZR_PacsClient::Progress& p) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_oState.received = p.received;
    m_oState.duplicates = p.duplicates;
    m_oState.failed = p.failed;
    m_oState.remaining = p.remaining;
    return !m_bCancel.load();
  };
  try {
    // UIDs are checked before they are joined into folder paths below.
    if (!ZR_InstanceStore::ValidUid(study) || (!series.empty() && !ZR_InstanceStore::ValidUid(series))) {
      error = "not a study or series UID: '" + study + "' '" + series + "'";
    } else {
      ZR_PacsClient client(local.aeTitle, PeerOf(node));
      ZR_InstanceStore store(RootOf(local));
      // The empty branch leaves ok false, and the error is the one Prepare filled in.
      if (!store.Prepare(error)) {
      } else if (!node.move) {
        ok = client.Get(study, series, store, progress, report, error);
        // Get reports each stored file, and their distinct folders are what the window is handed.
        for (const std::string& f : progress.files) folders.insert(Folder(f));
      } else if (local.movePort == 0) {
        // The viewer's receiver, listening under our AE title, takes what the node sends.
        ok = client.Move(study, series, local.aeTitle, progress, report, error);
        // The folder is built from the layout root/study[/series], since this path has no file
        // list.
        folders.insert(store.Root() + "/" + study + (series.empty() ? "" : "/" + series));
      } else {
        // A temporary server on movePort that accepts calls only from the node's AE title. Its
        // listener can run on the server's threads, so the folder set is guarded while it is
        // filled.
        ZR_StoreServer::Config config;
        config.aeTitle = local.aeTitle;
        config.port = local.movePort;
        config.storeRoot = store.Root();
        config.allowedCallers = {node.aeTitle};
        ZR_StoreServer receiver(config);
        std::mutex folderMutex;
        receiver.SetListener([&](const ZR_StoreServer::Event& e) {
          std::lock_guard<std::mutex> lock(folderMutex);
          if (e.status == 0) folders.insert(Folder(e.path));
        });
        if (receiver.Start(error)) {
          ok = client.Move(study, series, local.aeTitle, progress, report, error);
          // The receiver is stopped before it goes out of scope, and only after the move has
          // returned.
          receiver.Stop();
        }
      }
    }
  } catch (const std::exception& e) {
    error = std::string("the retrieval failed: ") + e.what();
    ok = false;
  }
  // A retrieval that succeeded overall still reports a count of failed instances as its error,
  // e.g. "3 instances could not be retrieved".
  if (ok && progress.failed > 0 && error.empty())
    error = std::to_string(progress.failed) + " instances could not be retrieved";
  ZR_NetLog::Entry("Network: retrieval of " + study + (series.empty() ? "" : " / " + series) + " from " +
                   node.aeTitle + ": " + std::to_string(progress.received) + " received, " +
                   std::to_string(progress.duplicates) + " already stored" +
                   (progress.cancelled ? ", cancelled" : "") + (error.empty() ? "" : ": " + error));
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_oState.received = progress.received;
    m_oState.duplicates = progress.duplicates;
    m_oState.failed = progress.failed;
    m_oState.remaining = progress.remaining;
    m_oState.folders.assign(folders.begin(), folders.end());
    if (progress.cancelled) m_oState.cancelled = true;
  }
  // An error is passed on for a failure that was not cancelled, or when any instance failed. A
  // plain cancel finishes without an error.
  Finish((!ok && !progress.cancelled) || progress.failed > 0 ? error : std::string());
}

// The state is copied on every call. The matches are copied, and true is returned, only when they
// changed since the last poll.
bool ZR_PacsQuerySource::Poll(std::vector<Match>& matches, State& state) {
  std::lock_guard<std::mutex> lock(m_mutex);
  state = m_oState;
  if (!m_bChanged) return false;
  m_bChanged = false;
  matches = m_aMatches;
  return true;
}

void ZR_PacsQuerySource::Cancel() { m_bCancel = true; }
