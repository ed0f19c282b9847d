#include "server/api/http/Reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "server/api/http/ApiError.h"
#include "server/api/http/BodyGuard.h"

namespace server {

namespace {

// Room for the status line's followers: every header of a usual answer fits.
constexpr qsizetype kHeadReserve = 512;

}  // namespace

const std::vector<std::pair<QByteArray, QByteArray>>& security_headers() {
  static const std::vector<std::pair<QByteArray, QByteArray>> headers{
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-store"}};
  return headers;
}

Reply::Reply(QHttpServerResponder&& responder, QTcpSocket* socket,
             std::function<void(int)> answered)
    : responder_(std::move(responder)), socket_(socket), answered_(std::move(answered)) {}

void Reply::json(int status, const QJsonValue& body) {
  const QJsonDocument document =
      body.isArray() ? QJsonDocument(body.toArray()) : QJsonDocument(body.toObject());
  send(status, document.toJson(QJsonDocument::Compact), "application/json");
}

void Reply::json_text(int status, const QByteArray& text) {
  send(status, text, "application/json");
}

void Reply::fail(const Error& error) {
  json(status_of(error.kind), QJsonObject{{"error", error.message}});
}

void Reply::not_allowed(const QByteArray& allow) {
  const QJsonObject body{
      {"error", QStringLiteral("this path takes %1 only").arg(QString::fromLatin1(allow))}};
  send(405, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json",
       {{"Allow", allow}});
}

void Reply::text(int status, const QByteArray& body, const QByteArray& type) {
  send(status, body, type);
}

void Reply::no_content() { send(204, {}, {}); }

void Reply::set_header(const QByteArray& name, const QByteArray& value) {
  headers_.emplace_back(name, value);
}

void Reply::send(int status, const QByteArray& body, const QByteArray& type,
                 std::initializer_list<std::pair<QByteArray, QByteArray>> extra) {
  if (sent_) return;
  sent_ = true;
  answered_(status);
  if (!socket_) return;  // the client has gone
  responder_.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
  const auto is_set = [this](const QByteArray& name) {
    return std::any_of(headers_.begin(), headers_.end(), [&](const auto& header) {
      return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
  };
  QByteArray head;
  head.reserve(kHeadReserve);
  const auto add = [&head](const QByteArray& name, const QByteArray& value) {
    head.append(name).append(": ").append(value).append("\r\n");
  };
  for (const auto& [name, value] : security_headers())
    if (!is_set(name)) add(name, value);
  for (const auto& [name, value] : headers_) add(name, value);
  for (const auto& [name, value] : extra) add(name, value);
  if (close_) add("Connection", "close");
  if (status != 204) {
    if (!type.isEmpty()) add("Content-Type", type);
    add("Content-Length", QByteArray::number(body.size()));
  }
  head.append("\r\n");
  // The head and the body go to the socket as they are, not through the responder's
  // writeBody, which copies the body into the socket's buffer: the socket keeps a large
  // QByteArray shared. The blank line that ends the head is written here too, so the
  // responder writes nothing more. Sent at once rather than a piece on each later pass of
  // the event loop.
  socket_->write(head);
  if (!body.isEmpty()) socket_->write(body);
  socket_->flush();
  if (BodyGuard* guard = BodyGuard::of(socket_)) guard->answered(close_);
}

}  // namespace server
