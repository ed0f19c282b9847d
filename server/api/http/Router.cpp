#include "server/api/http/Router.h"

#include <QUrl>

namespace server {

namespace {

// The captures of the path when it has the pattern's shape.
std::optional<QStringList> captures_of(const QString& pattern, const QStringList& segments) {
  const QStringList parts = pattern.split('/');
  if (parts.size() != segments.size()) return std::nullopt;
  QStringList captures;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (parts[i].startsWith('{')) {
      if (segments[i].isEmpty()) return std::nullopt;
      captures << segments[i];
    } else if (parts[i] != segments[i]) {
      return std::nullopt;
    }
  }
  return captures;
}

}  // namespace

void Router::add(Route route) { routes_.push_back(std::move(route)); }

RouteMatch Router::match(const QByteArray& method, const QString& path) const {
  QStringList segments = path.split('/');
  for (QString& segment : segments) segment = QUrl::fromPercentEncoding(segment.toUtf8());
  RouteMatch found;
  for (const Route& route : routes_) {
    const std::optional<QStringList> captures = captures_of(route.pattern, segments);
    if (!captures) continue;
    found.path_known = true;
    found.allow += (found.allow.isEmpty() ? "" : ", ") + route.method;
    if (route.method == method && !found.route) {
      found.route = &route;
      found.captures = *captures;
    }
  }
  return found;
}

}  // namespace server
