// The fleet on wallsim: each unit's link kept open and read as mosaicore-cli reads it,
// lost and opened again, followed to a new address by its MAC, and written to.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <memory>
#include <variant>

#include "EventPump.h"
#include "Wallsim.h"
#include "links/ValueJson.h"
#include "protocol/settings/Delivery.h"
#include "protocol/settings/SettingKeys.h"
#include "protocol/settings/UnitValues.h"
#include "server/fleet/Fleet.h"

namespace {

// One `Fleet::event` as the fixture keeps it: the kind is turned into its name by
// `event_kind_name`, so tests pick events out by strings such as "link", "address" or "discovery".
struct Seen {
  QString kind, mac, text;
};

// Each test gets a fresh `Fleet`. Every `unit_changed`, `event` and `unit_moved` it emits is kept
// in the order emitted, and unit indexes are mapped to units through `unit_mac` and
// `unit_ip_text`.
class FleetTest : public ::testing::Test {
 protected:
  // The service's waits, shortened: no search, no poll, no full reads, links reopened
  // within 0.1 to 0.4 s.
  static server::FleetOptions quick() {
    // Tests that need one of these waits copy the options and raise just that field, for example
    // `poll_interval_s = 1`, while the rest stay off or short.
    server::FleetOptions options;
    options.discovery_interval_s = 0;
    options.poll_interval_s = 0;
    options.refresh_interval_s = 0;
    options.reconnect_first_ms = 100;
    options.reconnect_max_ms = 400;
    return options;
  }

  // With the given units known, as the store hands them over.
  void start(const server::FleetOptions& options, const std::vector<int>& known) {
    // The signals are connected before `fleet->start`, because `start` can emit synchronously; the
    // announcement test sees `unit_added` as soon as `start` returns.
    fleet = std::make_unique<server::Fleet>(options);
    QObject::connect(fleet.get(), &server::Fleet::unit_changed,
                     [this](const server::UnitState& state) { changes.push_back(state); });
    QObject::connect(fleet.get(), &server::Fleet::event,
                     [this](server::EventKind kind, const QString& mac, const QString& text) {
                       events.push_back({server::event_kind_name(kind), mac, text});
                     });
    QObject::connect(fleet.get(), &server::Fleet::unit_moved,
                     [this](const server::StoredUnit& unit) { moves.push_back(unit); });
    std::vector<server::StoredUnit> units;
    // Each known unit index becomes a `StoredUnit` of its MAC and address text. An empty list
    // starts a fleet that knows no unit, so every unit it later has came from `add`.
    for (int unit : known) units.push_back({unit_mac(unit), unit_ip_text(unit)});
    fleet->start(units);
  }

  // A MAC the fleet does not know yields a default `UnitState`, so a condition such as `s.online`
  // reads false and `wait_for` keeps pumping.
  server::UnitState state(int unit) const {
    return fleet->unit(unit_mac(unit)).value_or(server::UnitState{});
  }

  // Returns false when `pump_until` gives up before the condition holds for the unit's current
  // state; the unit defaults to index 0.
  bool wait_for(const std::function<bool(const server::UnitState&)>& condition, int unit = 0) {
    return pump_until([&] { return condition(state(unit)); });
  }

  template <typename T>
  T run(links::Task<T> task) {
    // Starts the task with a callback that marks it done, then pumps until then. If the task never
    // ends, the test fails here and a default `T` is returned, so `value()` is only read from a
    // finished task.
    bool done = false;
    task.start([&done] { done = true; });
    EXPECT_TRUE(pump_until([&done] { return done; }));
    return done ? task.value() : T{};
  }

  QStringList texts_of(const QString& kind) const {
    // The texts of every kept event of one kind, in the order they were emitted.
    QStringList texts;
    for (const Seen& seen : events)
      if (seen.kind == kind) texts << seen.text;
    return texts;
  }

  // The values of `online` one after the other as unit_changed told them, repeats dropped.
  std::vector<bool> online_changes() const {
    // For example, changes whose `online` reads false, false, true, true, false give {false, true,
    // false}.
    std::vector<bool> list;
    for (const server::UnitState& change : changes)
      if (list.empty() || list.back() != change.online) list.push_back(change.online);
    return list;
  }

