// The console's waits: they block until the next event, never spin, and end when their
// condition holds, the links are dropped, the window closes, the awaited link is lost
// or their time is up.
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProgressBar>

#include <utility>

#include "traffic_log/TrafficLogModel.h"
#include "window/Form1.h"

namespace {

// Reached or passed: every line of a read is examined before a wait looks again, so a
// line that came unasked with the reply may have moved the step on already.
std::function<bool()> reached(const uint8_t& step_var, uint8_t target) {
  return [&step_var, target] { return step_var >= target; };
}

}  // namespace

Form1::WaitEnd Form1::wait_until(const std::function<bool()>& done, int timeout_ms,
                                 bool stop_on_links_down, const std::function<bool()>& link_lost) {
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

Form1::WaitEnd Form1::wait_for_unit(const std::function<bool()>& arrived, int timeout_ms) {
  // No reply can come once the selected unit has closed its link: that ends the wait
  // at its next pass (the socket's closing is an event that wakes it). Dropped links
  // are seen first, so a loss already reported is not reported again.
  const WaitEnd end =
      wait_until(arrived, timeout_ms, true, [this] { return selected_link_closed(); });
  if (end == WaitEnd::TimedOut)
    traffic_log->add_event(link_unit(cbo_ipaddr->currentIndex()),
                           QStringLiteral("time-out: no reply"));
  if (end == WaitEnd::LinkLost) report_link_loss();
  return end;
}

bool Form1::wait_reply(const std::function<bool()>& arrived) {
  const WaitEnd end = wait_for_unit(arrived, reply_timeout_ms);
  if (end == WaitEnd::TimedOut) report_link_loss();
  return end == WaitEnd::Done;
}

bool Form1::wait_long_reply(const std::function<bool()>& arrived, QProgressBar* bar) {
  // A bar that its handler does not show already shows the wait as busy, its length
  // unknown, and is then put back as it was.
  const bool bar_was_hidden = bar->isHidden();
  const int minimum = bar->minimum(), maximum = bar->maximum(), value = bar->value();
  if (bar_was_hidden) {
    bar->setRange(0, 0);
    bar->show();
  }
  // Esc abandons this wait; a long read-back around it (a recall) is abandoned with it.
  const bool readback_around = std::exchange(readback_running, true);
  const WaitEnd end = wait_for_unit(arrived, long_reply_timeout_ms);
  readback_running = readback_around;
  if (bar_was_hidden) {
    bar->hide();
    bar->setRange(minimum, maximum);
    bar->setValue(value);
  }
  // The unit may still be carrying the command out: the operator is told so.
  if (end == WaitEnd::TimedOut) {
    prompter().show(BoxIcon::Critical,
                    QStringLiteral("The unit has not confirmed within %1 s. The command may "
                                   "still take effect. Ethernet is disconnected !")
                        .arg(long_reply_timeout_ms / 1000.0));
    drop_links();
  } else if (end == WaitEnd::Abandoned) {
    prompter().show(
        BoxIcon::Exclamation,
        QStringLiteral(
            "No longer waiting for the unit to confirm. The command may still take effect."));
    if (!readback_around) readback_abandoned = false;
  }
  return end == WaitEnd::Done;
}

bool Form1::wait_long_step(const uint8_t& step_var, uint8_t target, QProgressBar* bar) {
  return wait_long_reply(reached(step_var, target), bar);
}

bool Form1::wait_step(const uint8_t& step_var, uint8_t target) {
  return wait_reply(reached(step_var, target));
}
