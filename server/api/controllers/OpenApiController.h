#pragma once
// The OpenAPI 3 document of the API, open without a token, written from the route table
// itself so that the two cannot disagree.
#include <QJsonObject>
#include <vector>

#include "server/api/http/Router.h"

namespace server {

class OpenApiController {
 public:
  // Added last: the document lists every route added before.
  void add_routes(Router& router);

  static QJsonObject openapi(const std::vector<Route>& routes);
};

}  // namespace server