  std::unique_ptr<server::Fleet> fleet;
  std::vector<server::UnitState> changes;
  std::vector<Seen> events;
  std::vector<server::StoredUnit> moves;
};

// mosaicore-cli status --json of one unit: its "values".
QJsonObject cli_values(const QString& address) {
  // Runs the CLI built as `CLI_EXE`. It returns an empty object if the process is still running
  // when `pump_until` gives up; otherwise it returns the first array element's "values".
  QProcess cli;
  cli.start(QStringLiteral(CLI_EXE), {"status", address, "--json"});
  if (!pump_until([&] { return cli.state() == QProcess::NotRunning; })) return {};
  const QJsonArray units = QJsonDocument::fromJson(cli.readAllStandardOutput()).array();
  return units.first().toObject().value("values").toObject();
}

TEST_F(FleetTest, ReadsEveryValueAsMosaicoreCliStatusDoes) {
  // The unit is set up with underscore keys such as `bezel_h`, and the fleet reports the same
  // value under "bezel-h".
  const QJsonObject custom{{"id", 7}, {"bezel", 1}, {"bezel_h", 20}, {"mute", 1}, {"osd_gain", 4}};
  Wallsim sim({unit_json(0, {}, custom)});
  ASSERT_TRUE(sim.ready());
  start(quick(), {0});
  ASSERT_TRUE(wait_for([](const server::UnitState& s) { return s.online; }));

  const server::UnitState unit = state(0);
  EXPECT_EQ(unit.address, unit_ip_text(0));
  EXPECT_TRUE(unit.error.isEmpty());
  EXPECT_TRUE(unit.last_seen.isValid());
  const QJsonObject values = links::json_of(unit.values);
  EXPECT_EQ(values.value("bezel-h").toInt(), 20);
  // The whole values object must match the CLI's, so each value carries the same name and JSON
  // type in both.
  EXPECT_EQ(values, cli_values(unit_ip_text(0)));
  // Exactly one "link" event: opening the link caused no drop and no reopen.
  EXPECT_EQ(texts_of("link"), QStringList{"up"});
}

TEST_F(FleetTest, UnitThatClosesItsLinkIsOnlineAgainAfterTheBackOff) {
  // The unit answers the status read and one power poll, then closes every link it has.
  const int close_after = int(settings::status_reads().size()) + 1;
  Wallsim sim({unit_json(0, QJsonObject{{"close_after", close_after}})});
  ASSERT_TRUE(sim.ready());
  server::FleetOptions options = quick();
  // Polling is switched back on so that the poll counted in `close_after` actually happens.
  options.poll_interval_s = 1;
  start(options, {0});

  // More link events may follow, because the unit also closes each reopened link, so only the
  // first three are compared.
  ASSERT_TRUE(pump_until([&] { return texts_of("link").size() >= 3; }));
  const QStringList links = texts_of("link").mid(0, 3);
  EXPECT_EQ(links, (QStringList{"up", "down: the unit closed the link", "up"}));
  const std::vector<bool> online = online_changes();
  ASSERT_GE(online.size(), 3u);
  EXPECT_EQ(std::vector<bool>(online.begin(), online.begin() + 3),
            (std::vector<bool>{true, false, true}));
  // Wallsim logged at least two accepts, so the reopen was a new TCP connection.
  EXPECT_GE(sim.texts(0, "tcp-accept").size(), 2);
}

TEST_F(FleetTest, UnitRestartedAtAnotherAddressIsFoundByItsMac) {
  // Held by pointer so it can be destroyed and replaced by a unit with the same MAC at the address
  // of unit 5.
  auto sim = std::make_unique<Wallsim>(QJsonArray{unit_json(0)});
  ASSERT_TRUE(sim->ready());
  server::FleetOptions options = quick();
  // Discovery is switched on, since only a search can find the unit at an address the fleet does
  // not know.
  options.discovery_interval_s = 1;
  start(options, {0});
  ASSERT_TRUE(wait_for([](const server::UnitState& s) { return s.online; }));

  sim.reset();
  sim = std::make_unique<Wallsim>(
      QJsonArray{QJsonObject{{"mac", unit_mac(0)}, {"ip", unit_ip_text(5)}}});
  ASSERT_TRUE(sim->ready());
  ASSERT_TRUE(wait_for(
      [](const server::UnitState& s) { return s.online && s.address == unit_ip_text(5); }));

  // The moved unit is still one entry, keyed by its MAC. Its new address comes as an "address"
  // event and a `unit_moved`, not as a discovery.
  EXPECT_EQ(fleet->units().size(), 1u);
  EXPECT_EQ(texts_of("address"), QStringList{"moved from 10.77.0.11 to 10.77.0.16"});
  EXPECT_TRUE(texts_of("discovery").isEmpty());
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().mac, unit_mac(0));
  EXPECT_EQ(moves.back().address, unit_ip_text(5));
}

