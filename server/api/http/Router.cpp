/*
 * Matches a request's method and path against the route table in the order the routes were added.
 * The path is split at '/' and compared segment by segment with each pattern, which add splits
 * once.
 */
#include "server/api/http/Router.h"

#include <QUrl>

namespace server {

namespace {

// The captures of the path when it has the pattern's shape.
std::optional<QStringList> captures_of(const QStringList& parts, const QStringList& segments) {
  if (parts.size() != segments.size()) return std::nullopt;
  QStringList captures;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    // A '{' part captures any non-empty segment, so "/units//settings" fails on its empty segment.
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

void Router::add(Route route) {
  segments_.push_back(route.pattern.split('/'));
  routes_.push_back(std::move(route));
}

RouteMatch Router::match(const QByteArray& method, const QString& path) const {
  QStringList segments = path.split('/');
  for (QString& segment : segments)
    if (segment.contains('%')) segment = QUrl::fromPercentEncoding(segment.toUtf8());
  RouteMatch found;
  for (std::size_t i = 0; i < routes_.size(); ++i) {
    const Route& route = routes_[i];
    const std::optional<QStringList> captures = captures_of(segments_[i], segments);
    if (!captures) continue;
    found.path_known = true;
    // Every route whose pattern fits the path adds its method to allow, so a 405 lists them all;
    // the first route with the request's method is the one kept.
    found.allow += (found.allow.isEmpty() ? "" : ", ") + route.method;
    if (route.method == method && !found.route) {
      found.route = &route;
      found.captures = *captures;
    }
  }
  return found;
}

}  // namespace server
