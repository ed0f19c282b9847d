#pragma once
// The answer to one request: JSON, text or nothing, with the headers every answer of
// the API carries (no MIME sniffing, no referrer, no caching). Shared, so that a
// controller's coroutine can hold it while it awaits a unit, and answer later; when the
// client has gone by then, the answer is dropped. Once written, the socket's guard learns
// it, so that the connection may rest, or close when its request asked for that.
#include <QByteArray>
#include <QHttpServerResponder>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "server/store/Result.h"

namespace server {

// Every answer's headers, the guard's raw answers included.
const std::vector<std::pair<QByteArray, QByteArray>>& security_headers();

class Reply {
 public:
  // `answered` learns each status sent (for the metrics).
  Reply(QHttpServerResponder&& responder, QTcpSocket* socket, std::function<void(int)> answered);

  void json(int status, const QJsonValue& body);
  // A compact JSON text made beforehand.
  void json_text(int status, const QByteArray& text);
  // {"error": message}, with the status of its kind (ApiError.h): every error answer.
  void fail(const Error& error);
  // 405 with the methods the path takes.
  void not_allowed(const QByteArray& allow);
  void text(int status, const QByteArray& body, const QByteArray& type);
  void no_content();
  // A header for the answer still to be sent; it takes the place of the common header of
  // that name, if any.
  void set_header(const QByteArray& name, const QByteArray& value);
  // The connection ends once this answer is sent ("Connection: close", HTTP/1.0).
  void close_after() { close_ = true; }

 private:
  void send(int status, const QByteArray& body, const QByteArray& type,
            std::initializer_list<std::pair<QByteArray, QByteArray>> extra = {});

  QHttpServerResponder responder_;
  QPointer<QTcpSocket> socket_;
  std::function<void(int)> answered_;
  std::vector<std::pair<QByteArray, QByteArray>> headers_;  // set_header's
  bool sent_ = false;
  bool close_ = false;
};

using ReplyPtr = std::shared_ptr<Reply>;

}  // namespace server
