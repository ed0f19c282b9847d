// The wait before a lost link is reopened, or a webhook's POST sent again: 1 s doubling
// to 60 s, spread by ±20 %.
#include <gtest/gtest.h>

#include "server/fleet/Backoff.h"

TEST(FleetBackoff, DoublesFromTheFirstWaitUpToTheLongestWithinTheJitter) {
  const struct {
    int failures;
    int low_ms, middle_ms, high_ms;  // jitter -1, 0, 1
  } rows[] = {{0, 800, 1000, 1200},     {1, 1600, 2000, 2400},    {5, 25600, 32000, 38400},
              {6, 48000, 60000, 72000}, {7, 48000, 60000, 72000}, {1000, 48000, 60000, 72000}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.failures);
    EXPECT_EQ(server::backoff_ms(row.failures, 1000, 60000, -1), row.low_ms);
    EXPECT_EQ(server::backoff_ms(row.failures, 1000, 60000, 0), row.middle_ms);
    EXPECT_EQ(server::backoff_ms(row.failures, 1000, 60000, 1), row.high_ms);
  }
}
