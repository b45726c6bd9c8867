/*
 * Runs a DICOM storage receiver bound to one IPv4 address. Start checks the limits, prepares the
 * instance store, listens on a socket of its own, builds the shared SCP configuration and starts
 * one accept thread. On each 200 ms tick that thread runs the watchdog and reaps finished
 * connections. Each accepted socket gets its own thread, which waits for the association request,
 * hands the socket to DCMTK under a process-wide lock and serves it with ZR_StoreScp. Report is
 * called on connection threads and feeds the counters and listener. Stop ends the accept thread,
 * kills every live connection and joins their threads.
 */
#include "net/ZR_StoreServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmnet/assoc.h"
#include "dcmtk/dcmnet/dul.h"
#include "dcmtk/dcmnet/scpcfg.h"

#include "net/ZR_InstanceStore.h"
#include "net/ZR_NetLog.h"
#include "net/ZR_StorageClasses.h"
#include "net/ZR_StoreScp.h"

namespace {
// DCMTK binds its own listening socket to every address; to listen on one address only we
// accept connections ourselves and hand each socket to DCMTK through its process-wide
// "external socket" setting, which it reads while taking the association request. The mutex
// keeps two receivers from handing over sockets at the same moment.
std::mutex g_handOver;

// The accept loop wakes at least this often without a connection, so stopping and the time limits
// are checked about every 200 ms.
constexpr int kTickMs = 200;
}  // namespace

struct ZR_StoreServer::Impl {
  struct Connection {
    std::shared_ptr<ZR_StoreScp::Watch> watch;
    std::thread thread;
    // Shared so that the thread's lambda keeps its own handle after the Connection is moved into
    // the list; Reap reads it to join only threads that are done.
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
  };

  Config config;
  Listener listener;
  std::unique_ptr<ZR_InstanceStore> store;
  ZR_StoreScp::Context context;
  DcmSharedSCPConfig scpConfig;
  int listenSocket = -1;
  uint16_t boundPort = 0;
  std::atomic<bool> stopping{false};
  std::atomic<bool> running{false};
  std::thread acceptThread;
  std::mutex connectionsMutex;
  std::list<Connection> connections;
  // Counts associations that got past the request stage; it is checked against maxAssociations in
  // Serve.
  std::atomic<int> active{0};
  std::atomic<int> stored{0};
  std::atomic<int> refused{0};
  // Serialises listener calls, which come from many connection threads.
  std::mutex eventMutex;

  void AcceptLoop();
  void Watchdog();
  void Reap(bool all);
  void Serve(std::shared_ptr<ZR_StoreScp::Watch> watch, int client);
  void Report(const ZR_InstanceStore::Outcome& outcome, const std::string& callingAe);
};

ZR_StoreServer::ZR_StoreServer(Config config) : m_pImpl(std::make_unique<Impl>()) {
  m_pImpl->config = std::move(config);
}

// Stop joins every thread that holds a pointer into Impl before Impl is freed.
ZR_StoreServer::~ZR_StoreServer() { Stop(); }

void ZR_StoreServer::SetListener(Listener listener) { m_pImpl->listener = std::move(listener); }
bool ZR_StoreServer::Running() const { return m_pImpl->running; }
uint16_t ZR_StoreServer::Port() const { return m_pImpl->boundPort; }
const ZR_StoreServer::Config& ZR_StoreServer::Settings() const { return m_pImpl->config; }
int ZR_StoreServer::StoredCount() const { return m_pImpl->stored; }
int ZR_StoreServer::RefusedCount() const { return m_pImpl->refused; }

