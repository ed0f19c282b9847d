#pragma once
// Clients that each keep one HTTP/1.1 connection open and send the same GET on it, one
// request after the other's answer, every client on its own thread with blocking
// sockets: the latency of each request, whichever server answers. And one request on a
// connection of its own, for the calls that set a run up and for the writes it times.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct LatencyRun {
  std::vector<double> ms;      // every request's time to its whole answer
  std::size_t body_bytes = 0;  // of the last answer
  int failures = 0;
};

// `clients` connections to 127.0.0.1:`port`, each sending `requests` times
// "GET `path`" with `token` as its bearer token (none when empty).
LatencyRun keep_alive_gets(std::uint16_t port, const std::string& path, const std::string& token,
                           int clients, int requests);

struct Answer {
  int status = 0;  // 0 when no whole answer came
  std::string body;
};

// One `method` request to 127.0.0.1:`port` with `token` (none when empty) and a JSON
// `body` (none when empty), on a connection of its own; blocks until the whole answer.
Answer http_request(std::uint16_t port, const std::string& method, const std::string& path,
                    const std::string& token, const std::string& body = {});

// The value at `fraction` (0.5, 0.99) of the sorted values.
double percentile(std::vector<double> values, double fraction);

}  // namespace bench