TEST_F(FleetTest, WriteToAnOfflineUnitFailsAtOnceAndSendsNothing) {
  Wallsim sim({unit_json(0, QJsonObject{{"tcp_silent", true}})});
  ASSERT_TRUE(sim.ready());
  server::FleetOptions options = quick();
  // This timeout shows up in the error texts as "0.3 s".
  options.reply_timeout_ms = 300;
  start(options, {0});
  // With `tcp_silent` set, the unit never comes online; the test waits for an error instead.
  ASSERT_TRUE(wait_for([](const server::UnitState& s) { return !s.error.isEmpty(); }));

  // Ended before the event loop ran again: nothing was queued for later.
  links::Task<server::WriteResult> write = fleet->apply(unit_mac(0), {"bezel=on"});
  bool done = false;
  // `done` is checked with no pumping in between, so the task must finish inside `start` itself.
  write.start([&done] { done = true; });
  ASSERT_TRUE(done);
  const server::WriteResult result = write.value();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "the unit is offline: no \"POWE\" reply within 0.3 s");
  EXPECT_TRUE(result.sent.isEmpty());
  EXPECT_FALSE(state(0).online);
  // Only the status read's first query of each attempt ever reached the unit.
  for (const QString& line : sim.texts(0, "tcp-rx")) EXPECT_EQ(line, "RPOW");
}

TEST_F(FleetTest, UnitThatStopsAnsweringTimesOutAndGoesOffline) {
  // The unit gives no answer to SBH. The apply therefore fails on the reply timeout, and that same
  // text becomes the unit's error and its link's down reason.
  Wallsim sim({unit_json(0, QJsonObject{{"silent_commands", QJsonArray{"SBH"}}})});
  ASSERT_TRUE(sim.ready());
  server::FleetOptions options = quick();
  options.reply_timeout_ms = 300;
  start(options, {0});
  ASSERT_TRUE(wait_for([](const server::UnitState& s) { return s.online; }));

  const server::WriteResult result = run(fleet->apply(unit_mac(0), {"bezel-h=12"}));
  EXPECT_FALSE(result.ok);
  const QString timed_out = "no \"BHV\" reply within 0.3 s";
  EXPECT_EQ(result.error, timed_out);
  EXPECT_EQ(result.sent, QStringList{"SBH 12"});
  ASSERT_FALSE(changes.empty());
  // The first change that carries an error must already show the unit offline.
  const auto lost = std::find_if(changes.begin(), changes.end(),
                                 [](const server::UnitState& s) { return !s.error.isEmpty(); });
  ASSERT_NE(lost, changes.end());
  EXPECT_FALSE(lost->online);
  EXPECT_EQ(lost->error, timed_out);
  EXPECT_EQ(texts_of("link").mid(0, 2), (QStringList{"up", "down: " + timed_out}));
}

