/*
 * Brings up a test's wall: wallsim, then two tokens added through the token subcommand on the data
 * folder, then the service, then a poll until enough units are online.
 */
#include "ServerFixture.h"

void ServerTest::start_wall(const QJsonArray& units, const QStringList& arguments, int online) {
  wallsim = std::make_unique<Wallsim>(units);
  ASSERT_TRUE(wallsim->ready());
  admin = server.add_token(QStringLiteral("admin"));
  reader = server.add_token(QStringLiteral("reader"), true);
  ASSERT_FALSE(admin.isEmpty());
  ASSERT_FALSE(reader.isEmpty());
  ASSERT_TRUE(server.start(arguments)) << server.error_output().constData();
  // An online below 0, the default, waits for every unit given.
  const int wanted = online < 0 ? int(units.size()) : online;
  ASSERT_TRUE(eventually([&] { return online_units() >= wanted; })) << online_units() << " online";
}

int ServerTest::online_units() const {
  int count = 0;
  for (const QJsonValue& unit : units()) {
    const QJsonObject object = unit.toObject();
    // A unit counts only once its power value has been read as well.
    if (object.value(QStringLiteral("online")).toBool() &&
        object.value(QStringLiteral("values")).toObject().contains(QStringLiteral("power")))
      ++count;
  }
  return count;
}
