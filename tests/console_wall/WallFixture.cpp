#include "WallFixture.h"

#include <QTimer>

#include "EventPump.h"

void WallTest::start(const QJsonArray& units, int selected) {
  sim = std::make_unique<Wallsim>(units);
  ASSERT_TRUE(sim->ready());
  const int unit_total = static_cast<int>(units.size());
  QStringList ips;
  for (int i = 0; i < unit_total; ++i) ips << unit_ip_text(i);
  set_units(ips, selected);
  connect_units();
  ASSERT_TRUE(window->is_connected) << prompter.texts().join(" | ").toStdString();
  for (int i = 0; i < unit_total; ++i) marks_.push_back(sim->texts(i, "tcp-rx").size());
  prompter.boxes.clear();
}

QStringList WallTest::received(int unit) const {
  return sim->texts(unit, "tcp-rx").mid(marks_.at(static_cast<std::size_t>(unit)));
}

bool WallTest::wait_received(int unit, int count) const {
  return pump_until([&] { return received(unit).size() >= count; });
}

QString WallTest::received_bytes(int unit) const { return sim->texts(unit, "tcp-bytes").join(' '); }

void WallTest::act_when(const std::function<bool()>& condition, const std::function<void()>& action) {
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
