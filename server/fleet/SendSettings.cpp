/*
 * Starts one fleet write per unit and awaits them together through all_of, so the units are
 * written at the same time. For a scene, each unit's settings are checked first. A unit that fails
 * the check gets an already-finished failed task in place of a write, so there is still one task,
 * and one result, per MAC.
 */
#include "server/fleet/SendSettings.h"

#include "protocol/settings/SettingKeys.h"
#include "server/fleet/Await.h"

namespace server {

links::Task<std::vector<WriteResult>> send_settings(FleetAccess& fleet, QStringList macs,
                                                    std::vector<std::string> settings) {
  std::vector<links::Task<WriteResult>> writes;
  // Every MAC gets the same settings; because apply takes the vector by value, each call gets its
  // own copy.
  for (const QString& mac : macs) writes.push_back(fleet.apply(mac, settings));
  std::vector<WriteResult> results = co_await all_of(std::move(writes));
  co_return results;
}

namespace {

// A task that finishes at once, so a refused unit takes its place in the same list as the real
// writes.
links::Task<WriteResult> refused(WriteResult result) { co_return result; }

}  // namespace

links::Task<std::vector<WriteResult>> send_scene(FleetAccess& fleet, QStringList macs,
                                                 Scene scene) {
  std::vector<links::Task<WriteResult>> writes;
  for (const QString& mac : macs) {
    std::vector<std::string> settings;
    for (const QString& setting : scene.settings.value(mac))
      settings.push_back(setting.toStdString());
    // An empty list is refused here, before plan_settings sees it, with a reason of its own.
    const std::string error = settings.empty() ? std::string("the scene holds no settings for it")
                                               : settings::plan_settings(settings).error;
    if (error.empty())
      writes.push_back(fleet.apply(mac, std::move(settings)));
    else
      writes.push_back(refused({mac, false, QString::fromStdString(error), {}}));
  }
  std::vector<WriteResult> results = co_await all_of(std::move(writes));
  co_return results;
}

}  // namespace server
