/*
 * Drives one libmosquitto client whose network thread runs the callbacks; each callback hands its
 * values to this object's thread as a queued call, so its changes to connected_, last_error_ and
 * messages_in_ happen on that thread. start sets the will, login and TLS, connects asynchronously
 * and starts the network thread; stop disconnects and joins it, and the destructor also frees the
 * handle. The connect, disconnect and error-log callbacks become connection_made, connection_lost
 * or connection_refused, and each accepted message becomes the message signal.
 */
#include "server/mqtt/MqttClient.h"

#include <mosquitto.h>

#include <QMetaObject>
#include <mutex>

#include "server/mqtt/Log.h"

namespace server {

namespace {

constexpr int kKeepAliveS = 30;
// Reconnect waits grow exponentially from 1 s up to at most 60 s; the broker is asked for a 30 s
// keep-alive.
constexpr unsigned kFirstRetryS = 1;
constexpr unsigned kLongestRetryS = 60;
constexpr int kLargestPayload = 256 * 1024;  // bytes taken from the broker; more is dropped

// mosquitto_lib_init must run once per process before any client exists; start and library_has_tls
// both call this, so call_once keeps it to a single run.
void init_library() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

QString error_text(int code) { return QString::fromUtf8(mosquitto_strerror(code)); }

// An empty value becomes a null pointer, so an unset password or certificate file reaches the
// library as absent.
const char* text_or_null(const QByteArray& text) {
  return text.isEmpty() ? nullptr : text.constData();
}

}  // namespace

MqttClient::MqttClient(QObject* parent) : QObject(parent) {}

MqttClient::~MqttClient() {
  stop();
  if (handle_) mosquitto_destroy(handle_);
}

bool MqttClient::start(const MqttLink& link, QString& error) {
  init_library();
  // `this` is the user data that each static callback casts back to reach this object.
  handle_ = mosquitto_new(link.client_id.toUtf8().constData(), true, this);
  if (!handle_) {
    error = QStringLiteral("the MQTT library could not make a client");
    return false;
  }
  mosquitto_connect_callback_set(handle_, &MqttClient::on_connect);
  mosquitto_disconnect_callback_set(handle_, &MqttClient::on_disconnect);
  mosquitto_message_callback_set(handle_, &MqttClient::on_message);
  mosquitto_log_callback_set(handle_, &MqttClient::on_log);
  mosquitto_reconnect_delay_set(handle_, kFirstRetryS, kLongestRetryS, true);
  // The will, retained at QoS 1, travels in the connect request, so it must be set before
  // connecting.
  int code =
      mosquitto_will_set(handle_, link.will_topic.toUtf8().constData(),
                         int(link.will_payload.size()), link.will_payload.constData(), 1, true);
  if (code == MOSQ_ERR_SUCCESS && !link.user.isEmpty())
    code = mosquitto_username_pw_set(handle_, link.user.toUtf8().constData(),
                                     text_or_null(link.password.toUtf8()));
  if (code == MOSQ_ERR_SUCCESS && link.tls) {
    // Without a CA file the system's authorities verify the broker; the library refuses
    // tls_set without a CA file or folder, and a client certificate comes only with one.
    if (link.ca_file.isEmpty())
      code = mosquitto_int_option(handle_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    else
      code = mosquitto_tls_set(handle_, link.ca_file.toLocal8Bit().constData(), nullptr,
                               text_or_null(link.cert_file.toLocal8Bit()),
                               text_or_null(link.key_file.toLocal8Bit()), nullptr);
    // Hostname checking stays on: the broker's certificate must match the host connected to.
    if (code == MOSQ_ERR_SUCCESS) code = mosquitto_tls_insecure_set(handle_, false);
  }
  if (code != MOSQ_ERR_SUCCESS) {
    error = QStringLiteral("MQTT: %1").arg(error_text(code));
    return false;
  }
  // The first attempt's failure is not final: the library's thread retries with back-off.
  code = mosquitto_connect_async(handle_, link.host.toUtf8().constData(), link.port, kKeepAliveS);
  if (code != MOSQ_ERR_SUCCESS)
    qCWarning(mqtt_log).noquote() << "first connect to" << link.host
                                  << "failed:" << error_text(code) << "- retrying";
  // The thread starts even after a failed first connect, because it is the thread that retries.
  code = mosquitto_loop_start(handle_);
  if (code != MOSQ_ERR_SUCCESS) {
    error = QStringLiteral("MQTT: %1").arg(error_text(code));
    return false;
  }
  started_ = true;
  return true;
}

bool MqttClient::library_has_tls() {
  init_library();
  mosquitto* probe = mosquitto_new(nullptr, true, nullptr);
  if (!probe) return false;
  // A library without TLS refuses every TLS option, this harmless one too.
  const int code = mosquitto_int_option(probe, MOSQ_OPT_TLS_USE_OS_CERTS, 0);
  mosquitto_destroy(probe);
  // Only MOSQ_ERR_NOT_SUPPORTED means no TLS; a probe client that cannot be made also counts as
  // having none.
  return code != MOSQ_ERR_NOT_SUPPORTED;
}

void MqttClient::stop() {
  if (!started_) return;
  started_ = false;
  // Disconnecting before the loop stops lets the broker see a clean disconnect and withhold the
  // will; loop_stop without force then waits for the thread to end.
  mosquitto_disconnect(handle_);
  mosquitto_loop_stop(handle_, false);
  // With connected_ already false, a disconnect callback still queued with code 0 emits nothing.
  connected_ = false;
}

bool MqttClient::publish(const QString& topic, const QByteArray& payload, int qos, bool retain) {
  // messages_out_ counts only what the library accepted.
  if (!connected_) return false;
  const int code = mosquitto_publish(handle_, nullptr, topic.toUtf8().constData(),
                                     int(payload.size()), payload.constData(), qos, retain);
  if (code != MOSQ_ERR_SUCCESS) return false;
  ++messages_out_;
  return true;
}

void MqttClient::subscribe(const QString& pattern, int qos) {
  mosquitto_subscribe(handle_, nullptr, pattern.toUtf8().constData(), qos);
}

void MqttClient::unsubscribe(const QString& pattern) {
  mosquitto_unsubscribe(handle_, nullptr, pattern.toUtf8().constData());
}

// The library's thread: each callback only hands its values over.
void MqttClient::on_connect(mosquitto*, void* self, int code) {
  auto* client = static_cast<MqttClient*>(self);
  QMetaObject::invokeMethod(
      client,
      [client, code] {
        // A nonzero code is the broker's CONNACK refusal, given as text; connected_ stays false.
        if (code != 0) {
          emit client->connection_refused(QString::fromUtf8(mosquitto_connack_string(code)));
          return;
        }
        client->connected_ = true;
        client->last_error_.clear();
        emit client->connection_made();
      },
      Qt::QueuedConnection);
}

void MqttClient::on_disconnect(mosquitto*, void* self, int code) {
  auto* client = static_cast<MqttClient*>(self);
  QMetaObject::invokeMethod(
      client,
      [client, code] {
        // A link that was up gives connection_lost, with an empty reason for code 0; one that
        // never came up gives connection_refused, preferring the library's last logged error over
        // the bare code.
        const bool was = client->connected_;
        client->connected_ = false;
        if (was)
          emit client->connection_lost(code == 0 ? QString() : error_text(code));
        else if (code != 0)
          emit client->connection_refused(client->last_error_.isEmpty() ? error_text(code)
                                                                        : client->last_error_);
      },
      Qt::QueuedConnection);
}

void MqttClient::on_log(mosquitto*, void* self, int level, const char* text) {
  // Only lines with the error level bit go on, and each is cut to 200 characters.
  if (!(level & MOSQ_LOG_ERR)) return;
  auto* client = static_cast<MqttClient*>(self);
  QString line = QString::fromUtf8(text).left(200);
  QMetaObject::invokeMethod(
      client,
      [client, line = std::move(line)] {
        qCDebug(mqtt_log).noquote() << "library:" << line;
        // Kept so that a later disconnect callback can name the cause.
        client->last_error_ = line;
        // A link that fails before the broker answers (TLS) has no callback of its own.
        if (!client->connected_) emit client->connection_refused(line);
      },
      Qt::QueuedConnection);
}

void MqttClient::on_message(mosquitto*, void* self, const mosquitto_message* message) {
  auto* client = static_cast<MqttClient*>(self);
  // Checked on the library thread before anything is copied: a payload of 262,144 bytes is taken,
  // while one of 262,145 is dropped and never counted.
  if (message->payloadlen > kLargestPayload) {
    qCWarning(mqtt_log) << "dropped a message of" << message->payloadlen << "bytes";
    return;
  }
  QString topic = QString::fromUtf8(message->topic);
  // Copied because the library's message is valid only during this callback.
  QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
  const bool retained = message->retain;
  QMetaObject::invokeMethod(
      client,
      [client, topic = std::move(topic), payload = std::move(payload), retained] {
        ++client->messages_in_;
        emit client->message(topic, payload, retained);
      },
      Qt::QueuedConnection);
}

}  // namespace server
