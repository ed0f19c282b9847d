// The console's waits: they block until the next event, never spin, and end when their
// condition holds, the links are dropped, the window closes, the awaited link is lost
// or their time is up.
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include "core/Form1.h"
#include "core/TrafficLogModel.h"

Form1::WaitEnd Form1::wait_until(const std::function<bool()>& done, int timeout_ms, bool stop_on_links_down,
                                 const std::function<bool()>& link_lost) {
  // The time limit is checked on every pass; a timer event on the window (which ignores
  // it) only makes sure a pass comes when the time is up and nothing else happens. Each
  // wait has its own, so a wait nested in another leaves the outer one's limit alone.
  struct WakeTimer {
    QObject* owner;
    int id;
    ~WakeTimer() {
      if (id != 0) owner->killTimer(id);
    }
  };
  const QDeadlineTimer deadline = timeout_ms >= 0 ? QDeadlineTimer(timeout_ms, Qt::PreciseTimer)
                                                  : QDeadlineTimer(QDeadlineTimer::Forever);
  const WakeTimer wake{this, timeout_ms >= 0 ? startTimer(timeout_ms, Qt::PreciseTimer) : 0};
  for (;;) {
    if (done()) return WaitEnd::Done;
    if (window_closing) return WaitEnd::Closing;
    if (stop_on_links_down && links_down == 1) return WaitEnd::LinksDown;
    if (link_lost && link_lost()) return WaitEnd::LinkLost;
    if (readback_abandoned) return WaitEnd::Abandoned;
    if (deadline.hasExpired()) return WaitEnd::TimedOut;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

bool Form1::wait_reply(const std::function<bool()>& arrived) {
  // No reply can come once the selected unit has closed its link: that ends the wait
  // at its next pass (the socket's closing is an event that wakes it). Dropped links
  // are seen first, so a loss already reported is not reported again.
  const WaitEnd end = wait_until(arrived, reply_timeout_ms, true, [this] { return selected_link_closed(); });
  if (end == WaitEnd::TimedOut)
    traffic_log->add_event(link_unit(cbo_ipaddr->currentIndex()), QStringLiteral("time-out: no reply"));
  if (end == WaitEnd::TimedOut || end == WaitEnd::LinkLost) report_link_loss();
  return end == WaitEnd::Done;
}

bool Form1::wait_step(const uint8_t& step_var, uint8_t target) {
  // Reached or passed: every line of a read is examined before the wait looks again, so
  // a line that came unasked with the reply may have moved the step on already.
  return wait_reply([&step_var, target] { return step_var >= target; });
}
