// Every route that writes to the store, with the store taking the write, refusing it
// (a full disk: 500) and busy (another process holds the database: 503): a refused
// write is answered as not done, naming why, records no event, and leaves the unit's
// link as it was. And every route that reads the store, and the token check, with the
// store failing the read: 500 or 503 naming why, never an empty answer nor a 401.
#include <gtest/gtest.h>

#include "ApiFixture.h"

namespace server_test {
namespace {

struct WriteRoute {
  const char* name;
  QByteArray method;
  QString path;
  QByteArray body;
  int status;  // when stored
};

void PrintTo(const WriteRoute& route, std::ostream* os) { *os << route.name; }

enum class StoreMode { Takes, Full, Busy };

// A store holding the wall, its scene and the schedule that the routes name.
template <typename Case>
class WithWallSceneAndSchedule : public ApiTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    ASSERT_TRUE(store.put_wall({"lobby", {{"02:00:00:00:00:01", {}, {}}}}));
    ASSERT_TRUE(store.put_schedule(
        {"night", "02:00:00:00:00:01", {}, {"power=off"}, 0x1f, QTime(22, 30), true, false, {}}));
    ASSERT_TRUE(store.put_scene({"lobby", "evening", {{"02:00:00:00:00:01", {"mute=on"}}}}));
  }
};

using RefusalCase = std::tuple<WriteRoute, StoreMode>;

class StoreRefusal : public WithWallSceneAndSchedule<RefusalCase> {
 protected:
  void SetUp() override {
    WithWallSceneAndSchedule::SetUp();
    fleet.found_at["10.77.0.20"] = "02:00:00:00:00:09";
  }
};

TEST_P(StoreRefusal, ARefusedWriteIsNotAnsweredAsDoneNorRecorded) {
  const auto& [route, mode] = GetParam();
  store.refuse_writes = mode != StoreMode::Takes;
  store.busy = mode == StoreMode::Busy;
  const std::size_t events = store.history.size();
  const Answer answer = call(route.method, route.path, route.body);
  switch (mode) {
    case StoreMode::Takes:
      EXPECT_EQ(answer.status, route.status) << answer.body.toStdString();
      EXPECT_EQ(store.history.size(), events + 1);
      return;
    case StoreMode::Full:
      EXPECT_EQ(answer.status, 500);
      EXPECT_TRUE(answer.error().endsWith(" could not be stored: database or disk is full"))
          << answer.error().toStdString();
      break;
    case StoreMode::Busy:
      EXPECT_EQ(answer.status, 503);
      EXPECT_TRUE(answer.error().endsWith(
          " could not be stored (the database is busy; try again): database is locked"))
          << answer.error().toStdString();
      break;
  }
  EXPECT_EQ(store.history.size(), events);
  // A unit whose removal was refused keeps its link.
  EXPECT_FALSE(fleet.calls.contains("remove 02:00:00:00:00:01"));
  EXPECT_TRUE(fleet.unit("02:00:00:00:00:01"));
}

const WriteRoute kWriteRoutes[] = {
    {"AddUnit", "POST", "/api/v1/units", R"({"address": "10.77.0.20"})", 201},
    {"RemoveUnit", "DELETE", "/api/v1/units/02:00:00:00:00:01", {}, 204},
    {"PutWall", "PUT", "/api/v1/walls/east", R"({"units": ["02:00:00:00:00:02"]})", 200},
    {"RemoveWall", "DELETE", "/api/v1/walls/lobby", {}, 204},
    {"PutSchedule", "PUT", "/api/v1/schedules/morning",
     R"({"target": {"wall": "lobby"}, "settings": ["power=on"], "days": ["mon"], "time": "07:30"})",
     200},
    {"RemoveSchedule", "DELETE", "/api/v1/schedules/night", {}, 204},
    {"PutAlerts", "PUT", "/api/v1/alerts", R"({"urls": [], "offline_delay_s": 5})", 200},
    {"NameUnit", "PUT", "/api/v1/units/02:00:00:00:00:01", R"({"name": "Lobby left"})", 200},
    {"PutScene", "PUT", "/api/v1/walls/lobby/scenes/night",
     R"({"settings": {"02:00:00:00:00:01": ["power=off"]}})", 200},
    {"CaptureScene", "PUT", "/api/v1/walls/lobby/scenes/night", {}, 200},
    {"RemoveScene", "DELETE", "/api/v1/walls/lobby/scenes/evening", {}, 204},
    {"SignIn", "POST", "/api/v1/session", R"({"token": "admin-token-0123456789"})", 200},
};