TEST_F(FleetTest, SettingsGoOutOneAtATimeEachReadBackBeforeTheNext) {
  Wallsim sim({unit_json(0)});
  ASSERT_TRUE(sim.ready());
  start(quick(), {0});
  ASSERT_TRUE(wait_for([](const server::UnitState& s) { return s.online; }));
  // Lines the unit received before the apply; only what comes after them is compared.
  const qsizetype before = sim.texts(0, "tcp-rx").size();

  const std::vector<std::string> settings = {"bezel=on", "bezel-h=12", "mute=on"};
  const server::WriteResult result = run(fleet->apply(unit_mac(0), settings));
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  QStringList commands, on_the_wire;
  // The expected wire order is built from the same `plan_settings` the fleet uses: each command's
  // text, then the query of its `confirming_read`.
  for (const settings::SettingCommand& command : settings::plan_settings(settings).commands) {
    commands << links::text_of(command.text);
    on_the_wire << links::text_of(command.text)
                << links::text_of(settings::confirming_read(command)->query);
  }
  EXPECT_EQ(result.sent, commands);
  ASSERT_EQ(result.settings.size(), 3u);
  for (const settings::Step& step : result.settings)
    EXPECT_EQ(step.delivery, settings::Delivery::Confirmed) << step.command.text;

  // Each command, then the read of the value it changed.
  ASSERT_TRUE(sim.wait_for(0, "tcp-rx", on_the_wire.back()));
  EXPECT_EQ(sim.texts(0, "tcp-rx").mid(before), on_the_wire);
  const QJsonObject values = links::json_of(state(0).values);
  EXPECT_EQ(values.value("bezel").toString(), "on");
  EXPECT_EQ(values.value("bezel-h").toInt(), 12);
  EXPECT_EQ(values.value("mute").toString(), "on");
  ASSERT_FALSE(changes.empty());
  // The last `unit_changed` already carries the values that were read back.
  EXPECT_EQ(links::json_of(changes.back().values), values);
}

TEST_F(FleetTest, AddTakesTheMacOfTheUnitThatAnswersFromTheAddress) {
  QJsonObject described = unit_json(1);
  described.insert("description", "Lobby right");
  Wallsim sim({unit_json(0), described});
  ASSERT_TRUE(sim.ready());
  server::FleetOptions options = quick();
  // This wait is what the failed add reports as "0.5 s".
  options.add_wait_ms = 500;
  start(options, {});

  // `add` returns either the new unit's state or an error string.
  const auto added = run(fleet->add(unit_ip_text(1)));
  ASSERT_TRUE(std::holds_alternative<server::UnitState>(added));
  EXPECT_EQ(std::get<server::UnitState>(added).mac, unit_mac(1));
  EXPECT_EQ(std::get<server::UnitState>(added).address, unit_ip_text(1));
  EXPECT_TRUE(std::get<server::UnitState>(added).online);
  // As its discovery answer describes it.
  EXPECT_EQ(std::get<server::UnitState>(added).description, "Lobby right");
  EXPECT_EQ(links::json_of(std::get<server::UnitState>(added).values).value("ip").toString(),
            unit_ip_text(1));
  // Both units answer wallsim's query, but only the one asked for is added.
  EXPECT_EQ(fleet->units().size(), 1u);
  // `add` also emits `unit_moved`, exactly once, with the added unit's MAC.
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves.front().mac, unit_mac(1));

  // No simulated unit answers at this address, so `add` fails on the discovery wait and the fleet
  // gains no unit.
  const auto nobody = run(fleet->add(QStringLiteral("10.77.0.30")));
  ASSERT_TRUE(std::holds_alternative<QString>(nobody));
  EXPECT_EQ(std::get<QString>(nobody), "no discovery answer from 10.77.0.30 within 0.5 s");
  EXPECT_EQ(fleet->units().size(), 1u);
}

TEST_F(FleetTest, BackupRestoredOnAnotherUnitReadsBackAsSaved) {
  const QJsonObject custom{
      {"id", 7}, {"bezel", 1}, {"bezel_h", 20}, {"mute", 1}, {"brightness", 30}};
  Wallsim sim({unit_json(0, {}, custom), unit_json(1)});
  ASSERT_TRUE(sim.ready());
  start(quick(), {0, 1});
  ASSERT_TRUE(wait_for([](const server::UnitState& s) { return s.online; }, 0));
  ASSERT_TRUE(wait_for([](const server::UnitState& s) { return s.online; }, 1));

  // A backup is a JSON object holding the unit's MAC and its current values.
  const auto backup = run(fleet->backup(unit_mac(0)));
  ASSERT_TRUE(std::holds_alternative<QJsonObject>(backup));
  const QJsonObject document = std::get<QJsonObject>(backup);
  EXPECT_EQ(document.value("mac").toString(), unit_mac(0));
  EXPECT_EQ(document.value("values").toObject(), links::json_of(state(0).values));

  const server::WriteResult restored = run(fleet->restore(unit_mac(1), document, false));
  EXPECT_TRUE(restored.ok) << restored.error.toStdString();
  EXPECT_FALSE(restored.sent.isEmpty());
  // The addressing values are taken out of both objects before comparing. Every other value read
  // back from unit 1 must equal the saved one.
  QJsonObject saved = document.value("values").toObject(), now = links::json_of(state(1).values);
  for (const char* network : {"ip", "mask", "gateway", "ip-mode"}) {
    saved.remove(network);
    now.remove(network);
  }
  EXPECT_EQ(now, saved);
}

