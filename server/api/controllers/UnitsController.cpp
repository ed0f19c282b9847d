/*
 * REST handlers for the units. add_routes registers each one, and the handlers that await the
 * fleet are coroutines passed to answer_later. Most handlers first resolve the path's MAC through
 * unit_in_path, then read and check the body, act on the fleet and the store, record a Write event
 * carrying the call's token, and reply. A failed store write returns through unstored before any
 * event is recorded. Results from the fleet come as variants holding either the value or an error
 * text, and that text becomes an Unreachable error.
 */
#include "server/api/controllers/UnitsController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "server/api/controllers/MemberResults.h"
#include "server/api/controllers/PathLookups.h"
#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/api/http/ApiError.h"

namespace server {

namespace {

// "settings preset=4x2 bezel=on: ok" / "...: failed: the unit is offline"
QString write_text(const QString& what, const WriteResult& result) {
  // The result's error text is appended only when ok is false.
  return QStringLiteral("%1: %2").arg(
      what, result.ok ? QStringLiteral("ok") : QStringLiteral("failed: ") + result.error);
}

// An empty settings list gives "settings " with a trailing space.
QString settings_text(const std::vector<std::string>& settings) {
  QStringList texts;
  for (const std::string& setting : settings) texts << QString::fromStdString(setting);
  return QStringLiteral("settings ") + texts.join(' ');
}

}  // namespace

void UnitsController::add_routes(Router& router) {
  const QString unit = QStringLiteral("/api/v1/units/{mac}");
  router.add({.method = "GET",
              .pattern = "/api/v1/units",
              .summary = "Every unit, sorted by MAC",
              .statuses = {200},
              .handler = [this](const Call& call) { return list(call); }});
  router.add({.method = "POST",
              .pattern = "/api/v1/units",
              .summary = "Adds the unit that answers a discovery query at an address",
              .body = "AddUnit",
              .statuses = {201, 400, 500, 502, 503},
              .handler = [this](const Call& call) { return answer_later(call, add(call)); }});
  router.add({.method = "GET",
              .pattern = unit,
              .summary = "One unit",
              .statuses = {200, 400, 404},
              .handler = [this](const Call& call) { return get(call); }});
  router.add({.method = "PUT",
              .pattern = unit,
              .summary = "Names a unit (null: its discovery description again)",
              .body = "UnitName",
              .statuses = {200, 400, 404, 500, 503},
              .handler = [this](const Call& call) { return name(call); }});
  router.add({.method = "DELETE",
              .pattern = unit,
              .summary = "Removes a unit: its link closes, it leaves its walls",
              .statuses = {204, 400, 404, 500, 503},
              .handler = [this](const Call& call) { return remove(call); }});
  router.add({.method = "POST",
              .pattern = unit + "/settings",
              .summary = "Sends settings to a unit",
              .body = "Settings",
              .statuses = {200, 400, 404},
              .handler = [this](const Call& call) { return answer_later(call, settings(call)); }});
  router.add({.method = "POST",
              .pattern = unit + "/refresh",
              .summary = "Reads every value of a unit again",
              .statuses = {200, 400, 404, 502},
              .handler = [this](const Call& call) { return answer_later(call, refresh(call)); }});
  router.add({.method = "POST",
              .pattern = unit + "/send",
              .summary = "Sends one command line and gives the replies",
              .body = "Send",
              .statuses = {200, 400, 404, 502},
              .handler = [this](const Call& call) { return answer_later(call, send(call)); }});
}

// The list is sent as ready JSON text, with no JSON object built here.
Result<void> UnitsController::list(const Call& call) {
  call.reply->json_text(200, services_.documents.list());
  return {};
}

Result<void> UnitsController::get(const Call& call) {
  // On failure the lookup's error becomes the reply, and the handler goes no further.
  const Result<QString> mac = unit_in_path(call, services_.fleet);
  if (!mac) return mac.error();
  // The fleet lookup is dereferenced unchecked because unit_in_path has just found the MAC in the
  // fleet.
  call.reply->json_text(200, services_.documents.document(*services_.fleet.unit(*mac)));
  return {};
}

// The Call is taken by value because the coroutine runs past co_await, after the caller's frame
// may be gone.
links::Task<Result<void>> UnitsController::add(Call call) {
  const Result<AddUnitBody> body = read_add_unit(call.body);
  if (!body) co_return body.error();
  const QString address = body->address;
  // The variant holds either the linked unit or an error text, and the text becomes an Unreachable
  // error naming the address.
  const std::variant<UnitState, QString> found = co_await services_.fleet.add(address);
  if (const QString* error = std::get_if<QString>(&found))
    co_return Error{Error::Kind::Unreachable,
                    QStringLiteral("no unit added at %1: %2").arg(address, *error)};
  const UnitState& unit = std::get<UnitState>(found);
  // Not stored, the unit stays linked until the service stops, as one that discovery
  // finds does; the next start does not know it.
  if (const Result<void> stored = services_.store.put_unit({unit.mac, unit.address}); !stored)
    co_return unstored(QStringLiteral("unit %1").arg(unit.mac), stored.error());
  // The event is recorded only after the store has taken the unit.
  services_.record(EventKind::Write, unit.mac, QStringLiteral("unit added at %1").arg(address),
                   call.token);
  call.reply->json_text(201, services_.documents.document(unit));
  co_return Result<void>();
}

Result<void> UnitsController::name(const Call& call) {
  const Result<QString> mac = unit_in_path(call, services_.fleet);
  if (!mac) return mac.error();
  const Result<UnitBody> body = read_unit(call.body);
  if (!body) return body.error();
  const UnitState unit = *services_.fleet.unit(*mac);
  // The store gets the unit's address with the name, and its failure ends the call before the
  // event and the fleet's notice.
  if (const Result<void> stored = services_.store.name_unit({*mac, unit.address, body->name});
      !stored)
    return unstored(QStringLiteral("the name of unit %1").arg(*mac), stored.error());
  services_.units_noted({*mac});
  // An empty name is recorded as a cleared name.
  services_.record(EventKind::Write, *mac,
                   body->name.isEmpty() ? QStringLiteral("name cleared")
                                        : QStringLiteral("named %1").arg(body->name),
                   call.token);
  call.reply->json_text(200, services_.documents.document(unit));
  return {};
}

Result<void> UnitsController::remove(const Call& call) {
  const Result<QString> mac = unit_in_path(call, services_.fleet);
  if (!mac) return mac.error();
  // A unit that discovery linked but the store never took has nothing to remove there.
  const Result<void> removed = services_.store.remove_unit(*mac);
  // Only NotFound is passed over; any other store error stops the removal before the fleet is
  // touched.
  if (!removed && removed.error().kind != Error::Kind::NotFound)
    return unstored(QStringLiteral("the removal of unit %1").arg(*mac), removed.error());
  services_.fleet.remove(*mac);
  // Removing a unit takes it out of its walls, so wall readers are told to read them again.
  services_.walls_changed();
  services_.record(EventKind::Write, *mac, QStringLiteral("unit removed"), call.token);
  call.reply->no_content();
  return {};
}

links::Task<Result<void>> UnitsController::settings(Call call) {
  const Result<QString> mac = unit_in_path(call, services_.fleet);
  if (!mac) co_return mac.error();
  const Result<SettingsBody> body = read_settings(call.body);
  if (!body) co_return body.error();
  // The settings are copied before the co_await so they outlive the body for the event text.
  const std::vector<std::string> settings = body->settings;
  const WriteResult result = co_await services_.fleet.apply(*mac, settings);
  // keep_sent gets the single result as a one-element list.
  keep_sent(services_, {result});
  // The event is recorded whether the write succeeded or failed, with the outcome in its text.
  services_.record(EventKind::Write, *mac, write_text(settings_text(settings), result), call.token);
  // The reply is 200 even for a failed write; the failure is reported inside the results array.
  call.reply->json(200, QJsonObject{{"results", QJsonArray{result_json(result)}}});
  co_return Result<void>();
}

links::Task<Result<void>> UnitsController::refresh(Call call) {
  const Result<QString> mac = unit_in_path(call, services_.fleet);
  if (!mac) co_return mac.error();
  const std::variant<UnitState, QString> read = co_await services_.fleet.refresh(*mac);
  if (const QString* error = std::get_if<QString>(&read))
    co_return Error{Error::Kind::Unreachable, QStringLiteral("unit %1: %2").arg(*mac, *error)};
  call.reply->json_text(200, services_.documents.document(std::get<UnitState>(read)));
  co_return Result<void>();
}

links::Task<Result<void>> UnitsController::send(Call call) {
  const Result<QString> mac = unit_in_path(call, services_.fleet);
  if (!mac) co_return mac.error();
  const Result<SendBody> body = read_send(call.body);
  if (!body) co_return body.error();
  const QString line = body->line;
  const std::variant<QStringList, QString> replies = co_await services_.fleet.send_line(*mac, line);
  const QString* error = std::get_if<QString>(&replies);
  // The line is recorded before the error is checked, so failed lines are events too.
  services_.record(
      EventKind::Write, *mac,
      QStringLiteral("line %1: %2").arg(line, error ? QStringLiteral("failed: ") + *error : "ok"),
      call.token);
  if (error)
    co_return Error{Error::Kind::Unreachable, QStringLiteral("unit %1: %2").arg(*mac, *error)};
  call.reply->json(
      200, QJsonObject{{"replies", QJsonArray::fromStringList(std::get<QStringList>(replies))}});
  co_return Result<void>();
}

}  // namespace server
