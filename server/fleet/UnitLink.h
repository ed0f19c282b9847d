#pragma once
// One unit's link, kept open: its session, the state read through it, and the queue of
// jobs that take turns on it (the API's writes and reads, the connect, the power poll,
// the full status read every refresh interval), so that exactly one command is in flight
// at a time. A link that closes or times out is
// reopened after a back-off, or at once when discovery sees the unit again. Every wait is
// a coroutine resumed from the event loop; nothing blocks.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "links/Task.h"
#include "protocol/settings/UnitValues.h"
#include "server/fleet/FleetOptions.h"
#include "server/fleet/UnitState.h"
#include "server/store/EventKind.h"

namespace links {
class UnitSession;
}

namespace server {

class UnitLink : public QObject {
  Q_OBJECT
 public:
  UnitLink(const QString& mac, const QString& address, const FleetOptions& options,
           QObject* parent = nullptr);
  // Only once no job is left (see retire()), or with the fleet that owns it.
  ~UnitLink() override;

  const UnitState& state() const { return state_; }

  // Opens the link for the first time.
  void start();
  // Discovery saw the unit at its address: a link waiting for its next attempt opens now.
  void seen();
  // Discovery saw the unit at another address: the link opens there now.
  void move_to(const QString& address);
  // Discovery gave the unit's description: announced when it differs.
  void describe(const QString& description);
  // Closes the link for good: jobs waiting for their turn fail, and the link deletes
  // itself once the last one has ended.
  void retire();
  // The service stops: the job under way ends now with what it had sent, those waiting
  // fail, and the link opens and polls no more.
  void stop();

  // Each fails at once, with the reason and nothing sent, while the unit is offline.
  // `settings` as mosaicore-cli set takes them, each read back before the next goes out;
  // the state takes the values read back, never the ones asked for.
  links::Task<WriteResult> apply(std::vector<std::string> settings);
  links::Task<std::variant<UnitState, QString>> refresh();
  links::Task<std::variant<QStringList, QString>> send_line(QString line);
  links::Task<std::variant<QJsonObject, QString>> backup();
  links::Task<WriteResult> restore(QJsonObject document, bool network);
  // The state once the jobs begun before (the first connect among them) have ended.
  links::Task<UnitState> settled();

 signals:
  void changed(const server::UnitState& state);
  // Link: up or down.
  void happened(server::EventKind kind, const QString& text);

 private:
  class Turn;
  class TurnWait;
  struct JobTurn;
  class JobWait;
  friend class Turn;
  friend class TurnWait;
  friend class JobWait;

  // Waits for the link to be free; the turn ends with the returned object.
  TurnWait take_turn();
  // The same for a job that needs the unit online: why it cannot run, checked before it
  // waits (nothing waits for a unit offline) and again once its turn has come.
  JobWait take_job();
  void end_turn();

  links::Task<bool> connect_job();
  links::Task<bool> poll_job();
  links::Task<bool> full_read_job();
  void open_now();
  void poll();
  void full_read();
  // Reads the given status reads and takes their values (a read of every value marks
  // read_at); false when the link was lost.
  links::Task<bool> read_into_state(std::vector<const settings::StatusRead*> reads);
  void take_values(std::vector<settings::Value> values);
  // The values that the steps' read-backs gave.
  void take_read_backs(const std::vector<settings::Step>& steps);
  // The link is down for `reason`: offline, the session dropped, the next attempt planned.
  void lose_link(const QString& reason);
  void set_online(bool online, const QString& error);
  void schedule_reopen();
  // Between jobs: drops what the unit says unasked, and notices a link it closed.
  void check_link();
  // Why a job cannot run now; empty when it can.
  QString unavailable() const;
  void publish() { emit changed(state_); }

  FleetOptions options_;
  UnitState state_;
  std::unique_ptr<links::UnitSession> session_;
  bool busy_ = false;                            // a job has its turn
  std::deque<std::coroutine_handle<>> waiting_;  // jobs waiting for their turn
  int jobs_ = 0;                                 // jobs begun and not ended
  bool retired_ = false;
  bool stopped_ = false;
  bool dying_ = false;  // in the destructor
  int failures_ = 0;    // attempts failed since the last success
  QTimer reopen_;
  QTimer poll_timer_;
  QTimer full_read_timer_;  // first at a random point of the interval, then every interval
  std::optional<links::Task<bool>> connect_task_;
  std::optional<links::Task<bool>> poll_task_;
  std::optional<links::Task<bool>> full_read_task_;
};

}  // namespace server
