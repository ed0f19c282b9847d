#include "server/fleet/SendSettings.h"

#include "server/fleet/Await.h"

namespace server {

links::Task<std::vector<WriteResult>> send_settings(FleetAccess& fleet, QStringList macs,
                                                    std::vector<std::string> settings) {
  std::vector<links::Task<WriteResult>> writes;
  for (const QString& mac : macs) writes.push_back(fleet.apply(mac, settings));
  std::vector<WriteResult> results = co_await all_of(std::move(writes));
  co_return results;
}

}  // namespace server
