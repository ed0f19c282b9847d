/*
 * REST handlers for the walls, which are held in the store. A wall is accepted only when every
 * member is a unit the fleet knows. A wall that is stored or removed is followed by walls_changed
 * and a Write event with no MAC. The operations over members fan out to all of them at once,
 * through send_settings or all_of, and report per member through answer_member_results. Backup
 * fails as a whole on the first member's error.
 */
#include "server/api/controllers/WallsController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "server/api/controllers/MemberResults.h"
#include "server/api/controllers/PathLookups.h"
#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/api/http/ApiError.h"
#include "server/fleet/Await.h"
#include "server/fleet/SendSettings.h"

namespace server {

void WallsController::add_routes(Router& router) {
  const QString wall = QStringLiteral("/api/v1/walls/{name}");
  router.add({.method = "GET",
              .pattern = "/api/v1/walls",
              .summary = "Every wall, sorted by name",
              .statuses = {200, 500, 503},
              .handler = [this](const Call& call) { return list(call); }});
  router.add({.method = "PUT",
              .pattern = wall,
              .summary = "Creates or replaces a wall (only creates with If-None-Match: *)",
              .body = "Wall",
              .statuses = {200, 400, 412, 500, 503},
              .handler = [this](const Call& call) { return put(call); }});
  router.add({.method = "DELETE",
              .pattern = wall,
              .summary = "Removes a wall (its units stay)",
              .statuses = {204, 400, 404, 500, 503},
              .handler = [this](const Call& call) { return remove(call); }});
  router.add({.method = "POST",
              .pattern = wall + "/settings",
              .summary = "Sends settings to every member at once",
              .body = "Settings",
              .statuses = {200, 400, 404, 502},
              .handler = [this](const Call& call) { return answer_later(call, settings(call)); }});
  router.add({.method = "GET",
              .pattern = wall + "/backup",
              .summary = "The backup document of every member",
              .statuses = {200, 400, 404, 502},
              .handler = [this](const Call& call) { return answer_later(call, backup(call)); }});
  router.add({.method = "POST",
              .pattern = wall + "/restore",
              .summary = "Restores every member from a wall's backup document",
              .body = "Restore",
              .statuses = {200, 400, 404, 502},
              .handler = [this](const Call& call) { return answer_later(call, restore(call)); }});
}

Result<void> WallsController::list(const Call& call) {
  const Result<std::vector<Wall>> stored = services_.store.walls();
  if (!stored) return unread(QStringLiteral("the walls"), stored.error());
  QJsonArray walls;
  for (const Wall& wall : *stored) walls.append(wall_json(wall));
  call.reply->json(200, walls);
  return {};
}

Result<void> WallsController::put(const Call& call) {
  // The wall's name is the route's first capture, checked before the body is read.
  const Result<QString> name = read_wall_name(call.captures.value(0));
  if (!name) return name.error();
  const Result<WallBody> body = read_wall(call.body);
  if (!body) return body.error();
  // With If-None-Match: * an existing wall gives 412, and any read error other than NotFound is
  // returned as it is.
  if (call.create_only) {
    const Result<Wall> existing = stored_wall(services_.store, *name);
    if (existing)
      return Error{Error::Kind::PreconditionFailed,
                   QStringLiteral("a wall named \"%1\" exists").arg(*name)};
    if (existing.error().kind != Error::Kind::NotFound) return existing.error();
  }
  // Members are taken in the body's order with no position; only those placed in a cell get one
  // below.
  Wall wall{*name, {}, body->layout.rows, body->layout.columns};
  QStringList macs;
  // One unknown MAC rejects the whole wall with 400 before anything is stored.
  for (const Mac& mac : body->units) {
    if (!services_.fleet.unit(mac.text()))
      return Error{Error::Kind::BadRequest, QStringLiteral("no unit %1").arg(mac.text())};
    wall.members.push_back({mac.text(), std::nullopt, std::nullopt});
    macs << mac.text();
  }
  // Cells are in row-major order. With 4 columns, cell 6 is row 6 / 4 = 1 and column 6 % 4 = 2. A
  // MAC in several cells keeps the last one, and a placed MAC that is not among the units is
  // ignored.
  for (qsizetype cell = 0; cell < qsizetype(body->layout.cells.size()); ++cell) {
    const std::optional<Mac>& placed = body->layout.cells[std::size_t(cell)];
    if (!placed) continue;
    for (WallMember& member : wall.members) {
      if (member.mac != placed->text()) continue;
      member.row = int(cell / wall.columns);
      member.column = int(cell % wall.columns);
    }
  }
  // walls_changed and the event come only after the store took the wall.
  if (const Result<void> stored = services_.store.put_wall(wall); !stored)
    return unstored(QStringLiteral("the wall \"%1\"").arg(wall.name), stored.error());
  services_.walls_changed();
  // A wall event carries no unit MAC, and its text lists the members.
  services_.record(EventKind::Write, {},
                   QStringLiteral("wall %1: %2").arg(wall.name, macs.join(' ')), call.token);
  call.reply->json(200, wall_json(wall));
  return {};
}

Result<void> WallsController::remove(const Call& call) {
  // wall_in_path gives the stored wall named in the path, or the error that becomes the reply.
  const Result<Wall> wall = wall_in_path(call, services_.store);
  if (!wall) return wall.error();
  if (const Result<void> removed = services_.store.remove_wall(wall->name); !removed)
    return unstored(QStringLiteral("the removal of the wall \"%1\"").arg(wall->name),
                    removed.error());
  services_.walls_changed();
  services_.record(EventKind::Write, {}, QStringLiteral("wall %1 removed").arg(wall->name),
                   call.token);
  call.reply->no_content();
  return {};
}

links::Task<Result<void>> WallsController::settings(Call call) {
  const Result<Wall> wall = wall_in_path(call, services_.store);
  if (!wall) co_return wall.error();
  const Result<SettingsBody> body = read_settings(call.body);
  if (!body) co_return body.error();
  const std::vector<std::string>& settings = body->settings;
  QStringList macs;
  // Settings go to the members in their stored order.
  for (const WallMember& member : wall->members) macs << member.mac;
  const std::vector<WriteResult> results = co_await send_settings(services_.fleet, macs, settings);
  QStringList texts;
  for (const std::string& setting : settings) texts << QString::fromStdString(setting);
  // answer_member_results gets the member results together with the text of the event to record.
  answer_member_results(services_, call,
                        QStringLiteral("wall %1 settings %2").arg(wall->name, texts.join(' ')),
                        results);
  co_return Result<void>();
}

links::Task<Result<void>> WallsController::backup(Call call) {
  const Result<Wall> wall = wall_in_path(call, services_.store);
  if (!wall) co_return wall.error();
  // Every member's read is started before any is awaited, so the reads run together.
  std::vector<links::Task<std::variant<QJsonObject, QString>>> reads;
  for (const WallMember& member : wall->members)
    reads.push_back(services_.fleet.backup(member.mac));
  const std::vector<std::variant<QJsonObject, QString>> documents =
      co_await all_of(std::move(reads));
  QJsonArray units;
  // all_of keeps the order of the reads, so result i belongs to member i. The first failure
  // returns 502 and no partial document is sent.
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (const QString* error = std::get_if<QString>(&documents[i]))
      co_return Error{Error::Kind::Unreachable,
                      QStringLiteral("unit %1: %2").arg(wall->members[i].mac, *error)};
    units.append(std::get<QJsonObject>(documents[i]));
  }
  // The document carries format 1 and the wall's name along with one object per member.
  call.reply->json(200, QJsonObject{{"format", 1}, {"wall", wall->name}, {"units", units}});
  co_return Result<void>();
}

