/*
 * Converts unit text to Qt one byte per character and maps each value to JSON null, an integer or
 * a string by its readable and number flags.
 */
#include "links/ValueJson.h"

namespace links {

QString text_of(const std::string& text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QJsonValue json_of(const settings::Value& value) {
  if (!value.readable) return QJsonValue(QJsonValue::Null);
  // Text that does not parse as a number gives 0.
  if (value.is_number) return QJsonValue(text_of(value.text).toLongLong());
  return QJsonValue(text_of(value.text));
}

QJsonObject json_of(const std::vector<settings::Value>& values) {
  QJsonObject object;
  // A repeated name keeps the last value.
  for (const settings::Value& value : values) object.insert(text_of(value.name), json_of(value));
  return object;
}

}  // namespace links
