/*
 * Keeps one unit's session open and its state current by running every piece of work as a
 * coroutine that must first hold the link's single turn. TurnWait either grants the turn or queues
 * the job's handle, and Turn gives it back when destroyed. end_turn then resumes the next waiter
 * from the event loop. The connect job opens a session and reads the full status; on success it
 * starts the power poll and a randomly offset full read. Any failed read goes to lose_link, which
 * plans a backed-off reopen. API jobs go through JobWait, which refuses at once while the unit is
 * offline, retired or stopped.
 */
#include "server/fleet/UnitLink.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>

#include "links/BackupDocument.h"
#include "links/CommandText.h"
#include "links/RestoreSteps.h"
#include "links/SendSteps.h"
#include "links/StatusRead.h"
#include "links/StepReport.h"
#include "links/UnitSession.h"
#include "links/ValueJson.h"
#include "protocol/settings/ReplyLimits.h"
#include "protocol/settings/RestorePlan.h"
#include "protocol/settings/SettingKeys.h"
#include "server/fleet/Backoff.h"
#include "server/fleet/Log.h"

namespace server {

namespace {

// The most reply lines send_line hands back; a unit that floods the link gives no more.
constexpr qsizetype kMaxReplyLines = 256;

QDateTime now() { return QDateTime::currentDateTimeUtc(); }

// Pointers into the table that status_reads returns; read_into_state compares their count with the
// table's size to tell a read of every value.
std::vector<const settings::StatusRead*> all_reads() {
  std::vector<const settings::StatusRead*> reads;
  for (const settings::StatusRead& read : settings::status_reads()) reads.push_back(&read);
  return reads;
}

// True when a step went out that no read of its own confirms (a preset, a reset): its
// effect reaches values of other names, which only a full read shows.
bool reaches_unread_values(const std::vector<settings::Step>& steps) {
  // Steps that were never sent do not count, so a write that stopped before its preset needs no
  // full read.
  return std::any_of(steps.begin(), steps.end(), [](const settings::Step& step) {
    return step.delivery != settings::Delivery::NotSent && !settings::confirming_read(step.command);
  });
}

// The text of each step that went out, whatever its answer, for the result's sent list.
QStringList sent_lines(const std::vector<settings::Step>& steps) {
  QStringList lines;
  for (const settings::Step& step : steps)
    if (step.delivery != settings::Delivery::NotSent) lines << links::text_of(step.command.text);
  return lines;
}

}  // namespace

// The turn of one job: ends when it goes out of scope.
class UnitLink::Turn {
 public:
  explicit Turn(UnitLink* link) : link_(link) {}
  // Moving leaves the source null, so the turn is given back only once, by the object that ends
  // last.
  Turn(Turn&& other) noexcept : link_(std::exchange(other.link_, nullptr)) {}
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  // Destruction is the only release: each job keeps its Turn as a local, so the turn ends with the
  // job however it returns.
  ~Turn() {
    if (link_) link_->end_turn();
  }

 private:
  UnitLink* link_;
};

// Awaited: goes on at once when the link is free, else when the jobs before it are done.
class UnitLink::TurnWait {
 public:
  // The job counts as begun as soon as it asks for a turn, even while it waits; retire() deletes
  // the link only when this count is back to zero.
  explicit TurnWait(UnitLink& link) : link_(link) { ++link_.jobs_; }
  // A free link is taken here without suspending; on a busy one, the job's handle joins the back
  // of waiting_, which end_turn serves from the front.
  bool await_ready() {
    if (link_.busy_) return false;
    link_.busy_ = true;
    return true;
  }
  void await_suspend(std::coroutine_handle<> job) { link_.waiting_.push_back(job); }
  // A queued job resumes with busy_ still true, because end_turn hands the turn straight over
  // without clearing it.
  Turn await_resume() { return Turn(&link_); }

