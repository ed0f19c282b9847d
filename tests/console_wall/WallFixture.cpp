#include "WallFixture.h"

#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cstddef>

#include "EventPump.h"

void WallTest::start(const QJsonArray& units, int selected) {
  abandon_readback_at_silent_query(units, selected);
  ASSERT_NO_FATAL_FAILURE(start_wallsim(units, selected));
  for (qsizetype i = 0; i < units.size(); ++i)
    marks_.push_back(sim->texts(static_cast<int>(i), "tcp-rx").size());
  log_mark_ = sim->log().size();
  prompter.boxes.clear();
}

void WallTest::abandon_readback_at_silent_query(const QJsonArray& units, int selected) {
  const QJsonArray silent =
      units.at(selected).toObject().value("faults").toObject().value("silent_commands").toArray();
  for (const QString& query : connect_commands()) {
    if (!silent.contains(query.trimmed())) continue;
    // Once the unit has the query, the read-back waits for its reply.
    act_when(
        [this, selected, query] { return sim && sim->texts(selected, "tcp-rx").contains(query); },
        [this] { window->abandon_readback(); });
    return;
  }
}

QStringList WallTest::received(int unit) const {
  // After a failed start there are no marks: everything counts, and the test goes on
  // to fail on what it sees rather than stop the whole program.
  const auto k = static_cast<std::size_t>(unit);
  return sim->texts(unit, "tcp-rx").mid(k < marks_.size() ? marks_[k] : 0);
}

bool WallTest::wait_received(int unit, int count) const {
  return pump_until([&] { return received(unit).size() >= count; });
}

QString WallTest::received_bytes(int unit) const { return sim->texts(unit, "tcp-bytes").join(' '); }

std::vector<LogLine> WallTest::log_since_connect() const {
  std::vector<LogLine> lines = sim->log();
  lines.erase(lines.begin(),
              lines.begin() + static_cast<std::ptrdiff_t>(std::min(log_mark_, lines.size())));
  return lines;
}

void WallTest::act_when(const std::function<bool()>& condition,
                        const std::function<void()>& action) {
  // A zero timer fires on every pass of the event loop, also inside a handler's waits.
  auto* ticker = new QTimer(window.get());
  QObject::connect(ticker, &QTimer::timeout, ticker, [ticker, condition, action] {
    if (!condition()) return;
    ticker->stop();
    ticker->deleteLater();
    action();
  });
  ticker->start(0);
}