TEST_F(FleetTest, SendLineGivesTheRepliesAndRemoveClosesTheLink) {
  Wallsim sim({unit_json(0)});
  ASSERT_TRUE(sim.ready());
  start(quick(), {0});
  ASSERT_TRUE(wait_for([](const server::UnitState& s) { return s.online; }));

  // `send_line` returns the unit's reply lines. A text with an embedded CR LF, which would be two
  // lines, is refused with an error string.
  const auto replies = run(fleet->send_line(unit_mac(0), QStringLiteral("RVER")));
  ASSERT_TRUE(std::holds_alternative<QStringList>(replies));
  EXPECT_EQ(std::get<QStringList>(replies), QStringList{"VERS205"});
  const auto refused = run(fleet->send_line(unit_mac(0), QStringLiteral("RVER\r\nSDEF")));
  EXPECT_TRUE(std::holds_alternative<QString>(refused));

  // `remove` returns true only while the unit is known, and it closes the unit's link, which
  // Wallsim logs as "peer closed".
  EXPECT_TRUE(fleet->remove(unit_mac(0)));
  EXPECT_FALSE(fleet->unit(unit_mac(0)));
  EXPECT_TRUE(sim.wait_for(0, "tcp-close", "peer closed"));
  EXPECT_FALSE(fleet->remove(unit_mac(0)));
}

TEST_F(FleetTest, EachUnitIsAnnouncedAsItsLinkOpensAndAsItIsRemoved) {
  Wallsim sim({unit_json(0), unit_json(1)});
  ASSERT_TRUE(sim.ready());
  server::FleetOptions options = quick();
  options.add_wait_ms = 500;
  // Built directly rather than through `start`, so that `unit_added` and `unit_removed`, which the
  // fixture does not record, are caught from the first emission.
  fleet = std::make_unique<server::Fleet>(options);
  QStringList announced;  // "added MAC", "removed MAC", and the first change of each
  QObject::connect(fleet.get(), &server::Fleet::unit_added, [&](const server::UnitState& unit) {
    announced << "added " + unit.mac + (unit.online ? " online" : " offline");
  });
  QObject::connect(fleet.get(), &server::Fleet::unit_changed, [&](const server::UnitState& unit) {
    // Only the first change of each MAC is kept, so the expected list does not depend on how many
    // changes a link produces.
    if (!announced.contains("changed " + unit.mac)) announced << "changed " + unit.mac;
  });
  QObject::connect(fleet.get(), &server::Fleet::unit_removed,
                   [&](const QString& mac) { announced << "removed " + mac; });

  fleet->start({{unit_mac(0), unit_ip_text(0)}});
  // `start` announces each known unit at once, offline, before its link opens.
  EXPECT_EQ(announced, QStringList{"added " + unit_mac(0) + " offline"});
  ASSERT_TRUE(wait_for([](const server::UnitState& s) { return s.online; }));
  ASSERT_TRUE(std::holds_alternative<server::UnitState>(run(fleet->add(unit_ip_text(1)))));
  // Removed by a MAC written in another form: announced by the fleet's own.
  EXPECT_TRUE(fleet->remove(unit_mac(1).toLower().replace(':', '-')));
  EXPECT_TRUE(fleet->remove(unit_mac(0)));
  EXPECT_FALSE(fleet->remove(unit_mac(0)));
  EXPECT_EQ(announced, QStringList({"added " + unit_mac(0) + " offline", "changed " + unit_mac(0),
                                    "added " + unit_mac(1) + " offline", "changed " + unit_mac(1),
                                    "removed " + unit_mac(1), "removed " + unit_mac(0)}));
}

}  // namespace
