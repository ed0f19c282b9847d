#pragma once
// The system's requests to stop the process, turned into one Qt signal taken in the event
// loop: mosaicore-server begins its clean stop on it, wallsim quits. On Linux (and every
// POSIX system): SIGTERM and SIGINT, whose handler only writes a byte to a socket pair that
// a QSocketNotifier reads, the one thing a signal handler may safely do. On Windows: the
// console's control events (Ctrl+C, Ctrl+Break, the console closed, the user logging off,
// the system shutting down), whose handler runs on a thread of the system's and queues the
// signal to the event loop. For the last three Windows ends the process once the handler
// returns, so there the handler waits until this object is gone (the clean stop done) or
// the system's own limit ends it. One at a time per process.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace common {

class StopSignals : public QObject {
  Q_OBJECT
 public:
  explicit StopSignals(QObject* parent = nullptr);
  ~StopSignals() override;

 signals:
  void stop_requested();

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace common
