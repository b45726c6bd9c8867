#pragma once
// Where a running viewer takes studies from other processes: a local socket in a folder of
// this user, open to this user only. Every frame received goes to the handler, whose status
// byte is the answer; a connection from another user, or one that sends something that is
// no frame of ours, is logged and dropped.

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

class ZR_HandoverServer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<uint8_t(uint32_t kind, const std::vector<uint8_t>& payload)>;

  explicit ZR_HandoverServer(Handler handler, QObject* parent = nullptr);
  ~ZR_HandoverServer() override;

  // The user at the other end of a connection (its socket descriptor); -1 when it cannot be
  // told. Replaced by tests to pose as another user.
  std::function<long(intptr_t descriptor)> peerUid = &ZR_HandoverServer::PeerUid;
  static long PeerUid(intptr_t descriptor);

  // Listens at `path`, making its folder when missing. A socket file left by a viewer that
  // ended without removing it is replaced; false (with the reason) when a viewer listens
  // there already or the folder is not this user's alone.
  bool Listen(const std::string& path, std::string& error);
  bool IsListening() const;
  const std::string& Path() const { return m_sPath; }

 private:
  void Accept();
  void Receive(QLocalSocket* socket);

  Handler m_fHandler;
  std::unique_ptr<QLocalServer> m_pServer;
  std::string m_sPath;
  std::map<QLocalSocket*, std::vector<uint8_t>> m_aPending;  // bytes of unfinished frames
};
