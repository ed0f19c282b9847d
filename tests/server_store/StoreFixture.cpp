/*
 * open() puts a Store in the fixture's temporary folder, turning a failure into a test failure and
 * a null pointer; the shown overloads turn units, walls and events into one text line each, so a
 * failing EXPECT_EQ on vectors prints the records that differ.
 */
#include "StoreFixture.h"

namespace server {

std::unique_ptr<Store> StoreTest::open(qint64 event_limit) {
  QString error;
  std::unique_ptr<Store> store = Store::open(folder(), error, event_limit);
  EXPECT_TRUE(store) << error.toStdString();
  return store;
}

std::vector<std::string> shown(const std::vector<StoredUnit>& units) {
  std::vector<std::string> lines;
  for (const StoredUnit& unit : units)
    lines.push_back((unit.mac + ' ' + unit.address).toStdString());
  return lines;
}

std::vector<std::string> shown(const std::vector<Wall>& walls) {
  // An unset row or column shows as "-", as in "02:00:00:00:00:02@-,-".
  auto place = [](const std::optional<int>& n) { return n ? QString::number(*n) : QString("-"); };
  std::vector<std::string> lines;
  for (const Wall& wall : walls) {
    QString line = wall.name + ':';
    for (const WallMember& member : wall.members) {
      line += QStringLiteral(" %1@%2,%3").arg(member.mac, place(member.row), place(member.column));
    }
    lines.push_back(line.toStdString());
  }
  return lines;
}

std::vector<std::string> shown(const std::vector<Event>& events) {
  std::vector<std::string> lines;
  for (const Event& event : events) {
    // The numeric id takes its own arg before the four strings; an empty token leaves nothing
    // after "by ".
    lines.push_back(QStringLiteral("%1 %2 %3 [%4] by %5")
                        .arg(event.id)
                        .arg(event_kind_name(event.kind), event.mac, event.text, event.token)
                        .toStdString());
  }
  return lines;
}

}  // namespace server
