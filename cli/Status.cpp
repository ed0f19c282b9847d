/*
 * Reads every status value from each unit and shows them with units side by side. read_unit opens
 * a session, runs read_status and closes. read_units runs it for all targets behind a progress
 * line, returning the reads in the targets' order. run_status resolves the targets from operands
 * or from a discovery search. It then builds one JSON entry and one table column per unit, failing
 * the exit code for a unit that gave no values or has unreadable ones.
 */
#include "Status.h"

#include <QJsonArray>
#include <QJsonObject>

#include "CommandLine.h"
#include "Output.h"
#include "Progress.h"
#include "RunTasks.h"
#include "Targets.h"
#include "links/StatusRead.h"
#include "links/UnitSession.h"
#include "links/ValueJson.h"

namespace cli {

links::Task<UnitRead> read_unit(Target target, int timeout_ms) {
  // A target without an address gives no values and the reason from no_address_reason, without
  // connecting.
  if (target.address.isEmpty()) co_return UnitRead{{}, no_address_reason(target)};
  links::UnitSession session(target.address, timeout_ms);
  UnitRead read;
  bool ok = co_await session.open();
  if (ok) ok = co_await links::read_status(session, read.values);
  // A failed open or read discards any values already read, so an empty values list marks failure.
  if (!ok) co_return UnitRead{{}, session.error()};
  co_await session.close();
  co_return read;
}

std::vector<UnitRead> read_units(const QString& command, const std::vector<Target>& targets,
                                 int at_once, int timeout_ms) {
  // The Progress lives until the reads return, so its line is cleared before the caller prints
  // anything.
  Progress progress(command, int(targets.size()));
  return run_tasks<UnitRead>(
      targets.size(), at_once, [&](std::size_t i) { return read_unit(targets[i], timeout_ms); },
      [&](std::size_t i) { progress.unit_done(targets[i].given); });
}

bool report_unreadable(const QString& command, const QString& label,
                       const std::vector<settings::Value>& values) {
  // Unreadable values are still in the values list. Each one is reported here with its field as
  // the unit sent it, passed through shown().
  const std::vector<settings::Value> unreadable = settings::unreadable_values(values);
  for (const settings::Value& value : unreadable) {
    report(command, QStringLiteral("%1: %2 is unreadable: the reply held \"%3\"")
                        .arg(label, links::text_of(value.name), shown(value.text)));
  }
  return !unreadable.empty();
}

int run_status(const QStringList& arguments) {
  const QString command = arguments.first();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads power, ID number, bezel, firmware, network, resolution, OSD, mute and the sixteen "
      "picture values of each unit over its port 23."));
  parser.addPositionalArgument(command, QStringLiteral("UNIT: an IPv4 address or a MAC."),
                               command + QStringLiteral(" UNIT... | --all-found"));
  const CommonOptions common;
  const QCommandLineOption all_found{"all-found", "Every unit that answers a discovery search."};
  parser.addOptions({all_found, common.timeout, common.seconds, common.parallel, common.json});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;
  // Units and --all-found exclude each other: both, or neither, is a usage error.
  if (parser.isSet(all_found) == !operands.isEmpty())
    return usage_error(command, QStringLiteral("name the units, or give --all-found"));
  int code = kOk;
  const auto resolved = resolve_units(command, parser, common, operands, parser.isSet(all_found),
                                      /*want_macs=*/false, code);
  if (!resolved) return code;

  const std::vector<Target>& targets = resolved->units.targets;
  std::vector<UnitRead> reads =
      read_units(command, targets, resolved->at_once, resolved->units.reply_ms());

  QList<QStringList> columns;  // one per unit, the heading first
  QJsonArray list;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Target& target = targets[i];
    const std::vector<settings::Value>& values = reads[i].values;
    QJsonObject entry{{"unit", target.given}};
    // Relies on read_unit leaving values empty whenever it failed.
    if (values.empty()) {
      report(command, target.given + QStringLiteral(": ") + reads[i].error);
      entry.insert("error", reads[i].error);
      code = kUnitFailed;
    } else {
      entry.insert("values", links::json_of(values));
      // The fields as the unit sent them, for the values shown as null.
      QJsonObject unreadable;
      for (const settings::Value& value : settings::unreadable_values(values))
        unreadable.insert(links::text_of(value.name), links::text_of(value.text));
      if (!unreadable.isEmpty()) entry.insert("unreadable", unreadable);
      // Unreadable values fail the unit but are still listed, in JSON and in the table.
      if (report_unreadable(command, target.given, values)) code = kUnitFailed;
    }
    list.append(entry);
    // A failed unit's column holds only its name, so the padding below fills its value rows with
    // "-".
    QStringList column = {target.given};
    for (const settings::Value& value : values) column << cell_of(value);
    columns.append(column);
  }
  if (parser.isSet(common.json)) {
    print_json(list);
    return code;
  }
  // One row per value, one column per unit; a unit that failed shows "-".
  QList<QStringList> rows = {{"VALUE"}};
  // Row names come from status_reads() in order. Cells are matched to them by position, so values
  // must come back in that same order.
  for (const settings::StatusRead& read : settings::status_reads())
    for (const std::string& name : read.names) rows.append({links::text_of(name)});
  for (const QStringList& column : columns)
    for (qsizetype r = 0; r < rows.size(); ++r)
      rows[r] << (r < column.size() ? column[r] : QStringLiteral("-"));
  print_table(rows);
  return code;
}

}  // namespace cli
