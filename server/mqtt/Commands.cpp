/*
 * Reads a command from the broker into an MqttCommand, in one of two forms: a per-setting topic
 * with its value as the payload, or the JSON form. read_command checks the size first and then
 * picks the form by whether `setting` is empty. The JSON form goes through read_json, which checks
 * the field names, the transaction and the age before its settings. Both forms end in
 * check_settings, so each setting is checked by the API's own reader. Whenever an error is set,
 * the settings are emptied, so a refused command never carries any.
 */
#include "server/mqtt/Commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "server/api/documents/Requests.h"

namespace server {

namespace {

// A text transaction longer than this is refused. A numeric transaction has no such limit.
constexpr qsizetype kLongestTransaction = 128;

// The settings through the API's reader, or its message.
QString check_settings(const QJsonValue& settings, MqttCommand& command) {
  // Wraps the settings as a request body {"settings": ...}, so the API's reader judges them
  // exactly as it judges a request. The reader's error message becomes the command's error.
  const Result<SettingsBody> body = read_settings(
      QJsonDocument(QJsonObject{{"settings", settings}}).toJson(QJsonDocument::Compact));
  if (!body) return body.error().message;
  command.settings = body->settings;
  return {};
}

QString read_json(const QByteArray& payload, const QDateTime& now, int max_age_s,
                  MqttCommand& command) {
  QJsonParseError parsed;
  const QJsonDocument document = QJsonDocument::fromJson(payload, &parsed);
  // A parse error and a valid document that is not an object (an array or a bare value) both get
  // this one message.
  if (parsed.error != QJsonParseError::NoError || !document.isObject())
    return QStringLiteral("the payload is not a JSON object");
  const QJsonObject object = document.object();
  // Any key other than the three is refused. The key is cut to 40 characters in the message so
  // that a huge key cannot make a huge message.
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it.key() != QLatin1String("settings") && it.key() != QLatin1String("transaction") &&
        it.key() != QLatin1String("time"))
      return QStringLiteral("unknown field \"%1\"").arg(it.key().left(40));
  const QJsonValue transaction = object.value("transaction");
  // The transaction is stored before the later checks, so a command refused afterwards (for its
  // age, say) still gives its transaction back. Absent or null leaves it null. Booleans, objects,
  // arrays and over-long texts are refused.
  if (transaction.isString() && transaction.toString().size() <= kLongestTransaction)
    command.transaction = transaction;
  else if (transaction.isDouble())
    command.transaction = transaction;
  else if (!transaction.isUndefined() && !transaction.isNull())
    return QStringLiteral("\"transaction\" must be a number or a text of at most %1 characters")
        .arg(kLongestTransaction);
  if (object.contains("time")) {
    const QDateTime time =
        QDateTime::fromString(object.value("time").toString(), Qt::ISODateWithMs);
    if (!time.isValid()) return QStringLiteral("\"time\" must be an ISO 8601 time");
    // secsTo is positive for a past time. Sent at 10:00:00 and read at 10:01:00 with max_age_s 30,
    // it gives 60 > 30, so the command is too old. A time in the future gives a negative value and
    // passes.
    if (time.secsTo(now) > max_age_s) {
      command.too_old = true;
      return QStringLiteral("the command is older than %1 s").arg(max_age_s);
    }
  }
  // A missing "settings" is also not an array, so it is refused here.
  if (!object.value("settings").isArray()) return QStringLiteral("\"settings\" must be a list");
  return check_settings(object.value("settings"), command);
}

}  // namespace

MqttCommand read_command(const QString& setting, const QByteArray& payload, const QDateTime& now,
                         int max_age_s) {
  MqttCommand command;
  // The size is checked before either form is parsed.
  if (payload.size() > kLargestCommand) {
    command.error = QStringLiteral("the payload is larger than %1 bytes").arg(kLargestCommand);
  } else if (setting.isEmpty()) {
    command.error = read_json(payload, now, max_age_s, command);
  } else {
    // A setting that takes no value is given as its bare key.
    const QString text = payload.isEmpty() ? setting : setting + '=' + QString::fromUtf8(payload);
    command.error = check_settings(QJsonArray{text}, command);
  }
  // Leaves no settings on any command that has an error.
  if (!command.error.isEmpty()) command.settings.clear();
  return command;
}

}  // namespace server
