/*
 * Builds the whole reply once, header and fixed body together, and serves it from a QTcpServer
 * moved to an owned thread. Each connection keeps its own buffer of unread bytes and gets one
 * reply per complete request head.
 */
#include "MinimalHttpServer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace bench {

MinimalHttpServer::MinimalHttpServer(QByteArray body) {
  const QByteArray answer =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
      QByteArray::number(body.size()) + "\r\n\r\n" + body;
  auto* server = new QTcpServer;
  // Port 0 lets the system pick a free port, which is read before the move so port() needs no
  // access across threads.
  server->listen(QHostAddress::LocalHost, 0);
  port_ = server->serverPort();
  server->moveToThread(&thread_);
  // The server is deleted when the thread finishes, which the destructor's quit and wait bring
  // about.
  QObject::connect(&thread_, &QThread::finished, server, &QObject::deleteLater);
  QObject::connect(server, &QTcpServer::newConnection, server, [server, answer] {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
      auto pending = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pending, answer] {
        *pending += socket->readAll();
        // One read may hold several heads or only part of one; each full head is dropped and
        // answered, and any remainder waits for the next read. Request bodies are not parsed.
        for (qsizetype end; (end = pending->indexOf("\r\n\r\n")) >= 0;) {
          pending->remove(0, end + 4);
          socket->write(answer);
        }
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  thread_.start();
}

MinimalHttpServer::~MinimalHttpServer() {
  thread_.quit();
  thread_.wait();
}

}  // namespace bench
