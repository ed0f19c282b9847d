// A PUT with "If-None-Match: *" creates a schedule, a wall or a scene only: where the
// name is taken it is refused (412) and the stored one left as it was; without the header
// the same PUT replaces it.
#include <gtest/gtest.h>

#include "ApiFixture.h"

namespace server_test {
namespace {

struct CreateOnlyCase {
  const char* name;
  QString taken, free;  // a path whose name exists, and one whose name does not
  QByteArray body;
  QString error;
  std::function<int(const FakeStore&)> count;  // how many of its kind are stored
};

void PrintTo(const CreateOnlyCase& c, std::ostream* os) { *os << c.name; }

class CreateOnly : public ApiTest, public ::testing::WithParamInterface<CreateOnlyCase> {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    ASSERT_TRUE(store.put_wall({"lobby", {{"02:00:00:00:00:01", {}, {}}}}));
    ASSERT_TRUE(store.put_scene({"lobby", "evening", {{"02:00:00:00:00:01", {"mute=on"}}}}));
    ASSERT_TRUE(store.put_schedule(
        {"night", "02:00:00:00:00:01", {}, {"power=off"}, 0x1f, QTime(22, 30), true, false, {}}));
  }
};

TEST_P(CreateOnly, RefusesATakenNameAndCreatesAFreeOne) {
  const CreateOnlyCase& c = GetParam();
  const Headers create_only{{"If-None-Match", "*"}};
  const int before = c.count(store);
  const Answer taken = call("PUT", c.taken, c.body, kAdmin, create_only);
  EXPECT_EQ(taken.status, 412) << taken.body.toStdString();
  EXPECT_EQ(taken.error(), c.error);
  EXPECT_EQ(c.count(store), before);
  const qsizetype events = store.history.size();

  const Answer created = call("PUT", c.free, c.body, kAdmin, create_only);
  EXPECT_EQ(created.status, 200) << created.body.toStdString();
  EXPECT_EQ(c.count(store), before + 1);
  EXPECT_EQ(call("PUT", c.taken, c.body).status, 200);  // without the header: replaced
  EXPECT_EQ(c.count(store), before + 1);
  EXPECT_EQ(store.history.size(), events + 2);
  EXPECT_TRUE(fleet.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Api, CreateOnly,
    ::testing::Values(
        CreateOnlyCase{"Schedule", "/api/v1/schedules/night", "/api/v1/schedules/morning",
                       R"({"target": {"unit": "02:00:00:00:00:02"}, "settings": ["power=on"],
                           "days": ["mon"], "time": "07:00"})",
                       "a schedule named \"night\" exists",
                       [](const FakeStore& s) { return int(s.schedule_list.size()); }},
        CreateOnlyCase{"Wall", "/api/v1/walls/lobby", "/api/v1/walls/atrium",
                       R"({"units": ["02:00:00:00:00:02"]})", "a wall named \"lobby\" exists",
                       [](const FakeStore& s) { return int(s.wall_list.size()); }},
        CreateOnlyCase{"Scene", "/api/v1/walls/lobby/scenes/evening",
                       "/api/v1/walls/lobby/scenes/night",
                       R"({"settings": {"02:00:00:00:00:01": ["power=off"]}})",
                       "a scene named \"evening\" exists",
                       [](const FakeStore& s) { return int(s.scene_list.size()); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace server_test
