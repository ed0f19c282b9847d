#pragma once
// Every unit of the LAN, keyed by MAC, each with its link kept open (UnitLink): found by
// the discovery search at start and every discovery_interval_s, or added by address.
// A known MAC seen at a new address moves its link there. The API reads the units' state
// and sends its writes through here; every change is announced. A task handed out must
// end before the fleet is destroyed.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "links/Task.h"
#include "server/fleet/FleetOptions.h"
#include "server/fleet/UnitState.h"
#include "server/store/Records.h"

namespace halvex {
class DiscoverySockets;
}

namespace server {

class UnitLink;

class Fleet : public QObject {
  Q_OBJECT
 public:
  using Options = FleetOptions;

  explicit Fleet(Options options, QObject* parent = nullptr);
  ~Fleet() override;

  // Opens every known unit's link and starts the discovery search.
  void start(const std::vector<StoredUnit>& known);
  std::vector<UnitState> units() const;  // sorted by MAC
  std::optional<UnitState> unit(const QString& mac) const;

  // A discovery query sent to that address; the MAC of the unit that answers from it
  // within add_wait_ms, else why not. A new unit's link opens; a known one moves there.
  // The state is the one the first attempt on the link gives.
  links::Task<std::variant<UnitState, QString>> add(const QString& address);
  // Closes the unit's link; false when it is not known.
  bool remove(const QString& mac);
  // The service stops: no more search, link opening or poll; a job under way ends now
  // with what it had sent, those waiting fail. Nothing more is announced.
  void stop();

  // `settings` as mosaicore-cli set takes them, checked again here: sent in order as the
  // command line's set sends them, each acknowledgement awaited and each value read back
  // before the next goes out; the result says what became of each. To a unit that is
  // offline or unknown each of these fails at once, with the reason and nothing sent.
  links::Task<WriteResult> apply(const QString& mac, std::vector<std::string> settings);
  links::Task<std::variant<UnitState, QString>> refresh(const QString& mac);
  // The line as it is, then every reply line until the unit is quiet.
  links::Task<std::variant<QStringList, QString>> send_line(const QString& mac, QString line);
  // mosaicore-cli's backup document of the unit, read now.
  links::Task<std::variant<QJsonObject, QString>> backup(const QString& mac);
  // The document's settings as mosaicore-cli restore sends them (the network ones too
  // with `network`); ok when every setting and every value reads back as saved.
  links::Task<WriteResult> restore(const QString& mac, QJsonObject document, bool network);

 signals:
  void unit_added(const server::UnitState& state);    // its link opened, not yet tried
  void unit_changed(const server::UnitState& state);  // every change of any field
  void unit_removed(const QString& mac);              // its link closed for good
  void unit_moved(const server::StoredUnit& unit);    // a new unit or a new address
  // Link (up, down), Address (a known unit at a new address), Discovery (a new unit).
  void event(server::EventKind kind, const QString& mac, const QString& text);

 private:
  class AddWait;
  struct PendingAdd;

  // The coroutines take their arguments by value: a task runs after the call that made
  // it has returned, when a caller's temporaries are gone.
  links::Task<std::variant<UnitState, QString>> add_at(QString address);
  // The job on the unit's link, or `unknown_unit` when there is none (looked up when the
  // task starts).
  template <typename T, typename Job>
  links::Task<T> on_link(QString mac, Job job, T unknown_unit);
  UnitLink* link_of(const QString& mac) const;
  UnitLink* open_link(const QString& mac, const QString& address);
  void search();
  void take_datagram(const QByteArray& datagram);
  // Discovery saw the unit at the address.
  void found(const QString& mac, const QString& address);
  void move(UnitLink& link, const QString& address);
  // The add() waiting for it goes on.
  void end_add(PendingAdd& pending);

  Options options_;
  std::map<QString, UnitLink*> links_;  // by MAC; children of the fleet
  halvex::DiscoverySockets* sockets_ = nullptr;
  QTimer search_timer_;
  std::vector<PendingAdd*> pending_adds_;
};

}  // namespace server
