#pragma once
// The site on its MQTT broker: the server's status (retained online, offline as the
// will, published again after every reconnect), each unit's availability and state
// (retained; the state is the unit's document as the API shows it, at most four a
// second per unit), every stored event, and the commands a unit's set topics carry,
// checked and written by the API's own reader and the fleet's write, each answered on
// the unit's result topic. A command that comes retained is ignored (it would be carried
// out again at every reconnect), none is kept for an offline unit, and one whose time is
// too old is refused. Walls likewise: each wall's state (members online, the values
// they agree on) and availability (online while a member is), its commands sent to
// every member at once, and its scenes recalled by name as the API recalls them. With discovery on,
// Home Assistant's configs: at each connect those the broker retains for the site are read for a
// moment, then the ones that differ are published and those of units no longer known cleared; when
// Home Assistant comes online they are all published again after a random delay. Everything goes
// out through one Pacer, configs before the state backlog.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "links/Task.h"
#include "server/api/Services.h"
#include "server/mqtt/Discovery.h"
#include "server/mqtt/MqttClient.h"
#include "server/mqtt/MqttOptions.h"
#include "server/mqtt/Pacer.h"
#include "server/mqtt/Topics.h"

namespace server {

class MqttBridge : public QObject {
  Q_OBJECT
 public:
  MqttBridge(Services& services, const MqttOptions& options, const DiscoveryOrigin& origin,
             QObject* parent = nullptr);
  // Publishes offline and disconnects cleanly.
  ~MqttBridge() override;

  // Reads the password file and starts connecting; false, with `error`, when the
  // settings cannot be used.
  bool start(QString& error);
  // Takes no more commands (the service is stopping); publishing goes on.
  void stop_taking_commands();
  // An event the history stored, for the events topic.
  void event_stored(const Event& event);
  // A wall was stored or removed, or a unit left its walls.
  void walls_changed();
  // The store took a new name or last sent value of these units: their states, and the
  // configs of those renamed.
  void units_noted(const QStringList& macs);
  // Commands being carried out now.
  int writes_under_way() const { return writes_; }
  // The Prometheus lines: messages in and out, and whether the broker is connected.
  QByteArray metrics() const;

 signals:
  void writes_ended();  // the last command under way has its result

 private:
  void connected();
  void disconnected(const QString& reason);
  void refused(const QString& reason);
  void take_message(const QString& topic, const QByteArray& payload, bool retained);
  void take_command(const SetTopic& target, const QString& topic, const QByteArray& payload,
                    bool retained);
  links::Task<bool> carry_out(Mac mac, std::vector<std::string> settings, QJsonValue transaction);
  links::Task<bool> carry_out_on_wall(Wall wall, std::vector<std::string> settings,
                                      QJsonValue transaction);
  // The wall's scene named by the payload, sent as the API's recall sends it.
  void take_scene_recall(const SetTopic& target, const Wall& wall, const QString& topic,
                         const QByteArray& payload);
  links::Task<bool> recall_on_wall(Wall wall, Scene scene);
  // The members' results kept and recorded as events "<what> from MQTT: ...", and answered
  // on the wall's result topic; true when every member succeeded.
  bool finish_on_wall(const Wall& wall, const QString& what, const QJsonValue& transaction,
                      const std::vector<WriteResult>& results);
  void answer(Mac mac, const QJsonValue& transaction, const WriteResult& result);
  void refuse(const SetTopic& target, const QJsonValue& transaction, const QString& topic,
              const QString& why);

  // After the broker's retained configs were read: configs, then every unit's state.
  void sweep_done();
  void announce();  // Home Assistant came online: status, every config, every state
  void publish_configs(bool even_unchanged);
  void publish_config(const DiscoveryConfig& config, bool even_unchanged);
  // Publishes the unit's configs that changed (or all); gives every one of them.
  std::vector<DiscoveryConfig> publish_unit_configs(const UnitState& unit, bool even_unchanged);
  void publish_states();
  void unit_changed(const UnitState& unit);
  void unit_removed(const QString& mac);
  void publish_availability(const UnitState& unit);
  void publish_state(const QString& mac);
  void release_held_states();
  void publish_wall(const Wall& wall);
  void read_walls();  // the walls and their scenes' names, from the store

  void send(Pacer::Lane lane, const QString& topic, const QByteArray& payload, int qos,
            bool retain);
  void record(const QString& mac, const QString& text);

  Services& services_;
  MqttOptions options_;
  DiscoveryOrigin origin_;
  Topics topics_;
  MqttClient client_;
  Pacer pacer_;
  bool ready_ = false;  // connected, and the broker's configs read
  QString last_refusal_;
  QHash<QString, QByteArray> configs_;    // by topic: what the broker retains, as far as known
  QHash<QString, QString> made_with_;     // by MAC: the firmware and name of its configs
  QHash<QString, bool> availability_;     // by MAC: what was published
  QHash<QString, qint64> state_sent_ms_;  // by MAC: when its state went out last
  QSet<QString> held_states_;             // changed too soon after the last; sent later
  std::vector<Wall> walls_;               // as the store last gave them
  QHash<QString, QStringList> scenes_;    // by wall: its scenes' names, as last read
  QTimer sweep_;
  QTimer announce_;
  QTimer hold_;
  int writes_ = 0;
};

}  // namespace server
