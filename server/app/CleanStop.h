#pragma once
// mosaicore-server's clean stop, in steps: the listener closes and no schedule run
// starts; the writes under way get up to 10 s to end and be answered, after which the
// links they use are cut, so that each ends at once and its answer and event say what
// had been sent; then the streams close (1001, going away), and the HTTP connections once
// their answers are out; then the event loop ends with exit code 0, and the store closes
// as the program ends. Each step is bounded, so the whole stop is: 14 s at most, which
// the service unit's TimeoutStopSec covers.
#include <QObject>
#include <QTimer>
#include <functional>

namespace server {

class Service;

class CleanStop : public QObject {
  Q_OBJECT
 public:
  // `cut_links` ends the fleet's jobs under way at once (Backends::stop_fleet).
  CleanStop(Service& service, std::function<void()> cut_links, QObject* parent = nullptr);
  // Begins the stop; once begun, again does nothing.
  void begin();

 private:
  enum class Step { Serving, Writes, CutWrites, Connections, Done };

  void time_up();
  void work_ended();
  void close_connections();
  void finish();

  Service& service_;
  std::function<void()> cut_links_;
  Step step_ = Step::Serving;
  QTimer limit_;  // of the step under way
};

}  // namespace server
