#include "gui/ZR_HandoverServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <sys/socket.h>
#include <unistd.h>

#include "core/ZR_HandoverClient.h"
#include "core/ZR_HandoverFrame.h"
#include "core/ZR_Log.h"

ZR_HandoverServer::ZR_HandoverServer(Handler handler, QObject* parent)
    : QObject(parent), m_fHandler(std::move(handler)), m_pServer(std::make_unique<QLocalServer>()) {
  m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_pServer.get(), &QLocalServer::newConnection, this, &ZR_HandoverServer::Accept);
}

ZR_HandoverServer::~ZR_HandoverServer() {
  // Connections still open must not call the handler of a window being destroyed.
  for (auto& [socket, bytes] : m_aPending) {
    socket->disconnect(this);
    socket->abort();
  }
  m_pServer->close();
}

long ZR_HandoverServer::PeerUid(intptr_t descriptor) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
  return static_cast<long>(credentials.uid);
}

bool ZR_HandoverServer::Listen(const std::string& path, std::string& error) {
  if (!ZR_HandoverClient::PrepareSocketFolder(path, error)) return false;
  const QString name = QString::fromStdString(path);
  // Asked before listening: with user-only access the socket is made aside and renamed into
  // place, which would silently take the place of a viewer listening there.
  ZR_HandoverClient probe;
  std::string ignored;
  if (probe.Connect(path, ignored)) {
    error = path + ": another viewer is listening";
    return false;
  }
  // A socket file nobody answers on is left over from a viewer that ended abruptly.
  QLocalServer::removeServer(name);
  if (!m_pServer->listen(name)) {
    error = m_pServer->errorString().toStdString();
    return false;
  }
  m_sPath = path;
  return true;
}

bool ZR_HandoverServer::IsListening() const { return m_pServer->isListening(); }

void ZR_HandoverServer::Accept() {
  while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
    const long uid = peerUid(static_cast<intptr_t>(socket->socketDescriptor()));
    if (uid != static_cast<long>(getuid())) {
      ZR_Log::Entry("Handover: a connection of another user is refused; uid ", uid);
      socket->abort();
      socket->deleteLater();
      continue;
    }
    m_aPending.emplace(socket, std::vector<uint8_t>{});
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Receive(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      m_aPending.erase(socket);
      socket->deleteLater();
    });
    // Bytes that came with the connection announce no readyRead of their own.
    if (socket->bytesAvailable() > 0) Receive(socket);
  }
}

void ZR_HandoverServer::Receive(QLocalSocket* socket) {
  auto found = m_aPending.find(socket);
  if (found == m_aPending.end()) return;
  const QByteArray bytes = socket->readAll();
  found->second.insert(found->second.end(), bytes.begin(), bytes.end());
  for (;;) {
    // The handler may run a nested event loop: the connection's state is looked up again.
    found = m_aPending.find(socket);
    if (found == m_aPending.end()) return;
    uint32_t kind = 0;
    std::vector<uint8_t> payload;
    const ZR_HandoverFrame::Parse parse = ZR_HandoverFrame::Take(found->second, kind, payload);
    if (parse == ZR_HandoverFrame::Parse::kIncomplete) return;
    if (parse == ZR_HandoverFrame::Parse::kMalformed) {
      ZR_Log::Entry("Handover: a message that is no frame of ours is refused; the connection is closed");
      const char status = static_cast<char>(ZR_HandoverFrame::kMalformed);
      socket->write(&status, 1);
      socket->flush();
      m_aPending.erase(socket);
      socket->disconnect(this);
      socket->disconnectFromServer();
      socket->deleteLater();
      return;
    }
    const char status = static_cast<char>(m_fHandler(kind, payload));
    if (m_aPending.count(socket) == 0) return;
    socket->write(&status, 1);
    socket->flush();
  }
}
