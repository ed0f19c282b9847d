#pragma once
// The API's route table: method, path pattern ("/api/v1/units/{mac}/settings"), whether
// it needs a token, and the handler. It finds the route of a request, or tells a path
// it does not know (404) from a known path asked with another method (405). The
// OpenAPI document is written from the same table.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "server/api/http/Call.h"

namespace server {

// Each member has its default, so that a row names only what it sets (`.method =`, ...).
struct Route {
  QByteArray method = {};  // "GET", "POST", "PUT", "DELETE"
  QString pattern = {};
  bool open = false;  // answered without a token
  QString summary = {};
  QString body = {};         // the request body's schema name; empty when none
  bool body_needed = true;   // false: the body may be left out
  QList<int> statuses = {};  // the answers it gives besides the checks' errors
  // Answers the call, now or once it has awaited a unit; or gives the error to answer.
  std::function<Result<void>(const Call&)> handler = {};
  bool documented = true;  // in the OpenAPI document (the panel's files are not)
};

struct RouteMatch {
  const Route* route = nullptr;  // none: see `path_known`
  bool path_known = false;       // some route has this path, with another method
  QByteArray allow;              // the methods of the path, for 405
  QStringList captures;
};

class Router {
 public:
  void add(Route route);
  // `path` as sent (percent-encoded); each segment is decoded before it is matched.
  RouteMatch match(const QByteArray& method, const QString& path) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<Route> routes_;
  std::vector<QStringList> segments_;  // each route's pattern split at '/', made once
};

}  // namespace server
