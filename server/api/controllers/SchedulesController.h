#pragma once
// /api/v1/schedules: settings sent to a unit or a wall at a local time on some days of
// the week, run by the service's schedule runner. Each schedule is answered with its
// next run in the server's time zone.
#include <QJsonObject>

#include "server/api/Services.h"
#include "server/api/http/Router.h"

namespace server {

class SchedulesController {
 public:
  explicit SchedulesController(Services& services) : services_(services) {}
  void add_routes(Router& router);

 private:
  Result<void> list(const Call& call);
  Result<void> get(const Call& call);
  Result<void> put(const Call& call);
  Result<void> remove(const Call& call);
  // The schedule with its next run from now on the service's clock.
  QJsonObject shown(const Schedule& schedule) const;

  Services& services_;
};

}  // namespace server
