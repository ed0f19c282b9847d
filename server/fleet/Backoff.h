#pragma once
// How long a link that closed or timed out waits before it is reopened: the first wait
// doubling with each failed attempt up to the longest, each spread by up to ±20 % so that
// units lost together do not all come back in the same instant.
namespace server {

// The wait before reopening after `failures` failed attempts (0 for the first);
// `jitter` from -1 to 1 picks where in the ±20 % it falls.
int reconnect_delay_ms(int failures, int first_ms, int max_ms, double jitter);

}  // namespace server
