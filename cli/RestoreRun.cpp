/*
 * Runs one restore plan against one target as a coroutine, then turns the resulting RestoreRun
 * into JSON or table rows. The run starts from restore_run_of(plan), so a unit never reached still
 * lists every step in its first state. carry_out, given the open session, fills in the steps,
 * read-back and values.
 */
#include "RestoreRun.h"

#include "links/StepReport.h"
#include "links/UnitSession.h"
#include "links/ValueJson.h"

namespace cli {

namespace {

// A ReadBack value outside the three cases gives an empty name.
QString read_back_name(links::ReadBack state) {
  switch (state) {
    case links::ReadBack::NotStarted:
      return QStringLiteral("not started");
    case links::ReadBack::Cut:
      return QStringLiteral("cut");
    case links::ReadBack::Done:
      return QStringLiteral("done");
  }
  return {};
}

void append_rows(QList<QStringList>& rows, const std::vector<settings::Step>& steps) {
  for (const settings::Step& step : steps)
    rows.append({links::text_of(step.command.setting), links::text_of(step.command.text),
                 links::state_of(step)});
}

}  // namespace

links::Task<links::RestoreRun> restore_unit(Target target, settings::RestorePlan plan,
                                            UnitOptions units) {
  links::RestoreRun run = links::restore_run_of(plan);
  // No error is set here: finish_unit reports the missing address through has_address.
  if (target.address.isEmpty()) co_return run;  // nothing sent
  links::UnitSession session(target.address, units.reply_ms());
  // carry_out starts only if open succeeded. The session is closed only on success; on failure its
  // error is recorded and the steps stay as carry_out left them.
  const bool ok =
      co_await session.open() && co_await links::carry_out(session, run, units.timeout_ms);
  if (ok) {
    co_await session.close();
  } else {
    run.error = session.error();
  }
  co_return run;
}

QJsonObject json_of(const links::RestoreRun& run) {
  QJsonObject object{{"settings", links::json_of(run.settings)},
                     {"read_back", read_back_name(run.read_back)}};
  if (!run.network.empty()) object.insert("network", links::json_of(run.network));
  return object;
}

QList<QStringList> table_of(const links::RestoreRun& run) {
  QList<QStringList> rows = {{"SETTING", "COMMAND", "STATE"}};
  append_rows(rows, run.settings);
  // front() and back() need status_reads() to be non-empty. The read-back row shows the first and
  // last queries as a range, and the network rows follow it, as they are sent after the read-back.
  const std::vector<settings::StatusRead>& reads = settings::status_reads();
  rows.append({QStringLiteral("read-back"),
               links::text_of(reads.front().query) + QStringLiteral(" .. ") +
                   links::text_of(reads.back().query),
               read_back_name(run.read_back)});
  append_rows(rows, run.network);
  return rows;
}

}  // namespace cli
