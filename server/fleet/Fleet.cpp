/*
 * Keeps one UnitLink per unit, stored under its MAC and looked up in the upper-case, colon form.
 * At start it opens links for the stored units and, if enabled, broadcasts a discovery query now
 * and at each interval. Each answer that parses and carries a unit address first ends any add()
 * waiting on that address. With the search on, it then opens a link for an unknown unit or moves a
 * known one whose address changed, and in every case it refreshes the description of a linked
 * unit. add() queries one address and suspends until an answer or its time limit, while the
 * per-unit operations run through on_link(), which answers with an unknown-unit value when no link
 * exists.
 */
#include "server/fleet/Fleet.h"

#include <QByteArray>
#include <algorithm>

#include "links/DiscoverySockets.h"
#include "links/PlainAddress.h"
#include "protocol/control/DottedAddress.h"
#include "protocol/discovery/Frame.h"
#include "protocol/discovery/ParseReply.h"
#include "protocol/settings/UnitAddress.h"
#include "server/fleet/Log.h"
#include "server/fleet/UnitLink.h"

namespace server {

namespace {

// "02-00-00-00-00-0a" and "02:00:00:00:00:0A" name the same unit.
QString mac_key(const QString& mac) {
  return mac.toUpper().replace(QLatin1Char('-'), QLatin1Char(':'));
}

QString unknown(const QString& mac) { return QStringLiteral("no unit %1").arg(mac); }

// Copies the bytes into a QByteArray for the discovery sockets' send calls.
QByteArray bytes_of(const halvex::Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The plain form of an address that a unit can have; empty for any other text.
QString unit_address(const std::string& dotted) {
  // Text that is not dotted, or whose plain form settings rejects, gives an empty string, which
  // every caller treats as a reason to drop it.
  if (!mosaic::is_dotted_address(dotted)) return {};
  const QString plain = links::plain_address(dotted);
  return settings::not_a_unit_address(plain.toStdString()) ? QString() : plain;
}

// A discovery answer's description as the API may show it: its printable characters, at
// most 64 (the wire's text is the unit's own, untrusted).
QString description_of(const std::string& text) {
  // Latin-1 maps every byte to one character, so no byte sequence fails to decode; trimming comes
  // before the cut, so the 64 are counted after outer spaces go.
  QString shown;
  for (const QChar c : QString::fromLatin1(text.data(), qsizetype(text.size())))
    if (c.isPrint()) shown += c;
  return shown.trimmed().left(64);
}

}  // namespace

// Waiting for the answer to add()'s query, or for its time to run out.
struct Fleet::PendingAdd {
  QString address;
  QString mac;  // the answer's; empty while none came
  QString description;
  // The suspended add_at() coroutine, which end_add() resumes from the event loop.
  std::coroutine_handle<> waiting;
  // Calls end_add() when add_wait_ms passes with no answer; end_add() stops it.
  QTimer limit;
};

// Registers the pending add and arms its limit only in await_suspend, so a handle is always set
// before take_datagram() or the timer can reach end_add().
class Fleet::AddWait {
 public:
  AddWait(Fleet& fleet, PendingAdd& pending, int ms) : fleet_(fleet), pending_(pending), ms_(ms) {}
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<> waiting) {
    pending_.waiting = waiting;
    fleet_.pending_adds_.push_back(&pending_);
    pending_.limit.setSingleShot(true);
    // The fleet is the connection's context, so the lambda goes with the fleet; the PendingAdd
    // lives in add_at()'s frame, which stays alive while suspended.
    QObject::connect(&pending_.limit, &QTimer::timeout, &fleet_,
                     [fleet = &fleet_, pending = &pending_] { fleet->end_add(*pending); });
    pending_.limit.start(ms_);
  }
  void await_resume() const {}

