/*
 * Serves a wall's scenes. Each handler first finds the path's wall, then the scene among the
 * store's scenes of that wall, and either one missing is 404. Saving and recalling talk to units,
 * so they run as coroutines handed to answer_later, while the others answer at once. A save either
 * refreshes every member at the same time and keeps each one's readable values, or takes the
 * body's settings after checking that each unit named is a member. Either way the scene is stored
 * and walls_changed is called. A recall sends the scene to all the members together and answers
 * with each member's result.
 */
#include "server/api/controllers/ScenesController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <string>
#include <variant>

#include "protocol/settings/SettingKeys.h"
#include "server/api/controllers/MemberResults.h"
#include "server/api/controllers/PathLookups.h"
#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/api/http/ApiError.h"
#include "server/fleet/Await.h"
#include "server/fleet/SendSettings.h"

namespace server {

namespace {

// The unit's readable values that `set` can send, as its settings: power first when it is
// on and last when it is off, so that the others reach a unit that is on.
QStringList settings_of(const UnitState& unit) {
  QStringList settings;
  QString power;
  for (const settings::Value& value : unit.values) {
    if (!value.readable) continue;
    const std::string setting = value.name + '=' + value.text;
    // A value is kept only if plan_settings accepts it alone as `name=text`, so what is captured
    // is what a later recall can send.
    if (!settings::plan_settings({setting}).error.empty()) continue;
    if (value.name == "power")
      power = QString::fromStdString(setting);
    else
      settings << QString::fromStdString(setting);
  }
  // E.g. values power=off and mode=cool give [mode=cool, power=off], and with power=on they give
  // [power=on, mode=cool]. A unit with no readable power value gives no power setting.
  if (power == u"power=on")
    settings.prepend(power);
  else if (!power.isEmpty())
    settings.append(power);
  return settings;
}

QStringList macs_of(const Wall& wall) {
  QStringList macs;
  // The MACs come in the wall's member order; put checks a body's keys against them and recall
  // sends to them.
  for (const WallMember& member : wall.members) macs << member.mac;
  return macs;
}

}  // namespace

void ScenesController::add_routes(Router& router) {
  const QString scenes = QStringLiteral("/api/v1/walls/{name}/scenes");
  const QString scene = scenes + QStringLiteral("/{scene}");
  router.add({.method = "GET",
              .pattern = scenes,
              .summary = "A wall's scenes, sorted by name",
              .statuses = {200, 400, 404, 500, 503},
              .handler = [this](const Call& call) { return list(call); }});
  router.add({.method = "GET",
              .pattern = scene,
              .summary = "One scene of a wall",
              .statuses = {200, 400, 404, 500, 503},
              .handler = [this](const Call& call) { return get(call); }});
  // body_needed is false so that an empty body reaches put, where it means a capture.
  router.add({.method = "PUT",
              .pattern = scene,
              .summary = "Saves a scene: without a body, every member's current settings read "
                         "now; else the settings given (only creates with If-None-Match: *)",
              .body = "Scene",
              .body_needed = false,
              .statuses = {200, 400, 404, 412, 500, 502, 503},
              .handler = [this](const Call& call) { return answer_later(call, put(call)); }});
  router.add({.method = "POST",
              .pattern = scene + QStringLiteral("/recall"),
              .summary = "Sends each member its settings of the scene, every member at once",
              .statuses = {200, 400, 404, 500, 502, 503},
              .handler = [this](const Call& call) { return answer_later(call, recall(call)); }});
  router.add({.method = "DELETE",
              .pattern = scene,
              .summary = "Removes a scene",
              .statuses = {204, 400, 404, 500, 503},
              .handler = [this](const Call& call) { return remove(call); }});
}

// Capture 0 is the wall and capture 1 the scene. The wall is checked first, so a bad or unknown
// wall is answered before the scene name is read.
Result<std::pair<Wall, Scene>> ScenesController::scene_in_path(const Call& call) const {
  const Result<Wall> wall = wall_in_path(call, services_.store);
  if (!wall) return wall.error();
  const Result<QString> name = read_scene_name(call.captures.value(1));
  if (!name) return name.error();
  const Result<std::vector<Scene>> scenes = services_.store.scenes(wall->name);
  if (!scenes) return unread(QStringLiteral("the scenes"), scenes.error());
  for (const Scene& scene : *scenes)
    if (scene.name == *name) return std::pair{*wall, scene};
  return Error{Error::Kind::NotFound,
               QStringLiteral("no scene \"%1\" of the wall \"%2\"").arg(*name, wall->name)};
}

Result<void> ScenesController::list(const Call& call) {
  const Result<Wall> wall = wall_in_path(call, services_.store);
  if (!wall) return wall.error();
  const Result<std::vector<Scene>> scenes = services_.store.scenes(wall->name);
  if (!scenes) return unread(QStringLiteral("the scenes"), scenes.error());
  QJsonArray list;
  for (const Scene& scene : *scenes) list.append(scene_json(scene));
  call.reply->json(200, list);
  return {};
}

Result<void> ScenesController::get(const Call& call) {
  const Result<std::pair<Wall, Scene>> found = scene_in_path(call);
  if (!found) return found.error();
  call.reply->json(200, scene_json(found->second));
  return {};
}

// The wall is taken by value, so the coroutine keeps its own copy across the co_await.
links::Task<Result<QMap<QString, QStringList>>> ScenesController::capture(Wall wall) {
  std::vector<links::Task<std::variant<UnitState, QString>>> reads;
  // Every refresh is started before any is awaited, so the members are read at the same time.
  for (const WallMember& member : wall.members)
    reads.push_back(services_.fleet.refresh(member.mac));
  const std::vector<std::variant<UnitState, QString>> states = co_await all_of(std::move(reads));
  QMap<QString, QStringList> settings;
  // states[i] is paired with wall.members[i], the order in which the reads were started.
  for (std::size_t i = 0; i < states.size(); ++i) {
    // One member that cannot be read fails the whole capture with Unreachable, and no partial
    // scene is saved.
    if (const QString* error = std::get_if<QString>(&states[i]))
      co_return Error{Error::Kind::Unreachable,
                      QStringLiteral("unit %1: %2").arg(wall.members[i].mac, *error)};
    settings.insert(wall.members[i].mac, settings_of(std::get<UnitState>(states[i])));
  }
  co_return settings;
}

links::Task<Result<void>> ScenesController::put(Call call) {
  const Result<Wall> wall = wall_in_path(call, services_.store);
  if (!wall) co_return wall.error();
  const Result<QString> name = read_scene_name(call.captures.value(1));
  if (!name) co_return name.error();
  // With If-None-Match: * the save only creates. A scene found is 412, NotFound is the case that
  // goes on, and any other error, such as a store read failing, is answered as it is.
  if (call.create_only) {
    const Result<std::pair<Wall, Scene>> existing = scene_in_path(call);
    if (existing)
      co_return Error{Error::Kind::PreconditionFailed,
                      QStringLiteral("a scene named \"%1\" exists").arg(*name)};
    if (existing.error().kind != Error::Kind::NotFound) co_return existing.error();
  }
  // The scene is stamped with services_.now() at save time; its settings are filled below.
  Scene scene{wall->name, *name, {}, services_.now()};
  // A body of only whitespace counts as none and captures the members' current values.
  if (call.body.trimmed().isEmpty()) {
    const Result<QMap<QString, QStringList>> captured = co_await capture(*wall);
    if (!captured) co_return captured.error();
    scene.settings = *captured;
  } else {
    const Result<SceneBody> body = read_scene(call.body);
    if (!body) co_return body.error();
    const QStringList members = macs_of(*wall);
    // Only the keys are checked: each must be a member of the wall, but a body may leave members
    // out.
    for (auto it = body->settings.begin(); it != body->settings.end(); ++it)
      if (!members.contains(it.key()))
        co_return Error{Error::Kind::BadRequest,
                        QStringLiteral("%1 is not a member of \"%2\"").arg(it.key(), wall->name)};
    scene.settings = body->settings;
  }
  if (const Result<void> stored = services_.store.put_scene(scene); !stored)
    co_return unstored(QStringLiteral("the scene \"%1\"").arg(scene.name), stored.error());
  services_.record(EventKind::Write, {},
                   QStringLiteral("wall %1 scene %2 saved").arg(wall->name, scene.name),
                   call.token);
  services_.walls_changed();  // the wall's scenes are part of what a wall offers
  call.reply->json(200, scene_json(scene));
  co_return Result<void>();
}

links::Task<Result<void>> ScenesController::recall(Call call) {
  const Result<std::pair<Wall, Scene>> found = scene_in_path(call);
  if (!found) co_return found.error();
  const auto& [wall, scene] = *found;
  // Every member of the wall is sent its settings of the scene. answer_member_results then writes
  // the answer and records the event.
  const std::vector<WriteResult> results =
      co_await send_scene(services_.fleet, macs_of(wall), scene);
  answer_member_results(services_, call,
                        QStringLiteral("wall %1 scene %2 recall").arg(wall.name, scene.name),
                        results);
  co_return Result<void>();
}

Result<void> ScenesController::remove(const Call& call) {
  // The scene is found first, so an unknown wall or scene is 404 and never reaches the store's
  // removal.
  const Result<std::pair<Wall, Scene>> found = scene_in_path(call);
  if (!found) return found.error();
  const auto& [wall, scene] = *found;
  if (const Result<void> removed = services_.store.remove_scene(wall.name, scene.name); !removed)
    return unstored(QStringLiteral("the removal of the scene \"%1\"").arg(scene.name),
                    removed.error());
  services_.record(EventKind::Write, {},
                   QStringLiteral("wall %1 scene %2 removed").arg(wall.name, scene.name),
                   call.token);
  services_.walls_changed();
  call.reply->no_content();
  return {};
}

}  // namespace server
