#pragma once
// How often the fleet searches and polls, and how long it waits for the units. The
// defaults are the service's; the tests shorten the waits so that nothing waits a minute.
#include <optional>

namespace server {

struct FleetOptions {
  int discovery_interval_s = 60;  // a discovery search at start and this often; 0: none
  int poll_interval_s = 30;       // each online unit's power read this often; 0: none
  // Each online unit's full status read this often, the units spread over the interval;
  // 0: none.
  int refresh_interval_s = 300;
  // The limit for every reply when given; otherwise 10 s, 60 s for the long operations
  // (power, the network write chain), as mosaicore-cli decides without --timeout.
  std::optional<int> reply_timeout_ms;
  int reconnect_first_ms = 1000;  // the first wait before a link is reopened, doubling
  int reconnect_max_ms = 60000;   // up to this
  int add_wait_ms = 2000;         // for the answer to the discovery query of add()
  int send_quiet_ms = 500;        // send_line's replies end after this much quiet
};

}  // namespace server
