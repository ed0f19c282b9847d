#pragma once
// The two paths open without a token: /healthz (the units known and online) and the
// OpenAPI 3 document of the API, written from the route table itself so that the two
// cannot disagree.
#include <QJsonObject>

#include "server/api/Router.h"
#include "server/api/Services.h"

namespace server {

class HealthController {
 public:
  explicit HealthController(Services& services) : services_(services) {}
  // Added last: the document lists every route added before.
  void add_routes(Router& router);

  static QJsonObject openapi(const std::vector<Route>& routes);

 private:
  Services& services_;
};

}  // namespace server
