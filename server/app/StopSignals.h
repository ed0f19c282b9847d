#pragma once
// The system's requests to stop the process, turned into one Qt signal taken in the event
// loop. On Linux (and every POSIX system): SIGTERM and SIGINT, whose handler only writes a
// byte to a socket pair that a QSocketNotifier reads, the one thing a signal handler may
// safely do. A Windows console's control events (Ctrl+C, Ctrl+Break, the window closed)
// belong here beside them, with a handler of their own; until that is written, a Windows
// build waits for none. One at a time per process.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace server {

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

}  // namespace server