// "<route>When<mode>", the mode named by `taken` when the store takes the call.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info, const char* taken) {
  const char* const modes[] = {taken, "Full", "Busy"};
  return std::string(std::get<0>(info.param).name) + "When" + modes[int(std::get<1>(info.param))];
}

std::string write_case_name(const ::testing::TestParamInfo<RefusalCase>& info) {
  return case_name(info, "Stored");
}

INSTANTIATE_TEST_SUITE_P(Api, StoreRefusal,
                         ::testing::Combine(::testing::ValuesIn(kWriteRoutes),
                                            ::testing::Values(StoreMode::Takes, StoreMode::Full,
                                                              StoreMode::Busy)),
                         write_case_name);

struct ReadRoute {
  const char* name;
  QString path;
};

void PrintTo(const ReadRoute& route, std::ostream* os) { *os << route.name; }

using ReadCase = std::tuple<ReadRoute, StoreMode>;

using StoreReadFailure = WithWallSceneAndSchedule<ReadCase>;

// The error's end for a read the store failed in `mode`.
QString unread_end(StoreMode mode) {
  return mode == StoreMode::Busy
             ? " could not be read (the database is busy; try again): database is locked"
             : " could not be read: database or disk is full";
}

TEST_P(StoreReadFailure, AFailedReadIsAnErrorNotAnEmptyAnswer) {
  const auto& [route, mode] = GetParam();
  store.refuse_reads = mode != StoreMode::Takes;
  store.busy = mode == StoreMode::Busy;
  const Answer answer = call("GET", route.path);
  if (mode == StoreMode::Takes) {
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    return;
  }
  EXPECT_EQ(answer.status, mode == StoreMode::Busy ? 503 : 500) << answer.body.toStdString();
  EXPECT_TRUE(answer.error().endsWith(unread_end(mode))) << answer.error().toStdString();
}

const ReadRoute kReadRoutes[] = {
    {"Walls", "/api/v1/walls"},
    {"WallBackup", "/api/v1/walls/lobby/backup"},
    {"Schedules", "/api/v1/schedules"},
    {"Schedule", "/api/v1/schedules/night"},
    {"Alerts", "/api/v1/alerts"},
    {"Events", "/api/v1/events"},
    {"EventsOfAWall", "/api/v1/events?wall=lobby"},
    {"Scenes", "/api/v1/walls/lobby/scenes"},
    {"Scene", "/api/v1/walls/lobby/scenes/evening"},
};

std::string read_case_name(const ::testing::TestParamInfo<ReadCase>& info) {
  return case_name(info, "Read");
}

INSTANTIATE_TEST_SUITE_P(Api, StoreReadFailure,
                         ::testing::Combine(::testing::ValuesIn(kReadRoutes),
                                            ::testing::Values(StoreMode::Takes, StoreMode::Full,
                                                              StoreMode::Busy)),
                         read_case_name);

// A token the store could not look up is neither let in nor counted as a guess: once the
// store answers again, the same address is not refused.
TEST_F(StoreReadFailure, ATokenThatCannotBeLookedUpIsNotUnknown) {
  store.refuse_token_reads = true;
  for (StoreMode mode : {StoreMode::Full, StoreMode::Busy}) {
    store.busy = mode == StoreMode::Busy;
    for (int i = 0; i < 12; ++i) {
      const Answer answer = call("GET", "/api/v1/units");
      ASSERT_EQ(answer.status, mode == StoreMode::Busy ? 503 : 500) << answer.body.toStdString();
      ASSERT_EQ(answer.error(), "the token" + unread_end(mode));
    }
    const Answer sign_in =
        call("POST", "/api/v1/session", R"({"token": "admin-token-0123456789"})", {});
    EXPECT_EQ(sign_in.status, mode == StoreMode::Busy ? 503 : 500) << sign_in.body.toStdString();
  }
  store.refuse_token_reads = false;
  EXPECT_EQ(call("GET", "/api/v1/units").status, 200);
}

}  // namespace
}  // namespace server_test