 private:
  UnitLink& link_;
};

// A job's turn, or why it cannot run (no turn then, or one that ends at once).
struct UnitLink::JobTurn {
  std::optional<Turn> turn;
  QString why;  // empty when the job may run
};

// Awaited: at once with why when the unit is unavailable, else as TurnWait, then checked
// again.
class UnitLink::JobWait {
 public:
  // The reason is read before any wait, so a job for an offline unit neither queues nor counts in
  // jobs_.
  explicit JobWait(UnitLink& link) : link_(link), why_(link.unavailable()) {
    if (why_.isEmpty()) turn_.emplace(link_);
  }
  // Without a TurnWait the job never suspends and goes straight to await_resume with the stored
  // reason.
  bool await_ready() { return !turn_ || turn_->await_ready(); }
  void await_suspend(std::coroutine_handle<> job) { turn_->await_suspend(job); }
  JobTurn await_resume() {
    if (!turn_) return {std::nullopt, why_};
    // Checked again after the wait, since the unit may have gone offline or been retired while the
    // job was queued; the job then still holds a turn, which ends as soon as it returns.
    return {turn_->await_resume(), link_.unavailable()};
  }

 private:
  UnitLink& link_;
  QString why_;
  std::optional<TurnWait> turn_;
};

UnitLink::UnitLink(const QString& mac, const QString& address, const FleetOptions& options,
                   QObject* parent)
    : QObject(parent), options_(options) {
  state_.mac = mac;
  state_.address = address;
  state_.since = now();
  reopen_.setSingleShot(true);
  connect(&reopen_, &QTimer::timeout, this, &UnitLink::open_now);
  poll_timer_.setInterval(options_.poll_interval_s * 1000);
  connect(&poll_timer_, &QTimer::timeout, this, &UnitLink::poll);
  full_read_timer_.setSingleShot(true);
  connect(&full_read_timer_, &QTimer::timeout, this, &UnitLink::full_read);
}

UnitLink::~UnitLink() {
  dying_ = true;  // the jobs' frames end their turns as they go
  // While dying_ is set, end_turn ignores the Turns these tasks release, so nothing touches
  // waiting_ or schedules deletion of a link that is already going away.
  poll_task_.reset();
  full_read_task_.reset();
  connect_task_.reset();
}

void UnitLink::start() { open_now(); }

// An online link is left alone; an offline one skips the rest of its back-off.
void UnitLink::seen() {
  if (!state_.online) open_now();
}

void UnitLink::describe(const QString& description) {
  if (description == state_.description) return;
  state_.description = description;
  publish();
}

// The address is stored before lose_link, so the reason names it and open_now connects there. If a
// connect job is still running, open_now does nothing; that job then sees the new address when it
// fails and starts a zero-delay reopen.
void UnitLink::move_to(const QString& address) {
  if (address == state_.address) return;
  state_.address = address;
  publish();
  lose_link(QStringLiteral("the unit moved to %1").arg(address));
  open_now();
}

// Aborting the session makes a running job fail quickly, and queued jobs get "the unit was
// removed" when their turn comes. With no job begun the link schedules its own deletion now;
// otherwise the last end_turn does it.
void UnitLink::retire() {
  retired_ = true;
  reopen_.stop();
  poll_timer_.stop();
  full_read_timer_.stop();
  if (session_) session_->abort();
  if (jobs_ == 0) deleteLater();
}

// Unlike retire, the session is aborted only while a job holds the turn, and the link is not
// deleted; queued jobs get "the server is stopping" when their turn comes.
void UnitLink::stop() {
  stopped_ = true;
  reopen_.stop();
  poll_timer_.stop();
  full_read_timer_.stop();
  if (busy_ && session_) session_->abort();
}

UnitLink::TurnWait UnitLink::take_turn() { return TurnWait(*this); }

UnitLink::JobWait UnitLink::take_job() { return JobWait(*this); }

// Called from each Turn's destructor.
void UnitLink::end_turn() {
  if (dying_) return;
  --jobs_;
  if (!waiting_.empty()) {
    // The turn passes on; the next job goes on from the event loop, not from within
    // this one's end.
    const std::coroutine_handle<> next = waiting_.front();
    waiting_.pop_front();
    QTimer::singleShot(0, this, [next] { next.resume(); });
    return;
  }
  busy_ = false;
  // A retired link is deleted from the event loop once jobs_ reaches zero, never inside the
  // destructor of the Turn that ended.
  if (retired_) {
    if (jobs_ == 0) deleteLater();
    return;
  }
  check_link();  // the unit may have closed the link while the job ran
}

// Does nothing while retired, stopped, online or with a connect job still running, so repeated
// seen() calls start at most one attempt; otherwise the pending back-off is cancelled.
void UnitLink::open_now() {
  if (retired_ || stopped_ || state_.online || (connect_task_ && !connect_task_->done())) return;
  reopen_.stop();
  connect_task_.emplace(connect_job());
  // The task is kept in connect_task_ so that open_now can tell whether it is still running.
  connect_task_->start([] {});
}

links::Task<bool> UnitLink::connect_job() {
  // A plain turn, not a job turn, because the unit is offline whenever this job runs.
  const Turn turn = co_await take_turn();
  if (retired_) co_return false;
  // Each attempt builds a fresh session at the current address, with reply_timeout_ms or else the
  // default limit; assigning it destroys the previous session.
  session_ = std::make_unique<links::UnitSession>(
      state_.address, options_.reply_timeout_ms.value_or(settings::kReplyLimitMs));
  // What the session reports goes to check_link, which ignores it while a job holds the turn.
  connect(session_.get(), &links::UnitSession::changed, this, &UnitLink::check_link);
  const QString address = state_.address;
  std::vector<settings::Value> values;
  const bool opened = co_await session_->open();
  // The link counts as up only once a full status read has succeeded over it.
  const bool read = opened && co_await links::read_status(*session_, values);
  if (!read) {
    session_->abort();
    // The error is stored without set_online, so the unit stays offline with its reason updated,
    // and a failed attempt raises no link-down event.
    state_.error = session_->error();
    publish();
    // A unit that moved meanwhile is tried at its new address now.
    if (state_.address == address) {
      schedule_reopen();
    } else {
      reopen_.start(0);
    }
    co_return false;
  }
  // A success sends the back-off back to its first wait.
  failures_ = 0;
  state_.values = std::move(values);
  state_.last_seen = state_.read_at = now();
  set_online(true, {});
  if (options_.poll_interval_s > 0) poll_timer_.start();
  // Each unit at its own point of the interval, so that a fleet's reads do not all come
  // at once.
  if (options_.refresh_interval_s > 0)
    full_read_timer_.start(QRandomGenerator::global()->bounded(options_.refresh_interval_s * 1000));
  co_return true;
}

void UnitLink::poll() {
  // Never a second query in flight: a unit at work on a job is seen answering anyway.
  if (!state_.online || busy_ || (poll_task_ && !poll_task_->done())) return;
  poll_task_.emplace(poll_job());
  poll_task_->start([] {});
}

links::Task<bool> UnitLink::poll_job() {
  const JobTurn job = co_await take_job();
  if (!job.why.isEmpty()) co_return false;
  std::vector<const settings::StatusRead*> power;
  // Only the status reads whose first name is power, which keeps the poll cheap compared with a
  // full read.
  for (const settings::StatusRead& read : settings::status_reads())
    if (read.names.front() == "power") power.push_back(&read);
  const bool read = co_await read_into_state(std::move(power));
  co_return read;
}

void UnitLink::full_read() {
  if (!state_.online) return;
  // Rearmed before the check for a running read, so a slow read delays only itself; an offline
  // unit is not rearmed here, and connect_job starts the timer again.
  full_read_timer_.start(options_.refresh_interval_s * 1000);
  if (full_read_task_ && !full_read_task_->done()) return;
  full_read_task_.emplace(full_read_job());
  full_read_task_->start([] {});
}

links::Task<bool> UnitLink::full_read_job() {
  const JobTurn job = co_await take_job();
  if (!job.why.isEmpty()) co_return false;
  const bool read = co_await read_into_state(all_reads());
  co_return read;
}

links::Task<bool> UnitLink::read_into_state(std::vector<const settings::StatusRead*> reads) {
  const bool every_value = reads.size() == settings::status_reads().size();
  std::vector<settings::Value> values;
  const bool read = co_await links::read_values(*session_, std::move(reads), values);
  if (!read) {
    // A failed read drops the link with the session's error, so callers report state_.error after
    // a false.
    lose_link(session_->error());
    co_return false;
  }
  if (every_value) state_.read_at = now();
  take_values(std::move(values));
  co_return true;
}

// Merges by name: a value already held is replaced in place, a new name is appended, and names
// absent from this read keep their last value. A power poll, for example, updates only power and
// leaves the rest from the last full read.
void UnitLink::take_values(std::vector<settings::Value> values) {
  for (settings::Value& value : values) {
    const auto known = std::find_if(state_.values.begin(), state_.values.end(),
                                    [&](const settings::Value& v) { return v.name == value.name; });
    if (known == state_.values.end()) {
      state_.values.push_back(std::move(value));
    } else {
      *known = std::move(value);
    }
  }
  state_.last_seen = now();
  publish();
}

void UnitLink::take_read_backs(const std::vector<settings::Step>& steps) {
  std::vector<settings::Value> values;
  // Only steps that carry a read-back contribute, so a value asked for but never confirmed never
  // enters the state.
  for (const settings::Step& step : steps)
    if (step.read) values.push_back(*step.read);
  if (!values.empty()) take_values(std::move(values));
}

// The session is aborted even when the unit is already offline. Only a change from online to
// offline stops the timers, raises the event and plans a reopen, so one loss schedules one
// attempt.
void UnitLink::lose_link(const QString& reason) {
  if (session_) session_->abort();
  if (!state_.online) return;  // already down: its reason stands, its reopening is planned
  poll_timer_.stop();
  full_read_timer_.stop();
  set_online(false, reason);
  schedule_reopen();
}

// The error and the state are always published; since, the log line and the Link event follow only
// a real change of online.
void UnitLink::set_online(bool online, const QString& error) {
  state_.error = error;
  const bool moved = state_.online != online;
  if (moved) {
    state_.online = online;
    state_.since = now();
  }
  publish();
  if (!moved) return;
  if (online)
    qCInfo(fleet_log).noquote() << state_.mac << "at" << state_.address << "link up";
  else
    qCWarning(fleet_log).noquote() << state_.mac << "at" << state_.address << "link down:" << error;
  emit happened(EventKind::Link, online ? QStringLiteral("up") : QStringLiteral("down: ") + error);
}

// backoff_ms gets the failure count before it is incremented, so each failed attempt lengthens the
// next wait, with a jitter drawn from [-1, 1).
void UnitLink::schedule_reopen() {
  if (retired_ || stopped_) return;
  const double jitter = QRandomGenerator::global()->generateDouble() * 2 - 1;
  reopen_.start(
      backoff_ms(failures_++, options_.reconnect_first_ms, options_.reconnect_max_ms, jitter));
}

// Skipped while a job holds the turn, since that job reads the session's lines itself; end_turn
// calls it once the link is free.
void UnitLink::check_link() {
  if (busy_ || !session_) return;
  session_->drop_lines();  // nothing was asked: no reply to keep
  if (state_.online && !session_->connected())
    lose_link(QStringLiteral("the unit closed the link"));
}

// Retired outranks stopped, which outranks online; an offline unit's reason carries its last error
// when there is one.
QString UnitLink::unavailable() const {
  if (retired_) return QStringLiteral("the unit was removed");
  if (stopped_) return QStringLiteral("the server is stopping");
  if (state_.online) return {};
  return state_.error.isEmpty() ? QStringLiteral("the unit is offline")
                                : QStringLiteral("the unit is offline: ") + state_.error;
}

links::Task<UnitState> UnitLink::settled() {
  // A plain turn, so it queues behind whatever holds the link, a connect job included, and returns
  // the state as it stands when its turn comes.
  const Turn turn = co_await take_turn();
  co_return state_;
}

links::Task<WriteResult> UnitLink::apply(std::vector<std::string> settings) {
  WriteResult result{state_.mac, false, {}, {}};
  // The settings are planned before any turn is taken, so a bad setting fails with nothing sent,
  // even to an offline unit.
  const settings::SettingsPlan plan = settings::plan_settings(settings);
  result.error = links::text_of(plan.error);
  if (!result.error.isEmpty()) co_return result;
  const JobTurn job = co_await take_job();
  result.error = job.why;
  if (!result.error.isEmpty()) co_return result;
  std::vector<settings::Step> steps = settings::steps_of(plan.commands);
  // The result's sent lines and the state's read-back values are filled in even when the link
  // fails midway.
  const bool sent = co_await links::send_steps(*session_, steps, options_.reply_timeout_ms);
  result.sent = sent_lines(steps);
  take_read_backs(steps);
  result.settings = steps;
  if (!sent) {
    result.error = session_->error();
    lose_link(result.error);
    co_return result;
  }
  result.error = links::differing_text(steps);
  result.ok = settings::all_carried_out(steps);
  if (!reaches_unread_values(steps)) co_return result;
  // What a preset or a reset made of the other values; unanswered, the write is not ok.
  const bool read = co_await read_into_state(all_reads());
  if (!read) {
    result.ok = false;
    result.error = state_.error;
  }
  co_return result;
}

links::Task<std::variant<UnitState, QString>> UnitLink::refresh() {
  const JobTurn job = co_await take_job();
  if (!job.why.isEmpty()) co_return job.why;
  const bool read = co_await read_into_state(all_reads());
  if (!read) co_return state_.error;
  co_return state_;
}

links::Task<std::variant<QStringList, QString>> UnitLink::send_line(QString line) {
  // A malformed line is refused before any turn is taken.
  if (!links::is_command_text(line))
    co_return QStringLiteral("the line must be 1 to %1 printable ASCII characters")
        .arg(links::kMaxCommand);
  const JobTurn job = co_await take_job();
  if (!job.why.isEmpty()) co_return job.why;
  // A failed send drops the link; otherwise collect gathers replies with send_quiet_ms as the
  // quiet limit.
  if (!session_->send(line.toStdString())) {
    lose_link(session_->error());
    co_return state_.error;
  }
  const std::vector<std::string> lines = co_await session_->collect(options_.send_quiet_ms);
  QStringList replies;
  for (const std::string& reply : lines) {
    // Lines beyond kMaxReplyLines are dropped, but any reply at all still updates last_seen.
    if (replies.size() == kMaxReplyLines) break;
    replies << links::text_of(reply);
  }
  if (!lines.empty()) {
    state_.last_seen = now();
    publish();
  }
  co_return replies;
}

links::Task<std::variant<QJsonObject, QString>> UnitLink::backup() {
  const JobTurn job = co_await take_job();
  if (!job.why.isEmpty()) co_return job.why;
  // The backup comes from a fresh full read, not from the values held in the state.
  const bool read = co_await read_into_state(all_reads());
  if (!read) co_return state_.error;
  // A guess at a garbled value would be restored as if the unit had said it.
  for (const settings::Value& value : settings::unreadable_values(state_.values)) {
    // The first unreadable value ends the backup, with its name and the raw reply text.
    co_return QStringLiteral("%1 is unreadable: the reply held \"%2\"")
        .arg(links::text_of(value.name), links::text_of(value.text));
  }
  co_return links::json_of(links::backup_of(state_.values, state_.address, state_.mac));
}

links::Task<WriteResult> UnitLink::restore(QJsonObject document, bool network) {
  WriteResult result{state_.mac, false, {}, {}};
  QString error;
  // The document is parsed and planned before any turn is taken, so a bad document is refused
  // without touching the unit.
  const auto backup = links::read_backup(document, error);
  const settings::RestorePlan plan =
      backup ? settings::plan_restore(backup->values, network) : settings::RestorePlan{};
  if (!plan.error.empty()) error = links::text_of(plan.error);
  if (!error.isEmpty()) {
    result.error = QStringLiteral("document refused: ") + error;
    co_return result;
  }
  const JobTurn job = co_await take_job();
  result.error = job.why;
  if (!result.error.isEmpty()) co_return result;
  links::RestoreRun run = links::restore_run_of(plan);
  const bool done = co_await links::carry_out(*session_, run, options_.reply_timeout_ms);
  // The general steps come first, then the network steps.
  result.sent = sent_lines(run.settings) + sent_lines(run.network);
  result.settings = run.settings;
  result.settings.insert(result.settings.end(), run.network.begin(), run.network.end());
  // Only the general steps' read-backs go into the state, never the network steps'.
  take_read_backs(run.settings);
  // read_at advances only when the run's own read-back completed; run.now holds the values read
  // after the restore.
  if (run.read_back == links::ReadBack::Done) state_.read_at = now();
  if (!run.now.empty()) take_values(run.now);
  if (!done) {
    result.error = session_->error();
    lose_link(result.error);
    co_return result;
  }
  // Success compares the backup's values with those read after the restore; two differing names x
  // and y, for example, give "2 values differ after the restore: x, y".
  const std::vector<links::Difference> left = links::differences(backup->values, run.now);
  QStringList names;
  for (const links::Difference& difference : left) names << difference.name;
  result.ok = left.empty() && settings::all_carried_out(run.settings);
  if (!left.empty())
    result.error = QStringLiteral("%1 values differ after the restore: %2")
                       .arg(left.size())
                       .arg(names.join(", "));
  else if (!result.ok)
    result.error = links::differing_text(run.settings);
  co_return result;
}

}  // namespace server
