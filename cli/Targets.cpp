#include "Targets.h"

#include <QRegularExpression>
#include <algorithm>

#include "links/PlainAddress.h"
#include "protocol/control/DottedAddress.h"
#include "protocol/settings/UnitAddress.h"

namespace cli {

namespace {

QString mac_text(const halvex::Discovery& unit) { return QString::fromLatin1(unit.MACText.c_str()); }

bool missing(const Target& target, bool want_macs) {
  return (target.address.isEmpty() && target.refused.isEmpty()) ||
         (want_macs && target.mac.isEmpty());
}

// Why no unit can have this address, as a phrase; empty for a unit's address.
QString refusal(const QString& address) {
  const auto kind = not_a_unit_address(address.toStdString());
  return kind ? QStringLiteral("it is ") + QString::fromStdString(*kind) : QString();
}

// The found unit's address for the target, or why it is not used.
void take_found_address(Target& target, const QString& address) {
  target.refused = refusal(address);
  if (target.refused.isEmpty()) {
    target.address = address;
  } else {
    target.refused =
        QStringLiteral("found by the discovery search at %1, which cannot be a unit: %2")
            .arg(address, target.refused);
  }
}

}  // namespace

std::optional<std::vector<Target>> parse_targets(const QStringList& units, QString& error) {
  static const QRegularExpression mac(QStringLiteral("^[0-9A-Fa-f]{2}([:-][0-9A-Fa-f]{2}){5}$"));
  std::vector<Target> targets;
  for (const QString& unit : units) {
    Target target{unit, {}, {}, {}};
    if (mosaic::is_dotted_address(unit.toStdString())) {
      target.address = links::plain_address(unit.toStdString());
      if (const QString why = refusal(target.address); !why.isEmpty()) {
        error = QStringLiteral("\"%1\" cannot be a unit: %2").arg(unit, why);
        return std::nullopt;
      }
    } else if (mac.match(unit).hasMatch()) {
      target.mac = unit.toUpper().replace(QLatin1Char('-'), QLatin1Char(':'));
    } else {
      error = QStringLiteral("\"%1\" is neither an IPv4 address nor a MAC").arg(unit);
      return std::nullopt;
    }
    targets.push_back(target);
  }
  return targets;
}

void complete_targets(const QString& command, std::vector<Target>& targets, int ms, bool want_macs) {
  const auto all_known = [&] {
    return std::none_of(targets.begin(), targets.end(), [&](const Target& t) { return missing(t, want_macs); });
  };
  if (all_known()) return;
  find_units(command, ms, [&](const FoundUnits& found) {
    const halvex::Discovery& unit = found.back();
    const QString address = links::plain_address(unit.IPAddress);
    for (Target& target : targets) {
      if (missing(target, false) && target.mac == mac_text(unit))
        take_found_address(target, address);
      if (target.mac.isEmpty() && target.address == address) target.mac = mac_text(unit);
    }
    return all_known();
  });
}

bool read_unit_options(const QString& command, const QCommandLineParser& parser, const CommonOptions& common,
                       const QStringList& units, UnitOptions& options) {
  QString error;
  const bool timeout_given = parser.isSet(common.timeout);
  const auto timeout_ms =
      timeout_given ? milliseconds(parser, common.timeout, error) : std::nullopt;
  const auto search_ms = milliseconds(parser, common.seconds, error);
  auto targets =
      (timeout_ms || !timeout_given) && search_ms ? parse_targets(units, error) : std::nullopt;
  if (!targets) {
    usage_error(command, error);
    return false;
  }
  options = {timeout_ms, *search_ms, std::move(*targets)};
  return true;
}

QString no_address_reason(const Target& target) {
  return target.refused.isEmpty() ? kNotFound : target.refused;
}

bool has_address(const QString& command, const Target& target) {
  if (target.address.isEmpty())
    report(command, target.given + QStringLiteral(": ") + no_address_reason(target));
  return !target.address.isEmpty();
}

std::vector<Target> found_targets(const FoundUnits& units) {
  std::vector<Target> targets;
  for (const halvex::Discovery& unit : units) {
    const QString address = links::plain_address(unit.IPAddress);
    Target target{address, {}, mac_text(unit), {}};
    take_found_address(target, address);
    targets.push_back(target);
  }
  return targets;
}

bool take_found_targets(const QString& command, UnitOptions& units) {
  units.targets = found_targets(find_units(command, units.search_ms));
  if (units.targets.empty())
    report(command, QStringLiteral("no unit answered the discovery search"));
  return !units.targets.empty();
}

}  // namespace cli
