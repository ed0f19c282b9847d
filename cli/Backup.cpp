#include "Backup.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "CommandLine.h"
#include "Output.h"
#include "Status.h"
#include "Targets.h"
#include "links/BackupDocument.h"

namespace cli {

namespace {

// The document of a unit that was read, or nothing, with why reported.
std::optional<QByteArray> document_of(const QString& command, const Target& target, UnitRead read) {
  if (read.values.empty()) {
    report(command, target.given + QStringLiteral(": ") + read.error);
    return std::nullopt;
  }
  // A guess at a garbled value would be restored as if the unit had said it.
  if (report_unreadable(command, target.given, read.values)) {
    report(command, target.given + QStringLiteral(": no document written"));
    return std::nullopt;
  }
  return links::write_backup(links::backup_of(std::move(read.values), target.address, target.mac));
}

bool write_file(const QString& command, const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    report(command, path + QStringLiteral(": ") + file.errorString());
    return false;
  }
  return true;
}

// A unit's document in a folder: "02-00-00-00-00-01.json", or "10.77.0.11.json" while
// its MAC is not known (no colons: they cannot be in a file name everywhere).
QString file_in(const QString& folder, const Target& target) {
  const QString name = target.mac.isEmpty()
                           ? target.address
                           : QString(target.mac).replace(QLatin1Char(':'), QLatin1Char('-'));
  return QDir(folder).filePath(name + QStringLiteral(".json"));
}

}  // namespace

int run_backup(const QStringList& arguments) {
  const QString command = arguments.first();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads everything status reads and writes it, with the time, the unit's MAC (from a "
      "discovery search) and its firmware, as one JSON document. A value that the unit's reply "
      "does not give in its proper form refuses the document. Several units (or --all-found) "
      "are read at once after one discovery search, each into a document of its own in the "
      "folder -o names, named by the unit's MAC (\"02-00-00-00-00-01.json\"), or by its address "
      "when no discovery reply gave the MAC."));
  parser.addPositionalArgument(
      command, QStringLiteral("UNIT: an IPv4 address or a MAC."),
      command + QStringLiteral(" UNIT [-o FILE] | UNIT... -o FOLDER | --all-found -o FOLDER"));
  const CommonOptions common;
  const QCommandLineOption output{
      {"o", "output"},
      "Write the document to FILE (default: standard output), or the documents into FOLDER.",
      "PATH"};
  const QCommandLineOption all_found{"all-found", "Every unit that answers a discovery search."};
  parser.addOptions({output, all_found, common.timeout, common.seconds, common.parallel});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;
  if (parser.isSet(all_found) == !operands.isEmpty())
    return usage_error(command, QStringLiteral("name the units, or give --all-found"));
  const QString path = parser.value(output);
  // One unit's document may go to a file; documents of more go into a folder.
  const bool into_folder =
      QFileInfo(path).isDir() || operands.size() > 1 || parser.isSet(all_found);
  if (into_folder && !QFileInfo(path).isDir())
    return usage_error(command, QStringLiteral("several units need -o naming an existing folder"));
  int code = kOk;
  const auto resolved = resolve_units(command, parser, common, operands, parser.isSet(all_found),
                                      /*want_macs=*/true, code);
  if (!resolved) return code;
  const std::vector<Target>& targets = resolved->units.targets;
  for (const Target& target : targets) {
    if (!target.address.isEmpty() && target.mac.isEmpty())
      report(command, target.given + QStringLiteral(": no discovery reply, the MAC stays empty"));
  }

  std::vector<UnitRead> reads =
      read_units(command, targets, resolved->at_once, resolved->units.reply_ms());

  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto bytes = document_of(command, targets[i], std::move(reads[i]));
    bool written = bytes.has_value();
    if (written && into_folder) {
      written = write_file(command, file_in(path, targets[i]), *bytes);
    } else if (written && parser.isSet(output)) {
      written = write_file(command, path, *bytes);
    } else if (written) {
      std::fwrite(bytes->constData(), 1, std::size_t(bytes->size()), stdout);
      std::fflush(stdout);
    }
    if (!written) code = kUnitFailed;
  }
  return code;
}

}  // namespace cli
