#include "Set.h"

#include <QJsonArray>
#include <QJsonObject>

#include "CommandLine.h"
#include "Output.h"
#include "Targets.h"
#include "UnitSession.h"

namespace cli {

bool send_commands(UnitSession& session, const std::vector<SettingCommand>& commands) {
  for (const SettingCommand& command : commands) {
    if (!session.send(command.text)) return false;
    if (command.ack && !session.await_reply(*command.ack)) return false;
  }
  return true;
}

int run_set(const QStringList& arguments) {
  const QString command = arguments.first();
  QCommandLineParser parser;
  QString description = QStringLiteral(
      "Checks every setting, then sends them in the order given to each unit, waiting for the "
      "acknowledgement of those that have one. A bad value stops the call before anything is sent.\n\n"
      "Settings:");
  for (const std::string& line : setting_key_help()) description += QStringLiteral("\n  ") + text_of(line);
  parser.setApplicationDescription(description);
  parser.addPositionalArgument(command, QStringLiteral("UNIT: an IPv4 address or a MAC."),
                               command + QStringLiteral(" UNIT... KEY=VALUE..."));
  const CommonOptions common;
  parser.addOptions({common.timeout, common.seconds, common.json});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;

  // The units come first, the settings after them.
  qsizetype first_setting = 0;
  while (first_setting < operands.size() && !is_setting_argument(operands[first_setting].toStdString()))
    ++first_setting;
  const QStringList unit_texts = operands.mid(0, first_setting);
  std::vector<std::string> settings;
  for (const QString& setting : operands.mid(first_setting)) settings.push_back(setting.toStdString());
  if (unit_texts.isEmpty() || settings.empty()) return usage_error(command, QStringLiteral("name the units, then the settings"));

  const SettingsPlan plan = plan_settings(settings);
  if (!plan.error.empty()) return usage_error(command, text_of(plan.error));
  UnitOptions units;
  if (!read_unit_options(command, parser, common, unit_texts, units)) return kUsage;
  complete_targets(command, units.targets, units.search_ms, false);

  int code = kOk;
  QList<QStringList> rows = {{"UNIT", "RESULT"}};
  QJsonArray list;
  for (const Target& target : units.targets) {
    QString failure = kNotFound;
    bool ok = false;
    if (!target.address.isEmpty()) {
      UnitSession session(target.address, units.timeout_ms);
      ok = session.open() && send_commands(session, plan.commands);
      if (ok) session.close();
      else failure = session.error();
    }
    if (!ok) {
      report(command, target.given + QStringLiteral(": ") + failure);
      code = kUnitFailed;
    }
    const QString result = ok ? QStringLiteral("ok, %1 commands sent").arg(plan.commands.size()) : failure;
    rows.append({target.given, result});
    QJsonObject entry{{"unit", target.given}, {"ok", ok}};
    if (!ok) entry.insert("error", failure);
    list.append(entry);
  }
  if (parser.isSet(common.json)) print_json(list);
  else print_table(rows);
  return code;
}

}  // namespace cli
