// libFuzzer target for what the API reads of a request before anything reaches a unit:
// the head as the socket guard scans it, and each JSON body reader (the first byte picks
// one; the rest is the body). The sanitizers catch bad reads; the checks below catch a
// reader that lets through a body it should refuse.
#include <QByteArray>
#include <QUrlQuery>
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
      if (const auto read = server::read_settings(body); read.value)
        require(!read.value->settings.empty() &&
                settings::plan_settings(read.value->settings).error.empty());
      break;
    case 1:
      if (const auto read = server::read_send(body); read.value)
        require(!read.value->line.isEmpty() && !read.value->line.contains('\r') &&
                !read.value->line.contains('\n'));
      break;
    case 2:
      if (const auto read = server::read_wall(body); read.value)
        require(std::set<server::Mac>(read.value->units.begin(), read.value->units.end()).size() ==
                read.value->units.size());
      break;
    case 3:
      if (const auto read = server::read_restore(body); read.value)
        for (const QJsonObject& unit : read.value->units)
          require(server::Mac::parse(unit.value("mac").toString()).has_value());
      break;
    case 4:
      if (const auto read = server::read_add_unit(body); read.value)
        require(read.value->address.count('.') == 3);
      break;
    case 5:
      if (const auto read = server::read_events_query(QUrlQuery(QString::fromUtf8(body)));
          read.value)
        require(read.value->limit >= 1 && read.value->limit <= server::kMaxEventsLimit &&
                read.value->after >= 0 && read.value->before >= 0 &&
                (read.value->mac.isEmpty() || is_normal_mac(read.value->mac)) &&
                (read.value->wall.isEmpty() || server::read_wall_name(read.value->wall).value));
      break;
    case 7:
      if (const auto read = server::read_schedule(body); read.value) {
        std::vector<std::string> settings;
        for (const QString& setting : read.value->settings)
          settings.push_back(setting.toStdString());
        require(read.value->unit.isEmpty() != read.value->wall.isEmpty() &&
                read.value->time.isValid() && read.value->days >= 0 && read.value->days <= 0x7f &&
                settings::plan_settings(settings).error.empty());
      }
      break;
    case 8:
      if (const auto read = server::read_sign_in(body); read.value)
        require(!read.value->token.isEmpty() &&
                read.value->token.size() <= server::kMaxSignInToken);
      break;
    default:
      if (const auto read = server::read_wall_name(QString::fromUtf8(body)); read.value)
        require(!read.value->isEmpty() && read.value->size() <= server::kMaxNameChars);
      break;
  }
  return 0;
}
