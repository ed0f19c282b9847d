#include "server/app/CleanStop.h"

#include <QCoreApplication>
#include <QtDebug>
#include <chrono>

#include "server/app/Service.h"

namespace server {

namespace {

using namespace std::chrono_literals;

constexpr auto kWritesLimit = 10s;
// Once their links are cut, the writes end within an event loop turn or two.
constexpr auto kCutWritesLimit = 2s;
constexpr auto kConnectionsLimit = 2s;

}  // namespace

CleanStop::CleanStop(Service& service, std::function<void()> cut_links, QObject* parent)
    : QObject(parent), service_(service), cut_links_(std::move(cut_links)) {
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, &CleanStop::time_up);
  // Queued: the last answer is counted before it is written, and must be written before
  // its connection closes.
  connect(&service_, &Service::work_ended, this, &CleanStop::work_ended, Qt::QueuedConnection);
  connect(&service_, &Service::connections_closed, this, &CleanStop::finish, Qt::QueuedConnection);
}

void CleanStop::begin() {
  if (step_ != Step::Serving) return;
  qInfo("stopping: no new requests; the writes under way get up to %d s",
        int(kWritesLimit.count()));
  service_.stop_taking_work();
  step_ = Step::Writes;
  limit_.start(kWritesLimit);
  // Nothing under way: the queued check ends this step at once.
  QMetaObject::invokeMethod(this, &CleanStop::work_ended, Qt::QueuedConnection);
}

void CleanStop::work_ended() {
  if ((step_ == Step::Writes || step_ == Step::CutWrites) && !service_.work_under_way())
    close_connections();
}

void CleanStop::time_up() {
  switch (step_) {
    case Step::Writes:
      qWarning("stopping: writes still under way after %d s: their links are cut",
               int(kWritesLimit.count()));
      step_ = Step::CutWrites;
      limit_.start(kCutWritesLimit);
      cut_links_();
      return;
    case Step::CutWrites:
      qWarning("stopping: writes still under way after their links were cut");
      close_connections();
      return;
    case Step::Connections:
      finish();
      return;
    case Step::Serving:
    case Step::Done:
      return;
  }
}

void CleanStop::close_connections() {
  step_ = Step::Connections;
  limit_.start(kConnectionsLimit);
  service_.close_connections();
}

void CleanStop::finish() {
  if (step_ != Step::Connections) return;
  step_ = Step::Done;
  limit_.stop();
  qInfo("stopped");
  QCoreApplication::exit(0);
}

}  // namespace server
