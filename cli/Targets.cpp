/*
 * Turns unit operands into Targets (given text, address, MAC, and why an address was refused) and
 * completes them. An operand is an IPv4 address or a MAC. Any address that is not_a_unit_address,
 * or is the broadcast address of a local interface's network, is refused. complete_targets runs a
 * discovery search until every target has an address or a refusal, and a MAC too when asked.
 * resolve_units combines option reading, the parallel count and either that completion or a target
 * for every unit found.
 */
#include "Targets.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <algorithm>

#include "links/PlainAddress.h"
#include "protocol/control/DottedAddress.h"
#include "protocol/settings/UnitAddress.h"

namespace cli {

namespace {

QString mac_text(const halvex::Discovery& unit) {
  // MACText is taken as Latin-1 text.
  return QString::fromLatin1(unit.MACText.c_str());
}

bool missing(const Target& target, bool want_macs) {
  // A refusal counts as known: the search found the target, so it is not searched for again. With
  // want_macs, a target still lacking a MAC is also missing.
  return (target.address.isEmpty() && target.refused.isEmpty()) ||
         (want_macs && target.mac.isEmpty());
}

// The network of this machine's interface whose broadcast address `address` is, as a
// phrase ("eth0's network 10.77.0.0/24"); empty when it is no interface's broadcast.
// The network's last address counts even where the interface has no broadcast address
// configured: it still reaches every host of the network.
QString broadcast_network(const QString& address) {
  const QHostAddress host(address);
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      const quint32 mask = entry.netmask().toIPv4Address();
      const quint32 network_bits = entry.ip().toIPv4Address() & mask;
      // A /31 or /32 has no broadcast address.
      const bool has_broadcast = entry.prefixLength() < 31;
      const bool last = has_broadcast && host == QHostAddress(network_bits | ~mask);
      // Either the network's last address or the interface's configured broadcast address counts
      // as a match.
      if (!last && (entry.broadcast().isNull() || entry.broadcast() != host)) continue;
      const QHostAddress network(network_bits);
      return QStringLiteral("%1's network %2/%3")
          .arg(interface.humanReadableName(), network.toString())
          .arg(entry.prefixLength());
    }
  }
  return {};
}

// Why no unit can have this address, as a phrase; empty for a unit's address. A
// broadcast address reaches every host of its network, no single unit.
QString refusal(const QString& address) {
  // The address kinds from not_a_unit_address are checked before the interfaces' broadcast
  // addresses.
  if (const auto kind = settings::not_a_unit_address(address.toStdString()))
    return QStringLiteral("it is ") + QString::fromStdString(*kind);
  if (const QString network = broadcast_network(address); !network.isEmpty())
    return QStringLiteral("it is the broadcast address of ") + network;
  return {};
}

// The found unit's address for the target, or why it is not used.
void take_found_address(Target& target, const QString& address) {
  target.refused = refusal(address);
  // An accepted address clears nothing else. A refused one leaves the address empty and keeps the
  // reason, with the address the search reported.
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
  // Six hex pairs split by ":" or "-". Separators may be mixed, as in "aa-bb:cc:dd:ee:ff".
  static const QRegularExpression mac(QStringLiteral("^[0-9A-Fa-f]{2}([:-][0-9A-Fa-f]{2}){5}$"));
  std::vector<Target> targets;
  for (const QString& unit : units) {
    Target target{unit, {}, {}, {}};
    if (mosaic::is_dotted_address(unit.toStdString())) {
      // The address is normalized by plain_address before the refusal check. One refused operand
      // fails the whole list.
      target.address = links::plain_address(unit.toStdString());
      if (const QString why = refusal(target.address); !why.isEmpty()) {
        error = QStringLiteral("\"%1\" cannot be a unit: %2").arg(unit, why);
        return std::nullopt;
      }
    } else if (mac.match(unit).hasMatch()) {
      // Normalized to upper case with colons, the form compared against mac_text of each discovery
      // reply.
      target.mac = unit.toUpper().replace(QLatin1Char('-'), QLatin1Char(':'));
    } else {
      error = QStringLiteral("\"%1\" is neither an IPv4 address nor a MAC").arg(unit);
      return std::nullopt;
    }
    targets.push_back(target);
  }
  return targets;
}

void complete_targets(const QString& command, std::vector<Target>& targets, int ms,
                      bool want_macs) {
  // Checked before searching, so targets all given as usable addresses cause no search at all.
  const auto all_known = [&] {
    return std::none_of(targets.begin(), targets.end(),
                        [&](const Target& t) { return missing(t, want_macs); });
  };
  if (all_known()) return;
  find_units(command, ms, [&](const FoundUnits& found) {
    // The newest reply is the last in the list so far.
    const halvex::Discovery& unit = found.back();
    const QString address = links::plain_address(unit.IPAddress);
    for (Target& target : targets) {
      // Only targets still missing an address are matched by MAC, so a first accepted or refused
      // result is never replaced.
      if (missing(target, false) && target.mac == mac_text(unit))
        take_found_address(target, address);
      // A target given by address gains the MAC of a reply from that address.
      if (target.mac.isEmpty() && target.address == address) target.mac = mac_text(unit);
    }
    // The answer tells the search whether every target is now known.
    return all_known();
  });
}

bool read_unit_options(const QString& command, const QCommandLineParser& parser,
                       const CommonOptions& common, const QStringList& units,
                       UnitOptions& options) {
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

std::optional<ResolvedUnits> resolve_units(const QString& command, const QCommandLineParser& parser,
                                           const CommonOptions& common, const QStringList& operands,
                                           bool all_found, bool want_macs, int& exit_code) {
  ResolvedUnits resolved;
  // kUsage covers every option error below; kUnitFailed is set just before the discovery search,
  // which can only fail by finding no unit.
  exit_code = kUsage;
  if (!read_unit_options(command, parser, common, operands, resolved.units)) return std::nullopt;
  QString error;
  const auto at_once = units_at_once(parser, common.parallel, error);
  if (!at_once) {
    usage_error(command, error);
    return std::nullopt;
  }
  resolved.at_once = *at_once;
  if (all_found) {
    exit_code = kUnitFailed;
    if (!take_found_targets(command, resolved.units)) return std::nullopt;
  } else {
    // Targets not found stay in the list with an empty address, for the caller to report.
    complete_targets(command, resolved.units.targets, resolved.units.search_ms, want_macs);
  }
  exit_code = kOk;
  return resolved;
}

QString no_address_reason(const Target& target) {
  // A refusal takes precedence; otherwise the target was simply not found.
  return target.refused.isEmpty() ? kNotFound : target.refused;
}

bool has_address(const QString& command, const Target& target) {
  if (target.address.isEmpty())
    report(command, target.given + QStringLiteral(": ") + no_address_reason(target));
  return !target.address.isEmpty();
}

// Each found unit becomes a target named by its address. A refused address is kept with its
// reason, so it is reported rather than skipped.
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