links::Task<Result<void>> WallsController::restore(Call call) {
  const Result<Wall> wall = wall_in_path(call, services_.store);
  if (!wall) co_return wall.error();
  const Result<RestoreBody> read = read_restore(call.body);
  if (!read) co_return read.error();
  const RestoreBody& body = *read;
  // Each document goes to its unit, or to the unit that replaces it; together they must
  // be the wall's members, each once.
  QSet<QString> members, targets;
  for (const WallMember& member : wall->members) members.insert(member.mac);
  std::vector<QString> macs;
  for (const QJsonObject& document : body.units) {
    const Mac old_mac = *Mac::parse(document.value("mac").toString());
    // A document for unit A with replace {A: B} goes to B, and a MAC absent from replace maps to
    // itself.
    const QString mac = body.replace.value(old_mac, old_mac).text();
    // A target that is not a member, or that appears twice, is rejected before anything is
    // written.
    if (!members.contains(mac) || targets.contains(mac))
      co_return Error{
          Error::Kind::BadRequest,
          QStringLiteral("the document's unit %1 is not a member of \"%2\" or is there twice")
              .arg(mac, wall->name)};
    targets.insert(mac);
    macs.push_back(mac);
  }
  // Together with the duplicate check, equal sets mean macs holds each member exactly once.
  if (targets != members)
    co_return Error{
        Error::Kind::BadRequest,
        QStringLiteral("the document does not hold every member of \"%1\"").arg(wall->name)};
  std::vector<links::Task<WriteResult>> writes;
  // macs[i] was pushed in the same order as body.units, so each document goes to its own target,
  // with the same network part for all.
  for (std::size_t i = 0; i < macs.size(); ++i)
    writes.push_back(services_.fleet.restore(macs[i], body.units[i], body.network));
  // The writes run together, and their results keep the order of macs.
  const std::vector<WriteResult> results = co_await all_of(std::move(writes));
  answer_member_results(services_, call, QStringLiteral("wall %1 restore").arg(wall->name),
                        results);
  co_return Result<void>();
}

}  // namespace server
