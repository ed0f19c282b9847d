#pragma once
// One request as a controller sees it, after the dispatcher's checks: the values it
// needs, copied, so that a controller's coroutine keeps them while it awaits a unit
// (Qt reuses its request object for the connection's next request).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include "server/api/http/Reply.h"

namespace server {

struct Call {
  QStringList captures;  // the path's {mac} or {name}, decoded
  QUrlQuery query;
  QByteArray body;
  QString token;  // the token's name; empty on the open paths
  bool read_only = false;
  QByteArray session;  // the key of the session it came with; empty with a bearer token
  QString peer;        // the client's address
  ReplyPtr reply;
  QDateTime token_created{};  // tells the token from one made again under its name
  bool create_only = false;   // "If-None-Match: *": a PUT that must not replace
};

}  // namespace server
