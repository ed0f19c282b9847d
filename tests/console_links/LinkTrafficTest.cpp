// What goes over connected links: sending to all, waits and their ends, replies in
// unusual shapes, and a flooding unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ConsoleFixture.h"
#include "EventPump.h"
#include "Wallsim.h"
#include "control_links/ControlLink.h"

namespace {

class Links : public ConsoleTest {
 protected:
  // wallsim with `units`, entry `selected` connected; the connect's read-back has
  // completed and its box is cleared.
  void start(const QJsonArray& units, int selected) {
    start_wallsim(units, selected);
    EXPECT_EQ(prompter.texts(), QStringList{"Refresh completed !"});
    prompter.boxes.clear();
  }
  // As start, but connected to a plain unit added after `units`, then switched to entry
  // `selected` with "No" to the refresh question: that unit has had the OSD exchange
  // alone, so its faults meet the test's own commands rather than the status read-back
  // (where a silent or slow unit would end or drag out the connect).
  void start_switched(QJsonArray units, int selected) {
    units.append(unit_json(static_cast<int>(units.size())));
    start(units, static_cast<int>(units.size()) - 1);
    prompter.answers = {BoxAnswer::No};
    window->cbo_ipaddr->setCurrentIndex(selected);
    EXPECT_EQ(prompter.texts(),
              QStringList{"Do you want to refresh the parameters for this MAC device ?"});
    prompter.boxes.clear();
  }
};

TEST_F(Links, SendAllReachesEveryEntryWhicheverIsSelected) {
  start({unit_json(0), unit_json(1), unit_json(2), unit_json(3)}, 2);
  window->send_all(QStringLiteral("SWDE"));
  for (int unit = 0; unit < 4; ++unit) {
    SCOPED_TRACE(unit);
    ASSERT_TRUE(sim->wait_for(unit, "tcp-rx", "SWDE"));
    // Only the selected unit had the connect's traffic before it.
    EXPECT_EQ(sim->texts(unit, "tcp-rx"),
              unit == 2 ? connect_commands() << "SWDE" : QStringList{"SWDE"});
  }
}

TEST_F(Links, SendingOnClosedLinksDoesNothing) {
  start({unit_json(0)}, 0);
  window->drop_links();
  window->send_all(QStringLiteral("SWDE"));
  window->send_selected(QStringLiteral("RPOW"));
  window->send_line(9, QStringLiteral("RPOW"));
  window->send_line(-1, QStringLiteral("RPOW"));
  pump_for(300);
  EXPECT_EQ(sim->texts(0, "tcp-rx"), connect_commands());
}

TEST_F(Links, IdNumberPickReachesTheSelectedUnit) {
  start({unit_json(0), unit_json(1), unit_json(2)}, 0);
  window->cbo_model->setCurrentIndex(2);
  ASSERT_TRUE(sim->wait_for(0, "tcp-rx", "SMDN 2"));
  EXPECT_TRUE(sim->texts(1, "tcp-rx").isEmpty());
}

TEST_F(Links, WaitEndsWhenTheLinksAreDropped) {
  start_switched({unit_json(0, {{"silent_commands", QJsonArray{"RPOW"}}})}, 0);
  window->sys_read_step = 1;
  window->send_selected(QStringLiteral("RPOW"));
  QTimer::singleShot(200, window.get(), [this] { window->btn_discon->click(); });
  window->wait_step(window->sys_read_step, 2);
  EXPECT_EQ(window->sys_read_step, 1);
  EXPECT_TRUE(prompter.boxes.empty());
  expect_disconnected_state();
  // A wait that starts with the links down ends at once.
  window->wait_step(window->sys_read_step, 2);
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(Links, UnansweredReplyCountsAsALostLinkAfterTheReplyTimeout) {
  window->reply_timeout_ms = 300;
  sim = std::make_unique<Wallsim>(QJsonArray{unit_json(0, {{"tcp_silent", true}})});
  ASSERT_TRUE(sim->ready());
  set_units({unit_ip_text(0)}, 0);
  connect_units();  // its "SOSDI" is never answered
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Critical);
  EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Ethernet is disconnected !"));
  expect_disconnected_state();
  EXPECT_TRUE(sim->wait_for(0, "tcp-close", "peer closed"));
}

TEST_F(Links, ClosingTheWindowEndsAWaitQuietly) {
  start_switched({unit_json(0, {{"silent_commands", QJsonArray{"RPOW"}}})}, 0);
  window->sys_read_step = 1;
  window->send_selected(QStringLiteral("RPOW"));
  QTimer::singleShot(200, window.get(), [this] { window->close(); });
  window->wait_step(window->sys_read_step, 2);
  EXPECT_TRUE(window->window_closing);
  EXPECT_TRUE(prompter.boxes.empty());
  window->report_link_loss();  // no box once the window is closing
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(Links, TwoRepliesInOneRead) {
  const QJsonObject state{{"id", 2}, {"power", 1}};
  start_switched({unit_json(0, {{"coalesce_replies", true}}, state), unit_json(1), unit_json(2)},
                 0);
  window->sys_read_step = 1;
  window->send_selected(QStringLiteral("RPOW"));
  window->send_selected(QStringLiteral("RMDN"));
  window->wait_step(window->sys_read_step, 4);
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_EQ(window->sys_read_step, 4);
  EXPECT_FALSE(window->power_ctl(1)->isHidden());
  EXPECT_EQ(window->cbo_model->currentIndex(), 2);
  EXPECT_EQ(window->TextInfo->text(), QStringLiteral("MODN002"));
  // The selection made by the read-back sends nothing back.
  pump_for(300);
  EXPECT_EQ(sim->texts(0, "tcp-rx"), (QStringList{"SOSDI", "RPOW", "RMDN"}));
}

// A reply cut anywhere over two reads is still one reply: the connect's "OSDI", and
// "POWE000", which read as "POWE0" alone would show "Power ON".
TEST_F(Links, ReplySplitAnywhereOverTwoReadsIsRecognised) {
  const QJsonObject power_off{{"power", 0}};
  const int reply_bytes = 9;  // "POWE000" CR LF
  for (int at = 1; at < reply_bytes; ++at) {
    SCOPED_TRACE(at);
    start_switched({unit_json(0, {{"split_replies", true}, {"split_at", at}}, power_off)}, 0);
    EXPECT_EQ(window->osd_info_flag, 2);
    window->sys_read_step = 1;
    window->send_selected(QStringLiteral("RPOW"));
    window->wait_step(window->sys_read_step, 2);
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
    EXPECT_FALSE(window->power_ctl(2)->isHidden());
    EXPECT_TRUE(window->power_ctl(1)->isHidden());
    EXPECT_EQ(window->TextInfo->text(), QStringLiteral("POWE000"));
    window->drop_links();
    sim.reset();
  }
}

// Text without a line end is a reply once the unit has been quiet for a moment.
TEST_F(Links, UnitThatNeverEndsItsRepliesStillWorks) {
  start_switched({unit_json(0, {{"unended_replies", true}}, {{"power", 0}})}, 0);
  EXPECT_EQ(window->osd_info_flag, 2);
  window->sys_read_step = 1;
  window->send_selected(QStringLiteral("RPOW"));
  window->wait_step(window->sys_read_step, 2);
  window->send_selected(QStringLiteral("RMDN"));
  window->wait_step(window->sys_read_step, 4);
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_FALSE(window->power_ctl(2)->isHidden());
  EXPECT_EQ(window->cbo_model->currentIndex(), 0);
  EXPECT_EQ(window->TextInfo->text(), QStringLiteral("MODN000"));
}

// The selected unit closing its link ends a reply wait at once: as a lost link when the
// reply did not come, as a reply when it came (also unended) just before the close.
TEST_F(Links, SelectedUnitClosingItsLinkEndsTheWait) {
  struct Case {
    const char* name;
    QJsonObject faults;
    bool answered;
  };
  const Case cases[] = {
      {"closes instead of answering",
       {{"close_after", 2}, {"silent_commands", QJsonArray{"RPOW"}}},
       false},
      {"answers, then closes", {{"close_after", 2}}, true},
      {"answers without a line end, then closes",
       {{"close_after", 2}, {"unended_replies", true}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_switched({unit_json(0, c.faults)}, 0);
    window->sys_read_step = 1;
    window->send_selected(QStringLiteral("RPOW"));
    QElapsedTimer clock;
    clock.start();
    window->wait_step(window->sys_read_step, 2);
    EXPECT_TRUE(sim->wait_for(0, "tcp-close", "close_after 2"));
    if (c.answered) {
      EXPECT_EQ(window->sys_read_step, 2);
      EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
    } else {
      EXPECT_LT(clock.elapsed(), 3000);  // well before the 10 s reply time-out
      ASSERT_EQ(prompter.boxes.size(), 1u);
      EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Critical);
      EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Ethernet is disconnected !"));
      expect_disconnected_state();
      // Reported once: a further wait ends at once, quietly.
      window->wait_step(window->sys_read_step, 2);
      EXPECT_EQ(prompter.boxes.size(), 1u);
    }
    window->drop_links();
    prompter.boxes.clear();
    sim.reset();
  }
}

TEST_F(Links, AnotherUnitClosingItsLinkLeavesTheWaitRunning) {
  start_switched({unit_json(0, {{"reply_delay_ms_tcp", 500}}), unit_json(1, {{"close_after", 1}})},
                 0);
  window->sys_read_step = 1;
  window->send_all(QStringLiteral("RPOW"));
  window->wait_step(window->sys_read_step, 2);
  EXPECT_EQ(window->sys_read_step, 2);
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_TRUE(window->is_connected);
  EXPECT_FALSE(window->link_open(1));  // closed while the wait ran
}

TEST_F(Links, TelnetGreetingIsIgnored) {
  start_switched({unit_json(0, {{"telnet_greeting", true}})}, 0);
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(window->osd_info_flag, 2);
  EXPECT_EQ(window->TextInfo->text(), QStringLiteral("OSDI"));
}

TEST_F(Links, GarbageLinesBeforeEveryAnswer) {
  start({unit_json(0, {{"garbage_lines", true}})}, 0);
  window->sys_read_step = 1;
  window->send_selected(QStringLiteral("RPOW"));
  window->wait_step(window->sys_read_step, 2);
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(window->sys_read_step, 2);
}

// AddressSanitizer keeps freed memory in quarantine, so resident memory follows what
// was allocated in all, not what is kept; the bound only means something without it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedMemoryIsKept = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedMemoryIsKept = true;
#else
constexpr bool kFreedMemoryIsKept = false;
#endif
#else
constexpr bool kFreedMemoryIsKept = false;
#endif

long long resident_kib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

TEST_F(Links, FloodOnAnUnselectedLinkIsReadAndDropped) {
  constexpr qint64 kFlood = 10 * 1024 * 1024;
  sim =
      std::make_unique<Wallsim>(QJsonArray{unit_json(0), unit_json(1, {{"flood_bytes", kFlood}})});
  ASSERT_TRUE(sim->ready());
  set_units({unit_ip_text(0), unit_ip_text(1)}, 0);

  // Count what reaches the flooded link, then let the intake take it as usual.
  ControlLink* flooded = window->wsk_client(1);
  QObject::disconnect(flooded, &QIODevice::channelReadyRead, window.get(), nullptr);
  qint64 arrived = 0;
  long long peak_kib = 0;
  QObject::connect(flooded, &QIODevice::channelReadyRead, window.get(), [&] {
    arrived += flooded->bytesAvailable();
    EXPECT_LE(flooded->bytesAvailable(), 64 * 1024);
    window->wsk_client_DataArrival(1);
    EXPECT_EQ(flooded->bytesAvailable(), 0);
    peak_kib = std::max(peak_kib, resident_kib());
  });
  const long long before_kib = resident_kib();
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(20);

  connect_units();
  ASSERT_TRUE(window->is_connected);
  EXPECT_EQ(prompter.texts(), QStringList{"Refresh completed !"});  // read back during the flood
  prompter.boxes.clear();
  ASSERT_TRUE(pump_until([&] { return arrived >= kFlood; }, 60000)) << arrived;
  // Still answering on the selected link.
  window->sys_read_step = 1;
  window->send_selected(QStringLiteral("RPOW"));
  window->wait_step(window->sys_read_step, 2);
  EXPECT_EQ(window->sys_read_step, 2);
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_GT(ticks, 0);
  const long long growth_kib = peak_kib - before_kib;
  std::printf("flood: %lld bytes taken in, resident memory grew by %lld KiB at most\n",
              static_cast<long long>(arrived), growth_kib);
  if (!kFreedMemoryIsKept) {
    EXPECT_LT(growth_kib, 6 * 1024);  // the flood is 10 MiB
  }
}

// A unit that sends megabytes without a line end before its replies: the status bar
// shows a bounded piece of each read, so the connect's exchange and read-back still
// finish within their reply time-outs, the window shown.
TEST_F(Links, FloodWithoutALineEndOnTheSelectedLinkStillConnects) {
  constexpr qint64 kFlood = 10 * 1024 * 1024;
  sim = std::make_unique<Wallsim>(
      QJsonArray{unit_json(0, {{"flood_bytes", kFlood}, {"flood_one_line", true}})});
  ASSERT_TRUE(sim->ready());
  set_units({unit_ip_text(0)}, 0);
  window->show();
  qint64 arrived = 0;
  qsizetype longest_shown = 0;
  // Connected after the status bar's own slot, so it sees the text that slot has set.
  QObject::connect(window->wsk_client(0), &ControlLink::traffic, window.get(),
                   [&](ControlLink::Direction direction, const QByteArray& bytes) {
                     if (direction != ControlLink::Direction::Received) return;
                     arrived += bytes.size();
                     longest_shown =
                         std::max(longest_shown, window->lbl_status_reply->text().size());
                   });
  connect_units();
  EXPECT_TRUE(window->is_connected);
  EXPECT_EQ(prompter.texts(), QStringList{"Refresh completed !"});
  EXPECT_GT(arrived, kFlood);
  EXPECT_LE(longest_shown, 200);
}

}  // namespace
