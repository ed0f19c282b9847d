/*
 * Computes a capped doubling wait, then scales it by the clamped jitter.
 */
#include "server/fleet/Backoff.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {
constexpr double kJitterShare = 0.2;
}

int backoff_ms(int failures, int first_ms, int max_ms, double jitter) {
  double base = first_ms;
  // Example: 3 failures, first 500, max 3000: 4000, capped to 3000.
  for (int i = 0; i < failures && base < max_ms; ++i) base *= 2;
  base = std::min(base, double(max_ms));
  return int(std::lround(base * (1.0 + kJitterShare * std::clamp(jitter, -1.0, 1.0))));
}

}  // namespace server
