#pragma once
// The least an HTTP server on Qt's event loop can do for a keep-alive GET: a QTcpServer
// on its own thread that answers every request head on a connection with the same
// fixed body. The reference that the service's answers are set against.
#include <QByteArray>
#include <QThread>

#include <cstdint>

namespace bench {

class MinimalHttpServer {
 public:
  explicit MinimalHttpServer(QByteArray body);
  ~MinimalHttpServer();
  MinimalHttpServer(const MinimalHttpServer&) = delete;
  MinimalHttpServer& operator=(const MinimalHttpServer&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  QThread thread_;
  std::uint16_t port_ = 0;
};

}  // namespace bench
