// Links that recover by themselves: a unit that closes its link, and a unit that comes
// back at another address and is known again by its MAC.
#include "ServerFixture.h"

namespace {

class Links : public ServerTest {
 public:
  QJsonArray events(const QString& kind, const QString& mac) const {
    QJsonArray found;
    for (const QJsonValue& event : get("/api/v1/events?limit=1000").array()) {
      const QJsonObject object = event.toObject();
      if (object.value("kind").toString() == kind && object.value("mac").toString() == mac)
        found.append(object);
    }
    return found;
  }
};

// The unit closes its link after 40 commands: after the first read and a few polls.
TEST_F(Links, AClosedLinkIsOpenedAgainAndTheUnitIsOnlineAgain) {
  start_wall({unit_json(0, {{"close_after", 40}})}, {"--poll-interval", "1"});
  bool went_offline = false;
  ASSERT_TRUE(eventually(
      [&] {
        const QJsonObject unit = get("/api/v1/units/" + unit_mac(0)).object();
        went_offline = went_offline || !unit.value("online").toBool();
        return went_offline && unit.value("online").toBool();
      },
      40000));
  // Down, then up again, in that order, after the first up.
  const QJsonArray link = events("link", unit_mac(0));
  ASSERT_GE(link.size(), 3);
  QStringList texts;
  for (const QJsonValue& event : link) texts << event.toObject().value("text").toString();
  EXPECT_NE(texts[0], texts[1]) << texts.join(" | ").toStdString();
  EXPECT_EQ(texts[0], texts[2]) << texts.join(" | ").toStdString();
}

TEST_F(Links, AUnitAtANewAddressIsFoundByItsMac) {
  start_wall({unit_json(0)}, {"--discovery-interval", "1"});
  // The unit is restarted with another address.
  wallsim.reset();
  QJsonObject moved = unit_json(0);
  moved.insert("ip", unit_ip_text(4));
  wallsim = std::make_unique<Wallsim>(QJsonArray{moved});
  ASSERT_TRUE(wallsim->ready());
  ASSERT_TRUE(eventually(
      [&] {
        const QJsonObject unit = get("/api/v1/units/" + unit_mac(0)).object();
        return unit.value("address").toString() == unit_ip_text(4) && unit.value("online").toBool();
      },
      40000));
  EXPECT_EQ(units().size(), 1);
  EXPECT_FALSE(events("address", unit_mac(0)).isEmpty());
}

}  // namespace