bool ZR_StoreServer::Start(std::string& error) {
  Impl& d = *m_pImpl;
  // A second Start while running succeeds without applying a changed configuration.
  if (d.running) return true;
  const Config& c = d.config;
  if (c.maxAssociations < 1 || c.requestSeconds < 1 || c.idleSeconds < 1 || c.overallSeconds < 1) {
    error = "the receiver's limits must be positive";
    return false;
  }
  d.store = std::make_unique<ZR_InstanceStore>(c.storeRoot.empty() ? ZR_InstanceStore::DefaultRoot() : c.storeRoot);
  if (!d.store->Prepare(error)) return false;

  in_addr address{};
  if (::inet_pton(AF_INET, c.listenAddress.c_str(), &address) != 1) {
    error = "'" + c.listenAddress + "' is not an IPv4 address to listen on";
    return false;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr = address;
  where.sin_port = htons(c.port);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(fd, 16) != 0) {
    error = "cannot listen on " + c.listenAddress + ":" + std::to_string(c.port) + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  socklen_t length = sizeof where;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
  // With port 0 the kernel picks a port, and reading it back here lets Port report the real one.
  d.boundPort = ntohs(where.sin_port);
  d.listenSocket = fd;

  // addPresentationContext appends, so reusing the previous configuration would keep the contexts
  // of the previous start.
  d.scpConfig = DcmSharedSCPConfig();  // a fresh one for every start
  DcmSCPConfig& scp = *d.scpConfig.operator->();
  scp.setAETitle(c.aeTitle.c_str());
  scp.setMaxReceivePDULength(c.maxPduBytes);
  scp.setACSETimeout(static_cast<Uint32>(c.requestSeconds));
  scp.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
  // DCMTK's own idle timeout, which the watchdog backs up two seconds later.
  scp.setDIMSETimeout(static_cast<Uint32>(c.idleSeconds));
  scp.setHostLookupEnabled(OFFalse);
  // Needed for notifyRECEIVEProgress to be called, which feeds the size limit and the idle timer.
  scp.setProgressNotificationMode(OFTrue);
  OFList<OFString> verification;
  verification.push_back(UID_LittleEndianExplicitTransferSyntax);
  verification.push_back(UID_LittleEndianImplicitTransferSyntax);
  (void)scp.addPresentationContext(UID_VerificationSOPClass, verification);
  OFList<OFString> syntaxes;
  // Every storage class is offered with all thirteen syntaxes.
  for (const std::string& s : ZR_StorageClasses::All()) syntaxes.push_back(s.c_str());
  for (const std::string& klass : ZR_StorageClasses::SopClasses())
    (void)scp.addPresentationContext(klass.c_str(), syntaxes);

  d.context.store = d.store.get();
  d.context.allowedCallers = c.allowedCallers;
  d.context.maxInstanceBytes = c.maxInstanceBytes;
  // Captures Impl by reference; the destructor's Stop joins every thread that could call it first.
  d.context.report = [&d](const ZR_InstanceStore::Outcome& o, const std::string& ae) { d.Report(o, ae); };

  ZR_NetLog::Entry("Receiver: " + c.aeTitle + " listens on " + c.listenAddress + ":" + std::to_string(d.boundPort) +
                   ", store " + d.store->Root());
  if (c.allowedCallers.empty())
    ZR_NetLog::Entry("Receiver: warning: no calling AE titles are configured, every caller is accepted");
  d.stopping = false;
  d.stored = 0;
  d.refused = 0;
  // Set before the thread starts, so a Stop right after Start still joins it.
  d.running = true;
  d.acceptThread = std::thread([&d] { d.AcceptLoop(); });
  return true;
}

void ZR_StoreServer::Stop() {
  Impl& d = *m_pImpl;
  if (!d.running) return;
  // The accept thread is stopped first, so no connection joins the list while it is being killed
  // and reaped.
  d.stopping = true;
  if (d.acceptThread.joinable()) d.acceptThread.join();
  ::close(d.listenSocket);
  d.listenSocket = -1;
  {
    const std::lock_guard<std::mutex> lock(d.connectionsMutex);
    // A thread still waiting for its association request sees the shutdown as readable, finds
    // stopping set and returns.
    for (Impl::Connection& c : d.connections) c.watch->Kill("the receiver stops");
  }
  d.Reap(true);
  d.running = false;
  ZR_NetLog::Entry("Receiver: stopped after " + std::to_string(d.stored.load()) + " instances stored, " +
                   std::to_string(d.refused.load()) + " refused");
}

void ZR_StoreServer::Impl::Report(const ZR_InstanceStore::Outcome& outcome, const std::string& callingAe) {
  (outcome.status == ZR_InstanceStore::kSuccess ? stored : refused)++;
  if (outcome.status != ZR_InstanceStore::kSuccess) {
    char code[8];
    // Four hex digits and a terminator; status 0x0110, for example, is logged as 0110.
    std::snprintf(code, sizeof code, "%04X", outcome.status);
    ZR_NetLog::Entry("Receiver: refused an instance from " + callingAe + " (status " + code + "): " + outcome.message);
  }
  if (!listener) return;
  Event e;
  e.callingAe = callingAe;
  e.status = outcome.status;
  e.path = outcome.path;
  e.message = outcome.message;
  e.duplicate = outcome.duplicate;
  const std::lock_guard<std::mutex> lock(eventMutex);
  listener(e);
}

void ZR_StoreServer::Impl::AcceptLoop() {
  while (!stopping) {
    pollfd p{listenSocket, POLLIN, 0};
    const int ready = ::poll(&p, 1, kTickMs);
    // Runs on every tick, whether or not a connection arrived.
    Watchdog();
    Reap(false);
    if (ready <= 0 || !(p.revents & POLLIN)) continue;
    const int client = ::accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    auto watch = std::make_shared<ZR_StoreScp::Watch>();
    // The watchdog keeps a descriptor of its own: shutting the socket down through it works
    // whoever holds the other, and its number cannot be taken by a later connection.
    watch->socket = ::fcntl(client, F_DUPFD_CLOEXEC, 0);
    watch->startMs = ZR_StoreScp::Watch::NowMs();
    watch->Touch();
    Connection connection;
    connection.watch = watch;
    auto done = connection.done;
    // The lambda holds the watch and done flag by value; done is set only after Serve returns, so
    // Reap never joins a thread that is still serving.
    connection.thread = std::thread([this, watch, done, client] {
      Serve(watch, client);
      *done = true;
    });
    // Added after its thread has started; until then the watchdog does not see it.
    const std::lock_guard<std::mutex> lock(connectionsMutex);
    connections.push_back(std::move(connection));
  }
}

void ZR_StoreServer::Impl::Watchdog() {
  const int64_t now = ZR_StoreScp::Watch::NowMs();
  const std::lock_guard<std::mutex> lock(connectionsMutex);
  for (Connection& c : connections) {
    // The overall limit counts from accept and is checked first, so only one reason is given. The
    // idle limit has two seconds of grace: with idleSeconds 30, a connection is killed after more
    // than 32 s without a touch.
    if (now - c.watch->startMs > int64_t{config.overallSeconds} * 1000)
      c.watch->Kill("the association passed its time limit of " + std::to_string(config.overallSeconds) + " s");
    else if (now - c.watch->lastActivityMs > int64_t{config.idleSeconds} * 1000 + 2000)
      c.watch->Kill("the association was idle for more than " + std::to_string(config.idleSeconds) + " s");
  }
}

void ZR_StoreServer::Impl::Reap(bool all) {
  std::list<Connection> finished;
  {
    const std::lock_guard<std::mutex> lock(connectionsMutex);
    for (auto it = connections.begin(); it != connections.end();) {
      // With all set, every thread is joined, however long it still runs.
      if (all || *it->done) {
        finished.push_back(std::move(*it));
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Joined outside the lock, so waiting here does not block the watchdog or the accept loop, which
  // need connectionsMutex.
  for (Connection& c : finished) c.thread.join();
}

void ZR_StoreServer::Impl::Serve(std::shared_ptr<ZR_StoreScp::Watch> watch, int client) {
  const int fd = client;
  // Closes the watchdog's duplicate under the watch mutex and marks the watch finished, so a later
  // Kill finds nothing to shut down.
  const auto finish = [&watch] {
    const std::lock_guard<std::mutex> lock(watch->mutex);
    watch->finished = true;
    if (watch->socket >= 0) ::close(watch->socket);
    watch->socket = -1;
  };
  // Wait for the association request here, so that a silent peer holds no lock.
  pollfd p{fd, POLLIN, 0};
  // A timeout, error or stop closes both descriptors without touching DCMTK.
  if (::poll(&p, 1, config.requestSeconds * 1000) <= 0 || stopping) {
    finish();
    ::close(fd);
    return;
  }
  T_ASC_Network* network = nullptr;
  T_ASC_Association* association = nullptr;
  OFCondition cond;
  {
    // Held across both the set and the receive, so another receiver cannot swap the process-wide
    // socket in between.
    const std::lock_guard<std::mutex> lock(g_handOver);
    dcmExternalSocketHandle.set(fd);
    cond = ASC_initializeNetwork(NET_ACCEPTOR, 0, config.requestSeconds, &network);
    if (cond.good())
      cond = ASC_receiveAssociation(network, &association, config.maxPduBytes, nullptr, nullptr, OFFalse, DUL_NOBLOCK,
                                    config.requestSeconds);
    // Cleared so that later DCMTK network setup does not pick up this socket.
    dcmExternalSocketHandle.set(DCMNET_INVALID_SOCKET);
  }
  if (cond.bad() || association == nullptr) {
    // The association owns the socket once it exists; before that it is ours to close.
    if (association) {
      ASC_dropAssociation(association);
      ASC_destroyAssociation(&association);
    } else {
      ::close(fd);
    }
    finish();
    if (network) ASC_dropNetwork(&network);
    return;
  }
  // Incremented before the check and decremented on both paths below. With maxAssociations 2, a
  // third concurrent association sees 3 > 2 and gets a transient rejection.
  if (++active > config.maxAssociations) {
    ZR_NetLog::Entry("Receiver: refused an association: " + std::to_string(config.maxAssociations) +
                     " are running already");
    T_ASC_RejectParameters reject = {ASC_RESULT_REJECTEDTRANSIENT, ASC_SOURCE_SERVICEPROVIDER_PRESENTATION_RELATED,
                                     ASC_REASON_SP_PRES_LOCALLIMITEXCEEDED};
    (void)ASC_rejectAssociation(association, &reject);
    ASC_dropAssociation(association);
    ASC_destroyAssociation(&association);
    finish();
  } else {
    ZR_StoreScp scp(context, *watch);
    (void)scp.setSharedConfig(scpConfig);
    watch->Touch();
    (void)scp.run(association);  // negotiates, serves, drops the association
    finish();
  }
  --active;
  // Dropped only after the association is gone, on every path that created it.
  ASC_dropNetwork(&network);
}
