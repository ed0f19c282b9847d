// The addresses no unit can have, at the edges of each range.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "protocol/settings/UnitAddress.h"

TEST(CliUnitAddress, ThisNetworkLoopbackBroadcastMulticastAndReservedAreNoUnits) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.0.0.0", "a \"this network\" address (0.0.0.0/8)"},
      {"000.255.255.255", "a \"this network\" address (0.0.0.0/8)"},
      {"1.0.0.0", nullptr},
      {"126.255.255.255", nullptr},
      {"127.0.0.1", "a loopback address (127.0.0.0/8)"},
      {"127.255.255.255", "a loopback address (127.0.0.0/8)"},
      {"128.0.0.0", nullptr},
      {"10.77.0.255",
       nullptr},  // perhaps a subnet's broadcast, perhaps a unit: the mask is unknown
      {"223.255.255.255", nullptr},
      {"224.0.0.0", "a multicast address (224.0.0.0/4)"},
      {"239.255.255.255", "a multicast address (224.0.0.0/4)"},
      {"240.0.0.0", "a reserved address (240.0.0.0/4)"},
      {"255.255.255.254", "a reserved address (240.0.0.0/4)"},
      {"255.255.255.255", "the broadcast address"},
  };
  for (const auto& [address, kind] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(settings::not_a_unit_address(address),
              kind ? std::optional<std::string>(kind) : std::nullopt);
  }
}
