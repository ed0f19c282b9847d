#include "RestoreRun.h"

#include <QJsonArray>

#include "Output.h"
#include "Set.h"
#include "Status.h"
#include "links/UnitSession.h"

namespace cli {

namespace {

// Reads every status value back. Any answer there confirms every setting written before.
links::Task<bool> read_back(UnitSession& session, RestoreRun& run) {
  run.read_back = ReadBack::Cut;
  const bool done = co_await read_status(session, run.now);
  if (!run.now.empty()) confirm_written(run.settings);
  if (done) run.read_back = ReadBack::Done;
  co_return done;
}

QString read_back_name(ReadBack state) {
  switch (state) {
    case ReadBack::NotStarted:
      return QStringLiteral("not started");
    case ReadBack::Cut:
      return QStringLiteral("cut");
    case ReadBack::Done:
      return QStringLiteral("done");
  }
  return {};
}

QString state_of(const Step& step) {
  const std::string_view name = delivery_name(step.delivery);
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QJsonArray steps_json(const std::vector<Step>& steps) {
  QJsonArray list;
  for (const Step& step : steps) {
    list.append(QJsonObject{{"setting", text_of(step.command.setting)},
                            {"command", text_of(step.command.text)},
                            {"state", state_of(step)}});
  }
  return list;
}

void append_rows(QList<QStringList>& rows, const std::vector<Step>& steps) {
  for (const Step& step : steps)
    rows.append({text_of(step.command.setting), text_of(step.command.text), state_of(step)});
}

}  // namespace

links::Task<RestoreRun> restore_unit(Target target, RestorePlan plan, UnitOptions units) {
  RestoreRun run{steps_of(plan.settings), ReadBack::NotStarted, {}, steps_of(plan.network), {}};
  if (target.address.isEmpty()) co_return run;  // nothing sent
  UnitSession session(target.address, units.reply_ms());
  const bool ok = co_await session.open() &&
                  co_await send_steps(session, run.settings, units.timeout_ms) &&
                  co_await read_back(session, run) &&
                  co_await send_steps(session, run.network, units.timeout_ms);
  if (ok) {
    co_await session.close();
  } else {
    run.error = session.error();
  }
  co_return run;
}

QJsonObject json_of(const RestoreRun& run) {
  QJsonObject object{{"settings", steps_json(run.settings)},
                     {"read_back", read_back_name(run.read_back)}};
  if (!run.network.empty()) object.insert("network", steps_json(run.network));
  return object;
}

QList<QStringList> table_of(const RestoreRun& run) {
  QList<QStringList> rows = {{"SETTING", "COMMAND", "STATE"}};
  append_rows(rows, run.settings);
  const std::vector<StatusRead>& reads = status_reads();
  rows.append({QStringLiteral("read-back"),
               text_of(reads.front().query) + QStringLiteral(" .. ") + text_of(reads.back().query),
               read_back_name(run.read_back)});
  append_rows(rows, run.network);
  return rows;
}

}  // namespace cli
