#pragma once
// The units a command names: by IPv4 address or by MAC. A MAC is looked up with a
// discovery search; so is the MAC of a unit named by address when it is wanted.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "CommandLine.h"
#include "UnitFinder.h"
#include "protocol/settings/ReplyLimits.h"

namespace cli {

struct Target {
  QString given;    // as on the command line
  QString address;  // plain dotted IPv4; empty while a MAC is not found
  QString mac;      // "02:00:00:00:00:01"; empty while not known
  QString refused;  // why the address a search found for it is not used; empty if none
};

// Each text as a target; nothing, with `error` naming the text, when one is neither a
// dotted IPv4 address nor a MAC ("02:00:00:00:00:01" or "02-00-00-00-00-01"), or is an
// address that no unit can have (0.0.0.0/8, loopback, broadcast, the broadcast address
// of one of this machine's interfaces, multicast, reserved).
std::optional<std::vector<Target>> parse_targets(const QStringList& units, QString& error);

// Fills the addresses of the targets named by MAC (and, with `want_macs`, the MACs of
// those named by address) from one discovery search of up to `ms`, which ends early
// once every one is found. Nothing is searched when nothing is missing. A found address
// that no unit can have is not taken: the target says why in `refused`.
void complete_targets(const QString& command, std::vector<Target>& targets, int ms, bool want_macs);

// What a subcommand that talks to units reads from its command line.
struct UnitOptions {
  std::optional<int> timeout_ms;  // --timeout, when given
  int search_ms = 0;              // --seconds
  std::vector<Target> targets;

  // The limit for a connection and for a reply other than a long operation's.
  int reply_ms() const { return timeout_ms.value_or(settings::kReplyLimitMs); }
};

// Reads --timeout and --seconds and parses the unit texts. False, with the usage error
// reported, when one is bad.
bool read_unit_options(const QString& command, const QCommandLineParser& parser,
                       const CommonOptions& common, const QStringList& units, UnitOptions& options);

// The units a subcommand works on, and how many of them at once (--parallel).
struct ResolvedUnits {
  UnitOptions units;
  int at_once = kDefaultAtOnce;
};

// Reads the unit options and --parallel, then finds the targets: with `all_found`
// (--all-found), every unit that answers one discovery search (take_found_targets);
// otherwise the units in `operands`, completed by one search (complete_targets). Nothing,
// with the error reported and `exit_code` set, when an option or a unit text is bad
// (kUsage) or the search found no unit (kUnitFailed).
std::optional<ResolvedUnits> resolve_units(const QString& command, const QCommandLineParser& parser,
                                           const CommonOptions& common, const QStringList& operands,
                                           bool all_found, bool want_macs, int& exit_code);

// Why a target named by MAC has no address.
inline const QString kNotFound = QStringLiteral("not found by the discovery search");

// Why a target has no address: not found, or found at an address that is refused.
QString no_address_reason(const Target& target);

// True when the target has an address; otherwise reports why not.
bool has_address(const QString& command, const Target& target);

// Every unit of a search, by address (one found at a refused address has none).
std::vector<Target> found_targets(const FoundUnits& units);

// --all-found: every unit that answers one discovery search of `units.search_ms` becomes
// a target. False, reported, when none answered: an empty result with exit code 0 would
// tell a script that every unit is fine.
bool take_found_targets(const QString& command, UnitOptions& units);

}  // namespace cli
