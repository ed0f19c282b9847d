// libFuzzer target for what the API reads of a request before anything reaches a unit:
// the head as the socket guard scans it, and each JSON body reader (the first byte picks
// one; the rest is the body). The sanitizers catch bad reads; the checks below catch a
// reader that lets through a body it should refuse.
#include <QByteArray>
#include <QUrlQuery>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/settings/SettingKeys.h"
#include "server/api/documents/Requests.h"
#include "server/api/http/RequestHead.h"
#include "server/store/Mac.h"
#include "server/store/RecordLimits.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// A MAC as the store keeps it: upper case, split by colons.
bool is_normal_mac(const QString& text) {
  const std::optional<server::Mac> mac = server::Mac::parse(text);
  return mac && mac->text() == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto head = server::scan_head(bytes)) require(head->size <= size && head->size >= 1);
  if (size == 0) return 0;
  const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  switch (data[0] % 16) {
    case 0:
      if (const auto read = server::read_settings(body); read)
        require(!read->settings.empty() && settings::plan_settings(read->settings).error.empty());
      break;
    case 1:
      if (const auto read = server::read_send(body); read)
        require(!read->line.isEmpty() && !read->line.contains('\r') && !read->line.contains('\n'));
      break;
    case 2:
      if (const auto read = server::read_wall(body); read) {
        require(std::set<server::Mac>(read->units.begin(), read->units.end()).size() ==
                read->units.size());
        const server::LayoutBody& layout = read->layout;
        require(layout.cells.size() == std::size_t(layout.rows * layout.columns) &&
                layout.rows <= server::kMaxLayoutSide && layout.columns <= server::kMaxLayoutSide);
        std::set<server::Mac> placed;
        for (const std::optional<server::Mac>& cell : layout.cells)
          require(!cell ||
                  (placed.insert(*cell).second &&
                   std::find(read->units.begin(), read->units.end(), *cell) != read->units.end()));
      }
      break;
    case 3:
      if (const auto read = server::read_restore(body); read)
        for (const QJsonObject& unit : read->units)
          require(server::Mac::parse(unit.value("mac").toString()).has_value());
      break;
    case 4:
      if (const auto read = server::read_add_unit(body); read)
        require(read->address.count('.') == 3);
      break;
    case 5:
      if (const auto read = server::read_events_query(QUrlQuery(QString::fromUtf8(body))); read)
        require(read->limit >= 1 && read->limit <= server::kMaxEventsLimit && read->after >= 0 &&
                read->before >= 0 && (read->mac.isEmpty() || is_normal_mac(read->mac)) &&
                (read->wall.isEmpty() || bool(server::read_wall_name(read->wall))));
      break;
    case 7:
      if (const auto read = server::read_schedule(body); read) {
        std::vector<std::string> settings;
        for (const QString& setting : read->settings) settings.push_back(setting.toStdString());
        require(read->unit.isEmpty() != read->wall.isEmpty() && read->time.isValid() &&
                read->days >= 0 && read->days <= 0x7f);
        // A wall's scene in place of settings, or settings that `set` takes.
        require(read->scene.isEmpty()
                    ? !settings.empty() && settings::plan_settings(settings).error.empty()
                    : settings.empty() && !read->wall.isEmpty() &&
                          bool(server::read_scene_name(read->scene)));
      }
      break;
    case 8:
      if (const auto read = server::read_sign_in(body); read)
        require(!read->token.isEmpty() && read->token.size() <= server::kMaxSignInToken);
      break;
    case 9:
      if (const auto read = server::read_unit(body); read)
        require(read->name.isEmpty() ||
                server::is_printable_name(read->name, server::kMaxNameChars));
      break;
    case 10:
      if (const auto read = server::read_scene(body); read) {
        require(!read->settings.isEmpty());
        for (auto it = read->settings.begin(); it != read->settings.end(); ++it) {
          std::vector<std::string> settings;
          for (const QString& setting : it.value()) settings.push_back(setting.toStdString());
          require(is_normal_mac(it.key()) && !settings.empty() &&
                  settings::plan_settings(settings).error.empty());
        }
      }
      break;
    default:
      if (const auto read = server::read_wall_name(QString::fromUtf8(body)); read)
        require(!read->isEmpty() && read->size() <= server::kMaxNameChars);
      break;
  }
  return 0;
}
