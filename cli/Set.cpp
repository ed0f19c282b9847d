/*
 * Sends KEY=VALUE settings to one or more units. The operands split into units and settings, and
 * plan_settings checks every setting before any unit is resolved or contacted. set_unit then runs
 * for each target, at most the parallel count at a time, sending the planned commands one after
 * another and reading each back where it can. Each target's outcome keeps its steps and a failure
 * text. These become one table or one JSON array, and any failure sets the exit code.
 */
#include "Set.h"

#include <QJsonArray>
#include <QJsonObject>

#include "CommandLine.h"
#include "Output.h"
#include "Progress.h"
#include "RunTasks.h"
#include "Targets.h"
#include "links/SendSteps.h"
#include "links/StepReport.h"
#include "links/UnitSession.h"
#include "links/ValueJson.h"

namespace cli {

namespace {

// What became of one target's settings, and why they did not all go through.
struct SetOutcome {
  // One step per planned command, in the order given, filled in as the steps are sent.
  std::vector<settings::Step> steps;
  QString failure;  // empty when every setting was confirmed, acknowledged or is unconfirmable
};

// Sends the commands to the target one at a time, each read back where it can be.
links::Task<SetOutcome> set_unit(Target target, std::vector<settings::SettingCommand> commands,
                                 UnitOptions units) {
  // Steps start from steps_of(commands), so a target never reached still lists every setting, none
  // sent.
  SetOutcome outcome{settings::steps_of(commands), {}};
  if (target.address.isEmpty()) {
    outcome.failure = no_address_reason(target);
    co_return outcome;
  }
  links::UnitSession session(target.address, units.reply_ms());
  bool ok = co_await session.open();
  // send_steps runs only after a successful open. On either failure the session's error becomes
  // the failure, and close is skipped.
  if (ok) ok = co_await links::send_steps(session, outcome.steps, units.timeout_ms);
  if (!ok) {
    outcome.failure = session.error();
    co_return outcome;
  }
  co_await session.close();
  // Even when every step went through, a setting read back otherwise leaves a non-empty failure.
  outcome.failure = links::differing_text(outcome.steps);
  co_return outcome;
}

}  // namespace

int run_set(const QStringList& arguments) {
  const QString command = arguments.first();
  QCommandLineParser parser;
  QString description = QStringLiteral(
      "Checks every setting, then sends them in the order given to each unit, one at a time: each "
      "waits for the acknowledgement of those that have one (power: up to 60 s unless --timeout is "
      "given), then is read back where the unit has a read for it, before the next goes out. A "
      "setting read back otherwise fails the unit. A bad value stops the call before anything is "
      "sent.\n\n"
      "Settings:");
  // The help lists every known setting key, one per line, after the description.
  for (const std::string& line : settings::setting_key_help())
    description += QStringLiteral("\n  ") + links::text_of(line);
  parser.setApplicationDescription(description);
  parser.addPositionalArgument(command, QStringLiteral("UNIT: an IPv4 address or a MAC."),
                               command + QStringLiteral(" UNIT... KEY=VALUE..."));
  const CommonOptions common;
  parser.addOptions({common.timeout, common.seconds, common.parallel, common.json});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;

  // The units come first, the settings after them.
  qsizetype first_setting = 0;
  while (first_setting < operands.size() &&
         !settings::is_setting_argument(operands[first_setting].toStdString()))
    ++first_setting;
  const QStringList unit_texts = operands.mid(0, first_setting);
  std::vector<std::string> settings;
  for (const QString& setting : operands.mid(first_setting))
    settings.push_back(setting.toStdString());
  if (unit_texts.isEmpty() || settings.empty())
    return usage_error(command, QStringLiteral("name the units, then the settings"));

  // Planned before resolve_units, so a bad value stops the call before any discovery search.
  const settings::SettingsPlan plan = settings::plan_settings(settings);
  if (!plan.error.empty()) return usage_error(command, links::text_of(plan.error));
  int code = kOk;
  // On failure resolve_units leaves the exit code in `code`: kUsage for options, kUnitFailed when
  // discovery found nothing.
  const auto resolved = resolve_units(command, parser, common, unit_texts, /*all_found=*/false,
                                      /*want_macs=*/false, code);
  if (!resolved) return code;

  const UnitOptions& units = resolved->units;
  const std::vector<Target>& targets = units.targets;
  std::vector<SetOutcome> outcomes;
  {
    // The Progress ends with this scope, clearing its line before the reports below.
    Progress progress(command, int(targets.size()));
    outcomes = run_tasks<SetOutcome>(
        targets.size(), resolved->at_once,
        [&](std::size_t i) { return set_unit(targets[i], plan.commands, units); },
        [&](std::size_t i) { progress.unit_done(targets[i].given); });
  }

  QList<QStringList> rows = {{"UNIT", "RESULT"}};
  QJsonArray list;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Target& target = targets[i];
    // An empty failure means success, as set_unit leaves it.
    const QString& failure = outcomes[i].failure;
    const bool ok = failure.isEmpty();
    if (!ok) {
      report(command, target.given + QStringLiteral(": ") + failure);
      code = kUnitFailed;
    }
    const QString result =
        ok ? QStringLiteral("ok, %1 commands sent").arg(plan.commands.size()) : failure;
    rows.append({target.given, result});
    QJsonObject entry{
        {"unit", target.given}, {"ok", ok}, {"settings", links::json_of(outcomes[i].steps)}};
    if (!ok) entry.insert("error", failure);
    list.append(entry);
  }
  if (parser.isSet(common.json))
    print_json(list);
  else
    print_table(rows);
  return code;
}

}  // namespace cli
