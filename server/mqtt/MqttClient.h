#pragma once
// One link to an MQTT broker over libmosquitto's threaded interface: the library's own
// thread connects (connect_async), reconnects with exponential back-off and writes,
// and each of its callbacks is handed to this object's thread as a queued call, so that
// nothing on the server's thread ever waits for the broker. Publishing only queues a
// message in the library. The will is set before the first connect. Counts the messages
// in and out for /metrics.
#include <QByteArray>
#include <QObject>
#include <QString>

struct mosquitto;
struct mosquitto_message;

namespace server {

struct MqttLink {
  QString host;
  quint16 port = 1883;
  bool tls = false;
  QString ca_file, cert_file, key_file;
  QString user, password;
  QString client_id;
  QString will_topic;  // retained, payload `will_payload`
  QByteArray will_payload;
};

class MqttClient : public QObject {
  Q_OBJECT
 public:
  explicit MqttClient(QObject* parent = nullptr);
  ~MqttClient() override;

  // Sets the link up and starts the library's thread on it; false, with `error`, when the
  // library refuses the settings (a TLS file it cannot read, ...).
  bool start(const MqttLink& link, QString& error);
  // Whether the MQTT library in use was built with TLS: the one in the Windows zip is
  // not (there is no OpenSSL for MinGW to build it on), so mqtts:// is refused there.
  static bool library_has_tls();
  // Sends a clean disconnect (the will is not published) and ends the thread.
  void stop();

  bool connected() const { return connected_; }
  // False when the library did not take it (not connected, too long).
  bool publish(const QString& topic, const QByteArray& payload, int qos, bool retain);
  void subscribe(const QString& pattern, int qos);
  void unsubscribe(const QString& pattern);

  qint64 messages_in() const { return messages_in_; }
  qint64 messages_out() const { return messages_out_; }

 signals:
  void connection_made();
  // `reason` empty after stop(); the broker's refusal or the link's failure otherwise.
  void connection_lost(const QString& reason);
  // A connect that failed: the broker's refusal, or why the link could not be made (the
  // library's last error, such as a certificate that does not verify).
  void connection_refused(const QString& reason);
  void message(const QString& topic, const QByteArray& payload, bool retained);

 private:
  static void on_connect(mosquitto*, void* self, int code);
  static void on_disconnect(mosquitto*, void* self, int code);
  static void on_message(mosquitto*, void* self, const mosquitto_message* message);
  static void on_log(mosquitto*, void* self, int level, const char* text);

  mosquitto* handle_ = nullptr;
  bool connected_ = false;
  bool started_ = false;
  QString last_error_;  // the library's last error line since the last connect
  qint64 messages_in_ = 0;
  qint64 messages_out_ = 0;
};

}  // namespace server
