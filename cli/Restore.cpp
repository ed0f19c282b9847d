#include "Restore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#include "BackupDocument.h"
#include "CommandLine.h"
#include "Output.h"
#include "RestorePlan.h"
#include "Set.h"
#include "Status.h"
#include "Targets.h"
#include "UnitSession.h"

namespace cli {

namespace {

bool read_input(const QCommandLineParser& parser, const QCommandLineOption& input, QByteArray& bytes,
                QString& error) {
  QFile file;
  bool opened = false;
  if (!parser.isSet(input) || parser.value(input) == QStringLiteral("-")) {
    opened = file.open(stdin, QIODevice::ReadOnly);
  } else {
    file.setFileName(parser.value(input));
    opened = file.open(QIODevice::ReadOnly);
  }
  if (!opened) {
    error = (parser.isSet(input) ? parser.value(input) : QStringLiteral("standard input")) + QStringLiteral(": ") +
            file.errorString();
    return false;
  }
  bytes = file.readAll();
  return true;
}

struct Difference {
  QString name;
  QString saved;
  QString read;  // "-" when the read-back lacks it
};

// The saved values that the unit does not show now; the network values are left out
// (they are not restored, or the unit takes them only after its re-link).
std::vector<Difference> differences(const std::vector<Value>& saved, const std::vector<Value>& now) {
  std::vector<Difference> list;
  for (const Value& value : saved) {
    if (value.name == "firmware" || is_network_value(value.name)) continue;
    const auto it = std::find_if(now.begin(), now.end(), [&](const Value& v) { return v.name == value.name; });
    if (it == now.end() || it->text != value.text)
      list.push_back({text_of(value.name), text_of(value.text), it == now.end() ? QStringLiteral("-") : text_of(it->text)});
  }
  return list;
}

}  // namespace

int run_restore(const QStringList& arguments) {
  const QString command = arguments.first();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Sends the settings that bring the unit to a backup document's values, reads it back and "
      "lists every value that still differs. The document is checked whole before anything is sent: "
      "another format version or a value out of range refuses it. Network settings are sent only "
      "with --network, after the read-back, followed by the re-link (SREL)."));
  parser.addPositionalArgument(command, QStringLiteral("UNIT: an IPv4 address or a MAC."),
                               command + QStringLiteral(" UNIT [-i FILE]"));
  const CommonOptions common;
  const QCommandLineOption input{{"i", "input"}, "Read the document from FILE (default: standard input).", "FILE"};
  const QCommandLineOption network{"network", "Restore the address type, address, net mask and gateway too."};
  const QCommandLineOption dry_run{"dry-run", "Print the commands instead of sending them."};
  parser.addOptions({input, network, dry_run, common.timeout, common.seconds, common.json});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;
  if (operands.size() != 1) return usage_error(command, QStringLiteral("name one unit"));
  UnitOptions units;
  if (!read_unit_options(command, parser, common, operands, units)) return kUsage;

  QByteArray bytes;
  QString error;
  if (!read_input(parser, input, bytes, error)) return usage_error(command, error);
  const auto document = read_backup(bytes, error);
  if (!document) return usage_error(command, QStringLiteral("document refused: ") + error);
  const RestorePlan plan = plan_restore(document->values, parser.isSet(network));
  if (!plan.error.empty()) return usage_error(command, QStringLiteral("document refused: ") + text_of(plan.error));

  if (parser.isSet(dry_run)) {
    for (const auto* part : {&plan.settings, &plan.network})
      for (const SettingCommand& c : *part) std::printf("%s\n", qPrintable(text_of(c.text)));
    std::fflush(stdout);
    return kOk;
  }

  complete_targets(command, units.targets, units.search_ms, false);
  const Target& target = units.targets.front();
  if (!has_address(command, target)) return kUnitFailed;
  UnitSession session(target.address, units.timeout_ms);
  std::vector<Value> now;
  const bool ok = session.open() && send_commands(session, plan.settings) && read_status(session, now) &&
                  send_commands(session, plan.network);
  if (!ok) {
    report(command, target.given + QStringLiteral(": ") + session.error());
    return kUnitFailed;
  }
  session.close();

  const std::vector<Difference> left = differences(document->values, now);
  if (parser.isSet(common.json)) {
    QJsonArray list;
    for (const Difference& d : left) list.append(QJsonObject{{"value", d.name}, {"saved", d.saved}, {"unit", d.read}});
    print_json(QJsonObject{{"unit", target.given}, {"differences", list}});
  } else if (!left.empty()) {
    QList<QStringList> rows = {{"VALUE", "SAVED", "UNIT"}};
    for (const Difference& d : left) rows.append({d.name, d.saved, d.read});
    print_table(rows);
  } else {
    // Silence would leave the operator guessing whether anything happened.
    std::printf("%s: restored; every value reads back as saved\n", qPrintable(target.given));
  }
  if (!left.empty()) {
    report(command, target.given + QStringLiteral(": %1 values differ after the restore").arg(left.size()));
    return kUnitFailed;
  }
  return kOk;
}

}  // namespace cli
