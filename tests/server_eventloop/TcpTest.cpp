// TCP under the epoll dispatcher, on loopback inside the private namespace: a server that
// echoes every line, many clients at once each getting its own lines back, and one large
// transfer, which the socket writes in pieces as the kernel takes them (its write
// notifier enabled and disabled again and again) while new connections arrive.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <vector>

#include "EventPump.h"

namespace server {
namespace {

// Echoes what each connection sends until it closes.
class EchoServer {
 public:
  EchoServer() {
    server_.setListenBacklogSize(1024);  // every client at once, none turned away
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* peer = server_.nextPendingConnection()) {
        QObject::connect(peer, &QTcpSocket::readyRead, [peer] { peer->write(peer->readAll()); });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }

 private:
  QTcpServer server_;
};

// A client that sends `payload` and keeps what comes back.
struct EchoClient {
  EchoClient(quint16 port, QByteArray payload) : sent(std::move(payload)) {
    QObject::connect(&socket, &QTcpSocket::connected, [this] { socket.write(sent); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
  }
  bool echoed() const { return received.size() >= sent.size(); }

  QTcpSocket socket;
  QByteArray sent;
  QByteArray received;
};

TEST(EpollTcp, ManyClientsAtOnceEachGetTheirOwnLinesBack) {
  EchoServer server;
  std::vector<std::unique_ptr<EchoClient>> clients;
  for (int i = 0; i < 200; ++i) {
    clients.push_back(std::make_unique<EchoClient>(
        server.port(), QByteArray("line of client ") + QByteArray::number(i) + '\n'));
  }
  ASSERT_TRUE(pump_until([&] {
    return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->echoed(); });
  }));
  for (const auto& client : clients) EXPECT_EQ(client->received, client->sent);
}

TEST(EpollTcp, ALargeTransferComesBackWholeWhileOthersConnect) {
  EchoServer server;
  QByteArray large(8 * 1024 * 1024, '\0');
  for (qsizetype i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
  EchoClient big(server.port(), large);
  std::vector<std::unique_ptr<EchoClient>> small;
  ASSERT_TRUE(pump_until([&] {
    if (small.size() < 20) small.push_back(std::make_unique<EchoClient>(server.port(), "hi\n"));
    return big.echoed() &&
           std::all_of(small.begin(), small.end(), [](const auto& c) { return c->echoed(); });
  }));
  EXPECT_EQ(big.received, large);
  for (const auto& client : small) EXPECT_EQ(client->received, client->sent);
}

}  // namespace
}  // namespace server
