#pragma once
// How long to wait before trying again what failed: the first wait doubling with each
// failed attempt up to the longest, spread by up to ±20 % as asked, so that units lost
// together do not all come back in the same instant. A lost unit link waits so before it
// is reopened (with a random spread), an alert's webhook before its POST is sent again
// (without).
namespace server {

// The wait after `failures` failed attempts (0 after the first); `jitter` from -1 to 1
// picks where in the ±20 % it falls (0: the doubled wait itself).
int backoff_ms(int failures, int first_ms, int max_ms, double jitter);

}  // namespace server
