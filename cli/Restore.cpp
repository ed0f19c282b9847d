/*
 * Restores units from a backup document. All checks come before any unit is contacted: the
 * options, then the document as read by read_backup, then the plan from plan_restore. --dry-run
 * only prints the plan's commands. Otherwise each target gets an address, by discovery where it
 * was given as a MAC. restore_unit then runs for every target, at most the parallel count at a
 * time, behind a progress line. finish_unit compares each run's read-back with the saved values
 * and gives the unit's report and exit code.
 */
#include "Restore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

#include "CommandLine.h"
#include "Output.h"
#include "Progress.h"
#include "RestoreRun.h"
#include "RunTasks.h"
#include "Targets.h"
#include "links/BackupDocument.h"
#include "links/RestoreSteps.h"
#include "links/StepReport.h"
#include "links/ValueJson.h"
#include "protocol/settings/RestorePlan.h"

namespace cli {

namespace {

// With no -i, or with "-", the document comes from standard input. The error names the file as
// given, or "standard input", followed by Qt's reason. The whole input is read into memory.
bool read_input(const QCommandLineParser& parser, const QCommandLineOption& input,
                QByteArray& bytes, QString& error) {
  QFile file;
  bool opened = false;
  if (!parser.isSet(input) || parser.value(input) == QStringLiteral("-")) {
    opened = file.open(stdin, QIODevice::ReadOnly);
  } else {
    file.setFileName(parser.value(input));
    opened = file.open(QIODevice::ReadOnly);
  }
  if (!opened) {
    error = (parser.isSet(input) ? parser.value(input) : QStringLiteral("standard input")) +
            QStringLiteral(": ") + file.errorString();
    return false;
  }
  bytes = file.readAll();
  return true;
}

// What a restore's JSON report holds besides the run: the differences once read back.
QJsonObject json_report(const Target& target, const links::RestoreRun& run,
                        const std::vector<links::Difference>& left) {
  // Starts from json_of(run), so the steps and the read-back state come first, with the unit and
  // any error added.
  QJsonObject report = json_of(run);
  report.insert("unit", target.given);
  if (!run.error.isEmpty()) report.insert("error", run.error);
  // Differences are listed only once the read-back is Done. A cut or unstarted read-back gives no
  // "differences" key at all, not an empty list.
  if (run.read_back == links::ReadBack::Done) {
    QJsonArray list;
    for (const links::Difference& d : left)
      list.append(QJsonObject{{"value", d.name},
                              {"saved", d.saved},
                              {"unit", d.read ? links::json_of(*d.read) : QJsonValue()}});
    report.insert("differences", list);
  }
  return report;
}

void print_differences(const Target& target, const std::vector<links::Difference>& left) {
  if (left.empty()) {
    // Silence would leave the operator guessing whether anything happened.
    print_line(target.given + QStringLiteral(": restored; every value reads back as saved"));
    return;
  }
  QList<QStringList> rows = {{"VALUE", "SAVED", "UNIT"}};
  for (const links::Difference& d : left)
    rows.append({d.name, d.saved, d.read ? cell_of(*d.read) : QStringLiteral("-")});
  print_table(rows);
}

// What became of one unit's restore: its report (into `reports` with --json; on
// standard output otherwise, under the unit's name when there are several) and its
// exit code.
int finish_unit(const QString& command, const Target& target, const links::RestoreRun& run,
                const std::vector<settings::Value>& saved, bool several, QJsonArray* reports) {
  // has_address reports the missing address on standard error. A JSON entry is added only with
  // several units: one unit alone then leaves reports empty, and run_restore prints no JSON at
  // all.
  if (!has_address(command, target)) {
    if (reports && several)
      reports->append(QJsonObject{{"unit", target.given}, {"error", no_address_reason(target)}});
    return kUnitFailed;
  }
  // Computed from run.now even when the run failed, so the JSON report still carries what was
  // read.
  const std::vector<links::Difference> left = links::differences(saved, run.now);
  if (reports) reports->append(json_report(target, run, left));
  // Without --json, a table appears only when something went wrong. Only then does a unit's name
  // go above it, and only with several units.
  const bool table = !reports && (!run.error.isEmpty() || !left.empty());
  if (table && several) print_line(target.given + QStringLiteral(":"));
  if (!run.error.isEmpty()) {
    // What the unit has been sent, and what not, for the operator to pick up from.
    if (table) print_table(table_of(run));
    report(command, target.given + QStringLiteral(": ") + run.error);
    return kUnitFailed;
  }
  // Without --json and with no error, this prints either the confirmation line or the differences
  // table.
  if (!reports) print_differences(target, left);
  // Any remaining difference fails the unit. For example, 3 differences give "UNIT: 3 values
  // differ after the restore".
  if (!left.empty()) {
    report(command,
           target.given + QStringLiteral(": %1 values differ after the restore").arg(left.size()));
    return kUnitFailed;
  }
  // A setting the unit read back otherwise and changed since still went wrong once.
  if (const QString differing = links::differing_text(run.settings); !differing.isEmpty()) {
    report(command, target.given + QStringLiteral(": ") + differing);
    return kUnitFailed;
  }
  return kOk;
}

}  // namespace

// Each refusal before the network step returns kUsage through usage_error, so a bad option or
// document never reaches a unit.
int run_restore(const QStringList& arguments) {
  const QString command = arguments.first();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Sends the settings that bring the unit to a backup document's values, reads it back and "
      "lists every value that still differs. The document is checked whole before anything is "
      "sent: another format version or a value out of range refuses it. Network settings are "
      "sent only with --network, after the read-back, followed by the re-link (SREL). Each "
      "setting is read back before the next goes out; the report lists each as confirmed (read "
      "back as sent), differs (read back otherwise), acknowledged (answered, and the unit has no "
      "read for it), unconfirmed (sent, with neither an answer nor a read to confirm it) or not "
      "sent."));
  parser.addPositionalArgument(command, QStringLiteral("UNIT: an IPv4 address or a MAC."),
                               command + QStringLiteral(" UNIT... [-i FILE]"));
  const CommonOptions common;
  const QCommandLineOption input{
      {"i", "input"}, "Read the document from FILE (default: standard input).", "FILE"};
  const QCommandLineOption network{"network",
                                   "Restore the address type, address, net mask and gateway too."};
  const QCommandLineOption dry_run{"dry-run", "Print the commands instead of sending them."};
  parser.addOptions(
      {input, network, dry_run, common.timeout, common.seconds, common.parallel, common.json});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;
  if (operands.isEmpty()) return usage_error(command, QStringLiteral("name the units"));
  UnitOptions units;
  if (!read_unit_options(command, parser, common, operands, units)) return kUsage;
  QString error;
  // The parallel count is read before the document, so a bad --parallel is refused without reading
  // standard input.
  const auto at_once = units_at_once(parser, common.parallel, error);
  if (!at_once) return usage_error(command, error);

  QByteArray bytes;
  if (!read_input(parser, input, bytes, error)) return usage_error(command, error);
  const auto document = links::read_backup(bytes, error);
  // A document refused here, or by the plan below, stops the whole call: nothing is sent to any
  // unit.
  if (!document) return usage_error(command, QStringLiteral("document refused: ") + error);
  const settings::RestorePlan plan =
      settings::plan_restore(document->values, parser.isSet(network));
  if (!plan.error.empty())
    return usage_error(command, QStringLiteral("document refused: ") + links::text_of(plan.error));

  // The dry run returns before complete_targets, so it makes no discovery search and no
  // connection. The plan's settings are printed first, then its network steps.
  if (parser.isSet(dry_run)) {
    for (const auto* part : {&plan.settings, &plan.network})
      for (const settings::SettingCommand& c : *part) print_line(links::text_of(c.text));
    return kOk;
  }

  // MACs are not sought (want_macs false). A target still without an address stays in the list:
  // restore_unit sends it nothing, and finish_unit reports it.
  complete_targets(command, units.targets, units.search_ms, false);
  const std::vector<Target>& targets = units.targets;
  std::vector<links::RestoreRun> runs;
  {
    // The scope ends the Progress before any report is printed, so the counter line is cleared and
    // does not mix with the reports.
    Progress progress(command, int(targets.size()));
    runs = run_tasks<links::RestoreRun>(
        targets.size(), *at_once,
        [&](std::size_t i) { return restore_unit(targets[i], plan, units); },
        [&](std::size_t i) { progress.unit_done(targets[i].given); });
  }
  const bool several = targets.size() > 1;
  QJsonArray reports;
  int code = kOk;
  // Reports follow the targets' order, not the order the runs ended in. One failed unit makes the
  // whole exit code kUnitFailed.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (finish_unit(command, targets[i], runs[i], document->values, several,
                    parser.isSet(common.json) ? &reports : nullptr) != kOk)
      code = kUnitFailed;
  }
  // One unit's report alone, as it always was; several in a list.
  if (parser.isSet(common.json) && several) print_json(reports);
  // A single unit's JSON is its object alone. It is absent when that unit had no address, because
  // finish_unit then added nothing.
  if (parser.isSet(common.json) && !several && !reports.isEmpty())
    print_json(reports.first().toObject());
  return code;
}

}  // namespace cli
