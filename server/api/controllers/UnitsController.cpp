#include "server/api/controllers/UnitsController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "server/fleet/Await.h"
#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/api/documents/StoreRefusal.h"

namespace server {

namespace {

// "settings preset=4x2 bezel=on: ok" / "...: failed: the unit is offline"
QString write_text(const QString& what, const WriteResult& result) {
  return QStringLiteral("%1: %2").arg(
      what, result.ok ? QStringLiteral("ok") : QStringLiteral("failed: ") + result.error);
}

QString settings_text(const std::vector<std::string>& settings) {
  QStringList texts;
  for (const std::string& setting : settings) texts << QString::fromStdString(setting);
  return QStringLiteral("settings ") + texts.join(' ');
}

}  // namespace

void UnitsController::add_routes(Router& router) {
  const QString unit = QStringLiteral("/api/v1/units/{mac}");
  router.add(
      {"GET", "/api/v1/units", false, "Every unit, sorted by MAC", {}, {200}, [this](Call call) {
         list(call);
       }});
  router.add({"POST",
              "/api/v1/units",
              false,
              "Adds the unit that answers a discovery query at an address",
              "AddUnit",
              {201, 400, 500, 502, 503},
              [this](Call call) { detach(add(std::move(call))); }});
  router.add(
      {"GET", unit, false, "One unit", {}, {200, 400, 404}, [this](Call call) { get(call); }});
  router.add({"DELETE",
              unit,
              false,
              "Removes a unit: its link closes, it leaves its walls",
              {},
              {204, 400, 404, 500, 503},
              [this](Call call) { remove(call); }});
  router.add({"POST",
              unit + "/settings",
              false,
              "Sends settings to a unit",
              "Settings",
              {200, 400, 404},
              [this](Call call) { detach(settings(std::move(call))); }});
  router.add({"POST",
              unit + "/refresh",
              false,
              "Reads every value of a unit again",
              {},
              {200, 400, 404, 502},
              [this](Call call) { detach(refresh(std::move(call))); }});
  router.add({"POST",
              unit + "/send",
              false,
              "Sends one command line and gives the replies",
              "Send",
              {200, 400, 404, 502},
              [this](Call call) { detach(send(std::move(call))); }});
}

std::optional<QString> UnitsController::known_unit(const Call& call) {
  const std::optional<Mac> mac = Mac::parse(call.captures.value(0));
  if (!mac) {
    call.reply->error(
        400, QStringLiteral("\"%1\" is not a MAC address").arg(call.captures.value(0).left(40)));
    return std::nullopt;
  }
  if (!services_.fleet.unit(mac->text())) {
    call.reply->error(404, QStringLiteral("no unit %1").arg(mac->text()));
    return std::nullopt;
  }
  return mac->text();
}

void UnitsController::list(const Call& call) {
  call.reply->json_text(200, services_.documents.list());
}

void UnitsController::get(const Call& call) {
  if (const std::optional<QString> mac = known_unit(call))
    call.reply->json_text(200, services_.documents.document(*services_.fleet.unit(*mac)));
}

links::Task<bool> UnitsController::add(Call call) {
  const Read<AddUnitBody> body = read_add_unit(call.body);
  if (!body.value) {
    call.reply->error(400, body.error);
    co_return false;
  }
  const QString address = body.value->address;
  const std::variant<UnitState, QString> found = co_await services_.fleet.add(address);
  if (const QString* error = std::get_if<QString>(&found)) {
    call.reply->error(502, QStringLiteral("no unit added at %1: %2").arg(address, *error));
    co_return false;
  }
  const UnitState& unit = std::get<UnitState>(found);
  // Not stored, the unit stays linked until the service stops, as one that discovery
  // finds does; the next start does not know it.
  if (!services_.store.put_unit({unit.mac, unit.address})) {
    answer_unstored(*call.reply, services_.store, QStringLiteral("unit %1").arg(unit.mac));
    co_return false;
  }
  services_.record(EventKind::Write, unit.mac, QStringLiteral("unit added at %1").arg(address),
                   call.token);
  call.reply->json_text(201, services_.documents.document(unit));
  co_return true;
}

void UnitsController::remove(const Call& call) {
  const std::optional<QString> mac = known_unit(call);
  if (!mac) return;
  // A unit that discovery linked but the store never took has nothing to remove there.
  const auto stored = [&] {
    const std::vector<StoredUnit> units = services_.store.units();
    return std::any_of(units.begin(), units.end(),
                       [&](const StoredUnit& unit) { return unit.mac == *mac; });
  };
  if (!services_.store.remove_unit(*mac) && stored())
    return answer_unstored(*call.reply, services_.store,
                           QStringLiteral("the removal of unit %1").arg(*mac));
  services_.fleet.remove(*mac);
  services_.walls_changed();
  services_.record(EventKind::Write, *mac, QStringLiteral("unit removed"), call.token);
  call.reply->no_content();
}

links::Task<bool> UnitsController::settings(Call call) {
  const std::optional<QString> mac = known_unit(call);
  if (!mac) co_return false;
  const Read<SettingsBody> body = read_settings(call.body);
  if (!body.value) {
    call.reply->error(400, body.error);
    co_return false;
  }
  const std::vector<std::string> settings = body.value->settings;
  const WriteResult result = co_await services_.fleet.apply(*mac, settings);
  services_.record(EventKind::Write, *mac, write_text(settings_text(settings), result), call.token);
  call.reply->json(200, QJsonObject{{"results", QJsonArray{result_json(result)}}});
  co_return result.ok;
}

links::Task<bool> UnitsController::refresh(Call call) {
  const std::optional<QString> mac = known_unit(call);
  if (!mac) co_return false;
  const std::variant<UnitState, QString> read = co_await services_.fleet.refresh(*mac);
  if (const QString* error = std::get_if<QString>(&read)) {
    call.reply->error(502, QStringLiteral("unit %1: %2").arg(*mac, *error));
    co_return false;
  }
  call.reply->json_text(200, services_.documents.document(std::get<UnitState>(read)));
  co_return true;
}

links::Task<bool> UnitsController::send(Call call) {
  const std::optional<QString> mac = known_unit(call);
  if (!mac) co_return false;
  const Read<SendBody> body = read_send(call.body);
  if (!body.value) {
    call.reply->error(400, body.error);
    co_return false;
  }
  const QString line = body.value->line;
  const std::variant<QStringList, QString> replies = co_await services_.fleet.send_line(*mac, line);
  const QString* error = std::get_if<QString>(&replies);
  services_.record(
      EventKind::Write, *mac,
      QStringLiteral("line %1: %2").arg(line, error ? QStringLiteral("failed: ") + *error : "ok"),
      call.token);
  if (error) {
    call.reply->error(502, QStringLiteral("unit %1: %2").arg(*mac, *error));
    co_return false;
  }
  call.reply->json(
      200, QJsonObject{{"replies", QJsonArray::fromStringList(std::get<QStringList>(replies))}});
  co_return true;
}

}  // namespace server
