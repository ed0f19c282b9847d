#include "server/api/controllers/WallsController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "server/fleet/Await.h"
#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/fleet/SendSettings.h"
#include "server/api/documents/StoreRefusal.h"

namespace server {

void WallsController::add_routes(Router& router) {
  const QString wall = QStringLiteral("/api/v1/walls/{name}");
  router.add(
      {"GET", "/api/v1/walls", false, "Every wall, sorted by name", {}, {200}, [this](Call call) {
         list(call);
       }});
  router.add({"PUT",
              wall,
              false,
              "Creates or replaces a wall",
              "Wall",
              {200, 400, 500, 503},
              [this](Call call) { put(call); }});
  router.add({"DELETE",
              wall,
              false,
              "Removes a wall (its units stay)",
              {},
              {204, 400, 404, 500, 503},
              [this](Call call) { remove(call); }});
  router.add({"POST",
              wall + "/settings",
              false,
              "Sends settings to every member at once",
              "Settings",
              {200, 400, 404, 502},
              [this](Call call) { detach(settings(std::move(call))); }});
  router.add({"GET",
              wall + "/backup",
              false,
              "The backup document of every member",
              {},
              {200, 400, 404, 502},
              [this](Call call) { detach(backup(std::move(call))); }});
  router.add({"POST",
              wall + "/restore",
              false,
              "Restores every member from a wall's backup document",
              "Restore",
              {200, 400, 404, 502},
              [this](Call call) { detach(restore(std::move(call))); }});
}

std::optional<Wall> WallsController::known_wall(const Call& call) {
  const Read<QString> name = read_wall_name(call.captures.value(0));
  if (!name.value) {
    call.reply->error(400, name.error);
    return std::nullopt;
  }
  for (const Wall& wall : services_.store.walls())
    if (wall.name == *name.value) return wall;
  call.reply->error(404, QStringLiteral("no wall \"%1\"").arg(*name.value));
  return std::nullopt;
}

void WallsController::list(const Call& call) {
  QJsonArray walls;
  for (const Wall& wall : services_.store.walls()) walls.append(wall_json(wall));
  call.reply->json(200, walls);
}

void WallsController::put(const Call& call) {
  const Read<QString> name = read_wall_name(call.captures.value(0));
  if (!name.value) return call.reply->error(400, name.error);
  const Read<WallBody> body = read_wall(call.body);
  if (!body.value) return call.reply->error(400, body.error);
  Wall wall{*name.value, {}};
  QStringList macs;
  for (const Mac& mac : body.value->units) {
    if (!services_.fleet.unit(mac.text()))
      return call.reply->error(400, QStringLiteral("no unit %1").arg(mac.text()));
    wall.members.push_back({mac.text(), std::nullopt, std::nullopt});
    macs << mac.text();
  }
  if (!services_.store.put_wall(wall))
    return answer_unstored(*call.reply, services_.store,
                           QStringLiteral("the wall \"%1\"").arg(wall.name));
  services_.walls_changed();
  services_.record(EventKind::Write, {},
                   QStringLiteral("wall %1: %2").arg(wall.name, macs.join(' ')), call.token);
  call.reply->json(200, wall_json(wall));
}

void WallsController::remove(const Call& call) {
  const std::optional<Wall> wall = known_wall(call);
  if (!wall) return;
  if (!services_.store.remove_wall(wall->name))
    return answer_unstored(*call.reply, services_.store,
                           QStringLiteral("the removal of the wall \"%1\"").arg(wall->name));
  services_.walls_changed();
  services_.record(EventKind::Write, {}, QStringLiteral("wall %1 removed").arg(wall->name),
                   call.token);
  call.reply->no_content();
}

void WallsController::answer_results(const Call& call, const QString& what,
                                     const std::vector<WriteResult>& results) {
  QJsonArray list;
  bool all_ok = true;
  std::vector<NewEvent> events;
  for (const WriteResult& result : results) {
    list.append(result_json(result));
    all_ok = all_ok && result.ok;
    events.push_back({EventKind::Write, result.mac,
                      QStringLiteral("%1: %2").arg(
                          what, result.ok ? QStringLiteral("ok") : "failed: " + result.error),
                      call.token});
  }
  services_.record_batch(events);
  call.reply->json(all_ok ? 200 : 502, QJsonObject{{"results", list}});
}

links::Task<bool> WallsController::settings(Call call) {
  const std::optional<Wall> wall = known_wall(call);
  if (!wall) co_return false;
  const Read<SettingsBody> body = read_settings(call.body);
  if (!body.value) {
    call.reply->error(400, body.error);
    co_return false;
  }
  const std::vector<std::string>& settings = body.value->settings;
  QStringList macs;
  for (const WallMember& member : wall->members) macs << member.mac;
  const std::vector<WriteResult> results = co_await send_settings(services_.fleet, macs, settings);
  QStringList texts;
  for (const std::string& setting : settings) texts << QString::fromStdString(setting);
  answer_results(call, QStringLiteral("wall %1 settings %2").arg(wall->name, texts.join(' ')),
                 results);
  co_return true;
}

links::Task<bool> WallsController::backup(Call call) {
  const std::optional<Wall> wall = known_wall(call);
  if (!wall) co_return false;
  std::vector<links::Task<std::variant<QJsonObject, QString>>> reads;
  for (const WallMember& member : wall->members)
    reads.push_back(services_.fleet.backup(member.mac));
  const std::vector<std::variant<QJsonObject, QString>> documents =
      co_await all_of(std::move(reads));
  QJsonArray units;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (const QString* error = std::get_if<QString>(&documents[i])) {
      call.reply->error(502, QStringLiteral("unit %1: %2").arg(wall->members[i].mac, *error));
      co_return false;
    }
    units.append(std::get<QJsonObject>(documents[i]));
  }
  call.reply->json(200, QJsonObject{{"format", 1}, {"wall", wall->name}, {"units", units}});
  co_return true;
}

links::Task<bool> WallsController::restore(Call call) {
  const std::optional<Wall> wall = known_wall(call);
  if (!wall) co_return false;
  const Read<RestoreBody> read = read_restore(call.body);
  if (!read.value) {
    call.reply->error(400, read.error);
    co_return false;
  }
  const RestoreBody& body = *read.value;
  // Each document goes to its unit, or to the unit that replaces it; together they must
  // be the wall's members, each once.
  QSet<QString> members, targets;
  for (const WallMember& member : wall->members) members.insert(member.mac);
  std::vector<QString> macs;
  for (const QJsonObject& document : body.units) {
    const Mac old_mac = *Mac::parse(document.value("mac").toString());
    const QString mac = body.replace.value(old_mac, old_mac).text();
    if (!members.contains(mac) || targets.contains(mac)) {
      call.reply->error(
          400, QStringLiteral("the document's unit %1 is not a member of \"%2\" or is there twice")
                   .arg(mac, wall->name));
      co_return false;
    }
    targets.insert(mac);
    macs.push_back(mac);
  }
  if (targets != members) {
    call.reply->error(
        400, QStringLiteral("the document does not hold every member of \"%1\"").arg(wall->name));
    co_return false;
  }
  std::vector<links::Task<WriteResult>> writes;
  for (std::size_t i = 0; i < macs.size(); ++i)
    writes.push_back(services_.fleet.restore(macs[i], body.units[i], body.network));
  const std::vector<WriteResult> results = co_await all_of(std::move(writes));
  answer_results(call, QStringLiteral("wall %1 restore").arg(wall->name), results);
  co_return true;
}

}  // namespace server
