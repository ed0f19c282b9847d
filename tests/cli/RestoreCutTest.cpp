// A restore that the unit cuts short by closing its link: the report lists every step
// with what became of it, and never calls a command the unit received "not sent" nor one
// it never received "confirmed" or "acknowledged"; the settings after the cut are all
// "not sent".
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliRun.h"
#include "CustomUnit.h"
#include "Wallsim.h"

namespace {

struct CutCase {
  int close_after;         // the unit answers this many commands, then closes
  const char* read_back;   // where the read-back stands
  int confirmed_settings;  // the settings that must be reported confirmed or acknowledged
};

// 28 settings, each followed by the read that confirms it, 31 read-back queries, then the
// network chain of 5: cut among the settings, in the read-back and in the network chain.
const CutCase kCases[] = {
    {4, "not started", 2},
    {14, "not started", 7},
    {70, "cut", 28},
    {90, "done", 28},
};

QStringList commands_of(const QJsonArray& steps) {
  QStringList list;
  for (const QJsonValue& step : steps) list << step.toObject().value("command").toString();
  return list;
}

}  // namespace

TEST(CliRestoreCut, ReportListsWhatWasConfirmedAcknowledgedUnconfirmedAndNotSent) {
  QJsonArray units = {unit_json(0, {}, custom_state())};
  for (const CutCase& c : kCases)
    units.append(unit_json(int(units.size()), QJsonObject{{"close_after", c.close_after}}));
  Wallsim sim(units);
  ASSERT_TRUE(sim.ready());
  const CliResult backup = run_cli({"backup", unit_ip_text(0)});
  ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
  const QStringList plan =
      QString::fromUtf8(
          run_cli({"restore", unit_ip_text(1), "--network", "--dry-run"}, backup.out).out)
          .trimmed()
          .split('\n');
  ASSERT_EQ(plan.size(), 28 + 5);

  for (int i = 0; i < int(std::size(kCases)); ++i) {
    const CutCase& c = kCases[i];
    const int unit = i + 1;
    SCOPED_TRACE(c.close_after);
    const CliResult result =
        run_cli({"restore", unit_ip_text(unit), "--network", "--json"}, backup.out);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.contains(unit_ip_text(unit) + ": the unit closed the link"))
        << result.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(result.out).object();
    EXPECT_EQ(report.value("unit").toString(), unit_ip_text(unit));
    EXPECT_TRUE(report.value("error").toString().startsWith("the unit closed the link"));
    EXPECT_EQ(report.value("read_back").toString(), c.read_back);
    QJsonArray steps = report.value("settings").toArray();
    for (const QJsonValue& step : report.value("network").toArray()) steps.append(step);
    ASSERT_EQ(commands_of(steps), plan);

    // The states in order: done, at most one unconfirmed (the one under way at the cut;
    // the re-link has neither answer nor read), then the rest not sent.
    const QStringList received = sim.texts(unit, "tcp-rx");
    int unconfirmed = 0, confirmed = 0;
    bool not_sent_seen = false;
    for (const QJsonValue& value : steps) {
      const QJsonObject step = value.toObject();
      const QString state = step.value("state").toString();
      const QString command = step.value("command").toString();
      SCOPED_TRACE(command.toStdString() + ": " + state.toStdString());
      EXPECT_TRUE(
          QStringList({"confirmed", "acknowledged", "unconfirmed", "not sent"}).contains(state));
      EXPECT_FALSE(step.value("setting").toString().isEmpty());
      if (state == "unconfirmed") ++unconfirmed;
      if (state == "confirmed" || state == "acknowledged") {
        ++confirmed;
        EXPECT_TRUE(received.contains(command));
      }
      if (state == "not sent") {
        not_sent_seen = true;
        EXPECT_FALSE(received.contains(command));
      } else {
        EXPECT_FALSE(not_sent_seen) << "a step after one not sent";
      }
    }
    EXPECT_LE(unconfirmed, 1);
    EXPECT_GE(confirmed, c.confirmed_settings);
    EXPECT_TRUE(not_sent_seen);  // the re-link at least never went out

    // The table says the same for people: every command, and the read-back, with a state.
    const CliResult table = run_cli({"restore", unit_ip_text(unit), "--network"}, backup.out);
    EXPECT_EQ(table.code, 1);
    const QStringList rows = QString::fromUtf8(table.out).trimmed().split('\n');
    ASSERT_EQ(rows.size(), 1 + 28 + 1 + 5) << table.out.toStdString();
    EXPECT_TRUE(rows[0].startsWith("SETTING")) << rows[0].toStdString();
    EXPECT_TRUE(rows[29].startsWith("read-back")) << rows[29].toStdString();
  }
}
