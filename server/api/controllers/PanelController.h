#pragma once
// The web panel's files, compiled in as Qt resources under /panel: "/" answers the page,
// "/panel/{file}" each file of its one flat folder, by exact name (anything else, a path
// trick included, is 404): the web app manifest and its icons too, so that a tablet can
// pin the panel without a token. Open routes, behind the Host and Origin checks, and not in the
// OpenAPI document. Their answers carry a Content-Security-Policy that lets the page load
// and reach only this server, and may not be framed.
#include <QString>

#include "server/api/http/Router.h"

namespace server {

class PanelController {
 public:
  void add_routes(Router& router);

 private:
  static Result<void> serve(const QString& name, const Call& call);
};

}  // namespace server
