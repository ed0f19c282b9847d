#include "Backup.h"

#include <QDateTime>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

#include "BackupDocument.h"
#include "CommandLine.h"
#include "Output.h"
#include "Progress.h"
#include "RunTasks.h"
#include "Status.h"
#include "Targets.h"

namespace cli {

int run_backup(const QStringList& arguments) {
  const QString command = arguments.first();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads everything status reads and writes it, with the time, the unit's MAC (from a "
      "discovery search) and its firmware, as one JSON document. A value that the unit's reply "
      "does not give in its proper form refuses the document."));
  parser.addPositionalArgument(command, QStringLiteral("UNIT: an IPv4 address or a MAC."),
                               command + QStringLiteral(" UNIT [-o FILE]"));
  const CommonOptions common;
  const QCommandLineOption output{{"o", "output"}, "Write the document to FILE (default: standard output).", "FILE"};
  parser.addOptions({output, common.timeout, common.seconds});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;
  if (operands.size() != 1) return usage_error(command, QStringLiteral("name one unit"));
  UnitOptions units;
  if (!read_unit_options(command, parser, common, operands, units)) return kUsage;
  complete_targets(command, units.targets, units.search_ms, true);
  const Target& target = units.targets.front();
  if (!has_address(command, target)) return kUnitFailed;
  if (target.mac.isEmpty()) report(command, target.given + QStringLiteral(": no discovery reply, the MAC stays empty"));

  BackupDocument document;
  UnitRead read;
  {
    Progress progress(command, 1);
    read = run_task(read_unit(target, units.reply_ms()));
  }
  document.values = std::move(read.values);
  if (document.values.empty()) {
    report(command, target.given + QStringLiteral(": ") + read.error);
    return kUnitFailed;
  }
  // A guess at a garbled value would be restored as if the unit had said it.
  if (report_unreadable(command, target.given, document.values)) {
    report(command, target.given + QStringLiteral(": no document written"));
    return kUnitFailed;
  }
  document.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
  document.unit = target.address;
  document.mac = target.mac;
  const auto firmware = std::find_if(document.values.begin(), document.values.end(),
                                     [](const Value& v) { return v.name == "firmware"; });
  document.firmware = text_of(firmware->text);

  const QByteArray bytes = write_backup(document);
  if (!parser.isSet(output)) {
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return kOk;
  }
  QSaveFile file(parser.value(output));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    report(command, parser.value(output) + QStringLiteral(": ") + file.errorString());
    return kUnitFailed;
  }
  return kOk;
}

}  // namespace cli
