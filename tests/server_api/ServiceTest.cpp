// The service's glue on the fake store and fleet: the fleet's events are stored (at the
// event loop's next turn, those of one turn together) and streamed, and a unit the fleet
// finds or sees move is stored.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Fakes.h"
#include "server/app/Service.h"

namespace server_test {
namespace {

TEST(Service, StoresTheFleetsEventsAndMovedUnits) {
  FakeStore store;
  FakeFleet fleet;
  server::Service service(store, fleet, {QHostAddress::LocalHost, 0, {}});
  emit fleet.event(EventKind::Address, "02:00:00:00:00:01", "moved from 10.77.0.11 to 10.77.0.31");
  emit fleet.event(EventKind::Link, "02:00:00:00:00:01", "up");
  emit fleet.unit_moved({"02:00:00:00:00:01", "10.77.0.31"});
  EXPECT_TRUE(store.history.empty());  // held for the event loop's next turn
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(store.history.size(), 2u);
  EXPECT_EQ(store.history[0].kind, EventKind::Address);
  EXPECT_EQ(store.history[0].mac, "02:00:00:00:00:01");
  EXPECT_TRUE(store.history[0].token.isEmpty());
  EXPECT_EQ(store.history[1].kind, EventKind::Link);
  ASSERT_EQ(store.stored.size(), 1u);
  EXPECT_EQ(store.stored[0].address, "10.77.0.31");
}

}  // namespace
}  // namespace server_test
