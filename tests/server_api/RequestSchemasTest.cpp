// Each request body's schema in the OpenAPI document against the reader that takes the
// body: examples that together use every field pass the reader; without a required field
// (or the one given of fields the schema says are "oneOf"), with a field of another type,
// or with a field the schema does not name, it is refused; without an optional one it
// still passes. And every route's body names one of these schemas.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <functional>
#include <vector>

#include "ApiFixture.h"
#include "server/api/documents/Requests.h"

namespace server_test {
namespace {

// The reader's verdict alone: accepted, or the error's message.
using Reader = std::function<server::Result<void>(const QByteArray&)>;

template <typename T>
Reader verdict(server::Result<T> (*read)(const QByteArray&)) {
  return [read](const QByteArray& body) -> server::Result<void> {
    const server::Result<T> value = read(body);
    if (!value) return value.error();
    return {};
  };
}

struct BodyCase {
  const char* schema;
  Reader read;
  const char* example;  // every field of the schema, each good, but where one excludes another
  const char* other = nullptr;  // the example with the field that excludes one of the first's
};

const BodyCase kBodies[] = {
    {"AddUnit", verdict(&server::read_add_unit), R"({"address": "10.77.0.20"})"},
    {"Settings", verdict(&server::read_settings), R"({"settings": ["power=on", "preset=4x2"]})"},
    {"Send", verdict(&server::read_send), R"({"line": "VERS"})"},
    {"UnitName", verdict(&server::read_unit), R"({"name": "Lobby left"})"},
    {"Wall", verdict(&server::read_wall),
     R"({"units": ["02:00:00:00:00:01"],
         "layout": {"rows": 1, "columns": 2, "cells": [null, "02:00:00:00:00:01"]}})"},
    {"Scene", verdict(&server::read_scene),
     R"({"settings": {"02:00:00:00:00:01": ["power=on", "preset=4x2"]}})"},
    {"Restore", verdict(&server::read_restore),
     R"({"format": 1, "wall": "lobby", "units": [{"mac": "02:00:00:00:00:01"}], "network": false,
         "replace": {"02:00:00:00:00:01": "02:00:00:00:00:02"}})"},
    {"Alerts", verdict(&server::read_alerts),
     R"({"urls": ["http://10.77.0.1:9000/hook"], "offline_delay_s": 5})"},
    {"Schedule", verdict(&server::read_schedule),
     R"({"target": {"wall": "lobby"}, "settings": ["power=on"], "days": ["mon", "fri"],
         "time": "07:30", "enabled": true, "catch_up": false})",
     R"({"target": {"wall": "lobby"}, "scene": "evening", "days": ["mon"], "time": "07:30"})"},
    {"SignIn", verdict(&server::read_sign_in), R"({"token": "c2VjcmV0"})"},
};

QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

// A value of another JSON type than `schema` says.
QJsonValue other_type(const QJsonObject& schema) {
  return schema.value("type").toString() == u"string" ? QJsonValue(1) : QJsonValue("1");
}

TEST(RequestSchemas, EachBodysSchemaSaysWhatItsReaderTakes) {
  const QJsonObject schemas = server::body_schemas();
  QSet<QString> tested;
  for (const BodyCase& c : kBodies) {
    SCOPED_TRACE(c.schema);
    tested.insert(c.schema);
    const QJsonObject schema = schemas.value(c.schema).toObject();
    const QJsonObject fields = schema.value("properties").toObject();
    QSet<QString> required, one_of;
    for (const QJsonValue& name : schema.value("required").toArray())
      required.insert(name.toString());
    for (const QJsonValue& choice : schema.value("oneOf").toArray())
      for (const QJsonValue& name : choice["required"].toArray()) one_of.insert(name.toString());
    std::vector<QJsonObject> examples{QJsonDocument::fromJson(c.example).object()};
    if (c.other) examples.push_back(QJsonDocument::fromJson(c.other).object());
    QSet<QString> used;
    for (const QJsonObject& example : examples) {
      const server::Result<void> whole = c.read(json(example));
      ASSERT_TRUE(whole) << whole.error().message.toStdString();
      for (const QString& name : example.keys()) used.insert(name);
    }
    const QStringList names = fields.keys();
    ASSERT_EQ(used, QSet<QString>(names.begin(), names.end())) << "the examples use every field";

    for (const QString& name : fields.keys()) {
      SCOPED_TRACE(name.toStdString());
      const QJsonObject example = *std::find_if(
          examples.begin(), examples.end(), [&](const QJsonObject& e) { return e.contains(name); });
      QJsonObject without = example;
      without.remove(name);
      const server::Result<void> missing = c.read(json(without));
      EXPECT_EQ(bool(missing), !required.contains(name) && !one_of.contains(name));
      if (!missing && !one_of.contains(name)) {
        EXPECT_EQ(missing.error().message, QStringLiteral("\"%1\" is missing").arg(name));
      }
      QJsonObject mistyped = example;
      mistyped.insert(name, other_type(fields.value(name).toObject()));
      const server::Result<void> wrong = c.read(json(mistyped));
      ASSERT_FALSE(wrong);
      EXPECT_TRUE(wrong.error().message.startsWith(QStringLiteral("\"%1\" must be ").arg(name)))
          << wrong.error().message.toStdString();
    }
    QJsonObject extra = examples.front();
    extra.insert("extra", true);
    const server::Result<void> unknown = c.read(json(extra));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message, "unknown field \"extra\"");
  }
  const QStringList names = schemas.keys();
  EXPECT_EQ(tested, QSet<QString>(names.begin(), names.end())) << "every body schema has its case";
}

class RouteBodies : public ApiTest {};

TEST_F(RouteBodies, EveryRoutesBodyIsOneOfTheReadersSchemas) {
  const QJsonObject document = call("GET", "/api/v1/openapi.json").json().toObject();
  const QJsonObject schemas = document["components"]["schemas"].toObject();
  const QJsonObject bodies = server::body_schemas();
  int with_body = 0;
  const QJsonObject paths = document["paths"].toObject();
  for (auto path = paths.begin(); path != paths.end(); ++path) {
    const QJsonObject operations = path.value().toObject();
    for (auto operation = operations.begin(); operation != operations.end(); ++operation) {
      const QJsonValue body = operation.value().toObject().value("requestBody");
      if (body.isUndefined()) continue;
      ++with_body;
      const QString ref = body["content"]["application/json"]["schema"]["$ref"].toString();
      const QString name = ref.section('/', -1);
      SCOPED_TRACE((operation.key() + ' ' + path.key()).toStdString());
      EXPECT_TRUE(bodies.contains(name)) << ref.toStdString();
      EXPECT_EQ(schemas.value(name), bodies.value(name));
    }
  }
  EXPECT_GT(with_body, 0);
}

}  // namespace
}  // namespace server_test
