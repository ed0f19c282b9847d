// The status bar and the traffic log against wallsim: the bar's texts through connect,
// switching units and dropping the links, and the log's rows of a scripted exchange.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "ConsoleFixture.h"
#include "EventPump.h"
#include "Wallsim.h"
#include "traffic_log/TrafficLogModel.h"

namespace {

struct Row {
  QString unit;
  QString direction;
  QString text;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.unit.toStdString() << ' ' << row.direction.toStdString() << ' '
       << row.text.toStdString();
}

class StatusBarAndLog : public ConsoleTest {
 protected:
  // The log's rows of `unit` so far.
  std::vector<Row> rows_of(const QString& unit) const {
    TrafficLogModel* log = window->traffic_log;
    log->flush();
    std::vector<Row> rows;
    for (int r = 0; r < log->rowCount(); ++r) {
      if (log->cell_text(r, TrafficLogModel::UnitColumn) != unit) continue;
      rows.push_back({unit, log->cell_text(r, TrafficLogModel::DirectionColumn),
                      log->cell_text(r, TrafficLogModel::TextColumn)});
    }
    return rows;
  }
  bool has_row(const Row& row) const {
    const auto rows = rows_of(row.unit);
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  }
  // The bar shows the state within its 100 ms of catching up.
  void expect_bar(const QString& link, const QString& links, const QString& sent,
                  const QString& reply) const {
    // "Sent 12:01:02: SOSDI"
    const QString time(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
    const QRegularExpression sent_line(QStringLiteral("^Sent %1: %2$").arg(time, sent));
    const QRegularExpression reply_line(QStringLiteral("^Reply %1: %2$").arg(time, reply));
    pump_until([&] {
      return window->lbl_status_link->text() == link && window->lbl_status_links->text() == links &&
             sent_line.match(window->lbl_status_sent->text()).hasMatch() &&
             reply_line.match(window->lbl_status_reply->text()).hasMatch();
    });
    EXPECT_EQ(window->lbl_status_link->text(), link);
    EXPECT_EQ(window->lbl_status_links->text(), links);
    EXPECT_TRUE(sent_line.match(window->lbl_status_sent->text()).hasMatch())
        << window->lbl_status_sent->text().toStdString();
    EXPECT_TRUE(reply_line.match(window->lbl_status_reply->text()).hasMatch())
        << window->lbl_status_reply->text().toStdString();
  }
};

TEST_F(StatusBarAndLog, BarFollowsConnectSwitchAndDrop) {
  EXPECT_EQ(window->lbl_status_link->text(), "not connected");
  EXPECT_EQ(window->lbl_status_links->text(), "0 of 0 links open");
  start_wallsim({unit_json(0), unit_json(1), unit_json(2, {{"close_after", 1}})}, 0);
  expect_bar("10.77.0.11 connected", "3 of 3 links open", "RMUTE", "MUTE\\d+");

  prompter.answers = {BoxAnswer::No};
  window->cbo_ipaddr->setCurrentIndex(1);
  expect_bar("10.77.0.12 connected", "3 of 3 links open", "SOSDI", "OSDI");

  window->send_line(2, QStringLiteral("RPOW"));  // the unit closes its link after one command
  ASSERT_TRUE(pump_until([&] { return window->lbl_status_links->text() == "2 of 3 links open"; }));
  EXPECT_EQ(window->lbl_status_link->text(), "10.77.0.12 connected");

  window->btn_discon->click();
  pump_until([&] { return window->lbl_status_links->text() == "0 of 3 links open"; });
  EXPECT_EQ(window->lbl_status_link->text(), "10.77.0.12 not connected");
  EXPECT_EQ(window->lbl_status_links->text(), "0 of 3 links open");
}

// Lines sent one after another within one pass of the event loop leave the bar as it
// was, every field where it was, until the bar catches up and shows the last of them and
// its reply.
TEST_F(StatusBarAndLog, BarShowsABurstOfLinesOnceItCatchesUp) {
  start_wallsim({unit_json(0)}, 0);
  expect_bar("10.77.0.11 connected", "1 of 1 links open", "RMUTE", "MUTE\\d+");
  const QList<QLabel*> fields = {window->lbl_status_link, window->lbl_status_links,
                                 window->lbl_status_sent, window->lbl_status_reply};
  QList<QRect> places;
  for (const QLabel* field : fields) places << field->geometry();
  const QString before = window->lbl_status_sent->text();

  QStringList shown_during;
  for (int line = 0; line < 40; ++line) {
    window->send_selected(line % 2 == 0 ? QStringLiteral("RPOW") : QStringLiteral("RVER"));
    shown_during << window->lbl_status_sent->text();
  }
  EXPECT_EQ(shown_during.count(before), shown_during.size())
      << shown_during.join(" | ").toStdString();

  expect_bar("10.77.0.11 connected", "1 of 1 links open", "RVER", "VERS.+");
  for (qsizetype k = 0; k < fields.size(); ++k) EXPECT_EQ(fields[k]->geometry(), places[k]) << k;
  EXPECT_EQ(window->lbl_status_sent->accessibleName(),
            "Last command sent: " + window->lbl_status_sent->text());
}

TEST_F(StatusBarAndLog, LogShowsEveryLinksLinesAndEventsInOrder) {
  start_wallsim(
      {unit_json(0, {{"telnet_greeting", true}}), unit_json(1), unit_json(2, {{"close_after", 1}})},
      0);
  const QString first = unit_ip_text(0);
  const auto rows = rows_of(first);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Row{first, "event", "connecting"}));
  EXPECT_EQ(rows[1], (Row{first, "event", "connected"}));
  // The telnet greeting, its bytes in hex, and the connect's commands in their order.
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const Row& row) {
    return row.direction == "received" &&
           row.text.startsWith("<FF FB 01 FF FB 03 FF FD 03 FF FD 1F>");
  }));
  QStringList sent;
  for (const Row& row : rows)
    if (row.direction == "sent") sent << row.text;
  QStringList expected;
  for (const QString& command : connect_commands()) expected << command + "<CR><LF>";
  EXPECT_EQ(sent, expected);

  // What an unselected unit sends is read and thrown away by the console, and logged.
  prompter.answers = {BoxAnswer::No};
  window->cbo_ipaddr->setCurrentIndex(1);
  window->send_line(0, QStringLiteral("RPOW"));
  ASSERT_TRUE(pump_until([&] {
    const auto now = rows_of(first);
    return !now.empty() && now.back().direction == "received" && now.back().text.startsWith("POWE");
  }));
  EXPECT_TRUE(rows_of(first).back().text.endsWith("<CR><LF>"));

  const QString closing = unit_ip_text(2);
  window->send_line(2, QStringLiteral("RPOW"));
  ASSERT_TRUE(pump_until([&] { return has_row({closing, "event", "closed by the unit"}); }));
  window->btn_discon->click();
  window->traffic_log->flush();
  EXPECT_EQ(rows_of(first).back(), (Row{first, "event", "closed by the console"}));
  EXPECT_EQ(rows_of(closing).back(), (Row{closing, "event", "closed by the unit"}));
}

// A reply that never comes: the time-out shows in the log before the console closes.
TEST_F(StatusBarAndLog, ReplyTimeOutIsLoggedBeforeTheLinkIsClosed) {
  sim = std::make_unique<Wallsim>(
      QJsonArray{unit_json(0, {{"silent_commands", QJsonArray{"RBEZ"}}})});
  ASSERT_TRUE(sim->ready());
  const QString unit = unit_ip_text(0);
  set_units({unit}, 0);
  window->reply_timeout_ms = 300;
  connect_units();
  EXPECT_EQ(prompter.texts(),
            QStringList{"Ethernet is disconnected !"});  // the connect's read-back
  const auto rows = rows_of(unit);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], (Row{unit, "event", "time-out: no reply"}));
  EXPECT_EQ(rows.back(), (Row{unit, "event", "closed by the console"}));
}

}  // namespace
