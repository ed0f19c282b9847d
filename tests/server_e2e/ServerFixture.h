#pragma once
// A wall of wallsim units and the service that runs it, with a full token and a
// read-only one, for one test.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "ServerRun.h"
#include "Wallsim.h"

class ServerTest : public ::testing::Test {
 protected:
  // Starts wallsim with `units` (unit_json rows) and the service with `arguments`, then
  // waits until `online` units are online with their values read.
  void start_wall(const QJsonArray& units, const QStringList& arguments = {}, int online = -1);

  // The API with the full token.
  HttpReply get(const QString& path) const { return http("GET", path, admin); }
  HttpReply post(const QString& path, const QJsonObject& body) const {
    return http("POST", path, admin, json_body(body));
  }
  // Every unit as GET /api/v1/units shows it.
  QJsonArray units() const { return get(QStringLiteral("/api/v1/units")).array(); }
  // Units online with their values.
  int online_units() const;
  // Every command line unit `unit` of wallsim has received.
  QStringList received(int unit) const { return wallsim->texts(unit, QStringLiteral("tcp-rx")); }

  std::unique_ptr<Wallsim> wallsim;
  ServerRun server;
  QString admin, reader;
};