 private:
  Fleet& fleet_;
  PendingAdd& pending_;
  int ms_;
};

Fleet::Fleet(Options options, QObject* parent)
    : QObject(parent), options_(options), sockets_(new halvex::DiscoverySockets(this)) {
  connect(sockets_, &halvex::DiscoverySockets::DatagramReceived, this, &Fleet::take_datagram);
  connect(&search_timer_, &QTimer::timeout, this, &Fleet::search);
}

Fleet::~Fleet() = default;

// A stored unit that is already linked, including a duplicate in `known`, opens no second link; an
// interval of zero or less leaves the search off.
void Fleet::start(const std::vector<StoredUnit>& known) {
  for (const StoredUnit& unit : known) {
    const QString mac = mac_key(unit.mac);
    if (!link_of(mac)) open_link(mac, unit.address);
  }
  if (options_.discovery_interval_s > 0) {
    search();
    search_timer_.start(options_.discovery_interval_s * 1000);
  }
}

std::vector<UnitState> Fleet::units() const {
  std::vector<UnitState> states;
  for (const auto& [mac, link] : links_) states.push_back(link->state());
  return states;
}

std::optional<UnitState> Fleet::unit(const QString& mac) const {
  const UnitLink* link = link_of(mac);
  if (!link) return std::nullopt;
  return link->state();
}

// add_at() takes the address by value, so the coroutine frame keeps its own copy after the
// caller's reference is gone.
links::Task<std::variant<UnitState, QString>> Fleet::add(const QString& address) {
  return add_at(address);
}

links::Task<std::variant<UnitState, QString>> Fleet::add_at(QString address) {
  const QString plain = unit_address(address.toStdString());
  if (plain.isEmpty())
    co_return QStringLiteral("\"%1\" is not an address that a unit can have").arg(address);
  QString error;
  if (!sockets_->SendTo(bytes_of(halvex::BuildQuery()), plain, error)) co_return error;
  // Lives in this frame while suspended; end_add() takes it out of pending_adds_ before resuming,
  // so no pointer to it outlasts the frame.
  PendingAdd pending;
  pending.address = plain;
  co_await AddWait(*this, pending, options_.add_wait_ms);
  // An empty mac means the limit ran out before a matching answer came.
  if (pending.mac.isEmpty())
    co_return QStringLiteral("no discovery answer from %1 within %2 s")
        .arg(plain)
        .arg(options_.add_wait_ms / 1000.0);
  // A unit not linked yet is linked, and one linked at another address is moved; unit_moved tells
  // the owner which address to store.
  UnitLink* link = link_of(pending.mac);
  if (!link) {
    link = open_link(pending.mac, plain);
    emit unit_moved(StoredUnit{pending.mac, plain});
  } else if (link->state().address != plain) {
    move(*link, plain);
  }
  link->describe(pending.description);
  // As the first attempt on its link left it: online with its values, or why not.
  const UnitState state = co_await link->settled();
  co_return state;
}

// The key is copied before the erase invalidates `it`; disconnecting first keeps whatever the link
// emits while retiring from reaching the fleet's signals.
bool Fleet::remove(const QString& mac) {
  const auto it = links_.find(mac_key(mac));
  if (it == links_.end()) return false;
  const QString key = it->first;
  UnitLink* link = it->second;
  links_.erase(it);
  link->disconnect(this);
  link->retire();
  emit unit_removed(key);
  return true;
}

// Links stay in the map, silenced and stopped; the periodic search is stopped first.
void Fleet::stop() {
  search_timer_.stop();
  for (const auto& [mac, link] : links_) {
    link->disconnect(this);
    link->stop();
  }
}

// Looks the link up only when the task runs and answers unknown_unit when there is none; `job` and
// `mac` are held in the frame, so what they captured lives until the job is awaited.
template <typename T, typename Job>
links::Task<T> Fleet::on_link(QString mac, Job job, T unknown_unit) {
  UnitLink* link = link_of(mac);
  if (!link) co_return unknown_unit;
  T result = co_await job(*link);
  co_return result;
}

links::Task<WriteResult> Fleet::apply(const QString& mac, std::vector<std::string> settings) {
  return on_link<WriteResult>(
      mac,
      [settings = std::move(settings)](UnitLink& link) mutable {
        return link.apply(std::move(settings));
      },
      WriteResult{mac_key(mac), false, unknown(mac), {}});
}

links::Task<std::variant<UnitState, QString>> Fleet::refresh(const QString& mac) {
  return on_link<std::variant<UnitState, QString>>(
      mac, [](UnitLink& link) { return link.refresh(); }, unknown(mac));
}

links::Task<std::variant<QStringList, QString>> Fleet::send_line(const QString& mac, QString line) {
  return on_link<std::variant<QStringList, QString>>(
      mac, [line = std::move(line)](UnitLink& link) { return link.send_line(line); }, unknown(mac));
}

links::Task<std::variant<QJsonObject, QString>> Fleet::backup(const QString& mac) {
  return on_link<std::variant<QJsonObject, QString>>(
      mac, [](UnitLink& link) { return link.backup(); }, unknown(mac));
}

links::Task<WriteResult> Fleet::restore(const QString& mac, QJsonObject document, bool network) {
  return on_link<WriteResult>(
      mac,
      [document = std::move(document), network](UnitLink& link) {
        return link.restore(document, network);
      },
      WriteResult{mac_key(mac), false, unknown(mac), {}});
}

UnitLink* Fleet::link_of(const QString& mac) const {
  const auto it = links_.find(mac_key(mac));
  return it == links_.end() ? nullptr : it->second;
}

// unit_added goes out before start(), so listeners know the unit before it reports anything; the
// happened lambda captures mac to tag the link's events.
UnitLink* Fleet::open_link(const QString& mac, const QString& address) {
  auto* link = new UnitLink(mac, address, options_, this);
  links_[mac] = link;
  connect(link, &UnitLink::changed, this, &Fleet::unit_changed);
  connect(link, &UnitLink::happened, this,
          [this, mac](EventKind kind, const QString& text) { emit event(kind, mac, text); });
  emit unit_added(link->state());
  link->start();
  return link;
}

// Each failed send is only logged; the search runs again at its next interval.
void Fleet::search() {
  for (const QString& failure : sockets_->SendQuery(bytes_of(halvex::BuildQuery())))
    qCWarning(fleet_log).noquote() << "discovery:" << failure;
}

void Fleet::take_datagram(const QByteArray& datagram) {
  halvex::Discovery record;
  if (!halvex::ParseReply(reinterpret_cast<const uint8_t*>(datagram.constData()),
                          std::size_t(datagram.size()), record, {}))
    return;
  const QString address = unit_address(record.IPAddress);
  if (address.isEmpty()) return;
  const QString mac = QString::fromLatin1(record.MACText.c_str());
  const QString description = description_of(record.Description);
  // A copy, because end_add() erases from pending_adds_ inside the loop; several adds to the same
  // address all end on one answer.
  const std::vector<PendingAdd*> pending = pending_adds_;
  for (PendingAdd* add : pending) {
    if (add->address != address) continue;
    add->mac = mac;
    add->description = description;
    end_add(*add);
  }
  // With the search off, the answers to add()'s query bring in no other unit.
  if (options_.discovery_interval_s > 0) found(mac, address);
  // Runs after found(), so a unit linked by this answer is described at once.
  if (UnitLink* link = link_of(mac)) link->describe(description);
}

// Reached once per add, by the answer or by the limit: erasing the entry and stopping the timer
// keep the other path away, and the zero timer resumes the coroutine from the event loop, not
// inside take_datagram() or the timer's signal.
void Fleet::end_add(PendingAdd& pending) {
  std::erase(pending_adds_, &pending);
  pending.limit.stop();
  const std::coroutine_handle<> waiting = pending.waiting;
  QTimer::singleShot(0, this, [waiting] { waiting.resume(); });
}

// The same address only marks the link seen, a new one moves it, and an unknown MAC opens a link
// that the owner is told to store.
void Fleet::found(const QString& mac, const QString& address) {
  if (UnitLink* link = link_of(mac)) {
    if (link->state().address == address) {
      link->seen();
    } else {
      move(*link, address);
    }
    return;
  }
  qCInfo(fleet_log).noquote() << mac << "found at" << address;
  open_link(mac, address);
  emit unit_moved(StoredUnit{mac, address});
  emit event(EventKind::Discovery, mac, QStringLiteral("found at %1").arg(address));
}

// `state` refers to the link's own state, so the log and signals take the old address before
// move_to() changes it.
void Fleet::move(UnitLink& link, const QString& address) {
  const UnitState& state = link.state();
  qCInfo(fleet_log).noquote() << state.mac << "moved from" << state.address << "to" << address;
  emit unit_moved(StoredUnit{state.mac, address});
  emit event(EventKind::Address, state.mac,
             QStringLiteral("moved from %1 to %2").arg(state.address, address));
  link.move_to(address);
}

}  // namespace server
