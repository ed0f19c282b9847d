/*
 * Converts the backup document between its struct and JSON. backup_of stamps the current UTC time
 * and takes the firmware from the value named "firmware". json_of and write_backup produce the
 * indented object tagged with kBackupFormat. The read_backup pair parses bytes, checks the format
 * and the four text fields, and turns each member of "values" into a settings::Value. Reading
 * stops at the first problem, with one error text.
 */
#include "links/BackupDocument.h"

#include <QDateTime>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

#include "links/ValueJson.h"

namespace links {

namespace {

// A value as the plan reads it: whole numbers as digits, texts as they are.
std::optional<settings::Value> value_from(const QString& name, const QJsonValue& json) {
  if (json.isString())
    return settings::Value{name.toStdString(), json.toString().toStdString(), false};
  if (!json.isDouble()) return std::nullopt;
  const double d = json.toDouble();
  // 42.0 becomes "42" and 2.5 stays "2.5". The 1e15 bound keeps the cast to long long in range;
  // larger numbers take the general formatting.
  const bool whole = std::floor(d) == d && std::abs(d) < 1e15;
  const QString text = whole ? QString::number(static_cast<long long>(d)) : QString::number(d);
  return settings::Value{name.toStdString(), text.toStdString(), true};
}

}  // namespace

BackupDocument backup_of(std::vector<settings::Value> values, const QString& unit,
                         const QString& mac) {
  BackupDocument document;
  document.values = std::move(values);
  // UTC in ISO form, so the text ends with Z.
  document.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
  document.unit = unit;
  document.mac = mac;
  const auto firmware = std::find_if(document.values.begin(), document.values.end(),
                                     [](const settings::Value& v) { return v.name == "firmware"; });
  // The first value named "firmware" wins; without one, the firmware text stays empty.
  if (firmware != document.values.end()) document.firmware = text_of(firmware->text);
  return document;
}

QJsonObject json_of(const BackupDocument& document) {
  return QJsonObject{{"format", kBackupFormat},       {"time", document.time},
                     {"unit", document.unit},         {"mac", document.mac},
                     {"firmware", document.firmware}, {"values", json_of(document.values)}};
}

QByteArray write_backup(const BackupDocument& document) {
  return QJsonDocument(json_of(document)).toJson(QJsonDocument::Indented);
}

std::optional<BackupDocument> read_backup(const QByteArray& bytes, QString& error) {
  QJsonParseError parse_error;
  const QJsonDocument json = QJsonDocument::fromJson(bytes, &parse_error);
  // Offset is the byte position the parser stopped at; the error text quotes it.
  if (json.isNull()) {
    error = QStringLiteral("not a JSON document: %1 at offset %2")
                .arg(parse_error.errorString())
                .arg(parse_error.offset);
    return std::nullopt;
  }
  // Valid JSON that is not an object, such as an array, is reported as lacking a format.
  if (!json.isObject()) {
    error = QStringLiteral("not a backup document (no \"format\" version)");
    return std::nullopt;
  }
  return read_backup(json.object(), error);
}

std::optional<BackupDocument> read_backup(const QJsonObject& object, QString& error) {
  const QJsonValue format = object.value("format");
  if (!format.isDouble()) {
    error = QStringLiteral("not a backup document (no \"format\" version)");
    return std::nullopt;
  }
  // Only a number equal to kBackupFormat passes; the text "1" already failed above.
  if (format.toDouble() != kBackupFormat) {
    error = QStringLiteral("backup format %1 is not the format %2 this program reads")
                .arg(format.toDouble())
                .arg(kBackupFormat);
    return std::nullopt;
  }
  BackupDocument document;
  for (const auto& [key, field] :
       {std::pair{"time", &document.time}, std::pair{"unit", &document.unit},
        std::pair{"mac", &document.mac}, std::pair{"firmware", &document.firmware}}) {
    const QJsonValue v = object.value(QLatin1String(key));
    // All four fields must be present as texts; an empty text, such as a MAC that was not found,
    // is accepted.
    if (!v.isString()) {
      error = QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key));
      return std::nullopt;
    }
    *field = v.toString();
  }
  const QJsonValue values = object.value("values");
  if (!values.isObject()) {
    error = QStringLiteral("\"values\" must be an object");
    return std::nullopt;
  }
  const QJsonObject list = values.toObject();
  // QJsonObject iterates its keys in sorted order, so values come back in key order, not written
  // order.
  for (auto it = list.begin(); it != list.end(); ++it) {
    const auto value = value_from(it.key(), it.value());
    // Booleans, null, arrays and objects end the read here.
    if (!value) {
      error = QStringLiteral("the value \"%1\" must be a number or a text").arg(it.key());
      return std::nullopt;
    }
    document.values.push_back(*value);
  }
  return document;
}

}  // namespace links
