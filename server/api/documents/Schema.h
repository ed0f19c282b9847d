#pragma once
// The few JSON schema shapes the OpenAPI document is made of, shared by the request
// readers (which describe each body they take) and the document's own answers.
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace server {

inline QJsonObject text_schema() { return {{"type", "string"}}; }

inline QJsonObject list_schema(const QJsonObject& items) {
  return {{"type", "array"}, {"items", items}};
}

// An object of these properties only, the `required` ones present.
inline QJsonObject object_schema(const QJsonObject& properties, const QStringList& required) {
  return {{"type", "object"},
          {"additionalProperties", false},
          {"properties", properties},
          {"required", QJsonArray::fromStringList(required)}};
}

inline QJsonObject mac_schema() {
  return {{"type", "string"}, {"pattern", "^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"}};
}

}  // namespace server
