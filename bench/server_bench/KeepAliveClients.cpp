/*
 * Blocking-socket HTTP/1.1 clients on loopback. connect_to opens a TCP connection with Nagle's
 * algorithm off, and request_text builds the request bytes. read_answer takes whole answers out of
 * a per-connection buffer, carrying any bytes past one answer over to the next. keep_alive_gets
 * runs one thread per client over these and merges their timings under a mutex. http_request does
 * a single exchange, and percentile picks a value by rounded rank.
 */
#include "KeepAliveClients.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "BenchCommon.h"

namespace bench {

namespace {

int connect_to(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One HTTP/1.1 request to 127.0.0.1:`port`, with a bearer token and a JSON body when given.
std::string request_text(const std::string& method, const std::string& path, std::uint16_t port,
                         const std::string& token, const std::string& body) {
  std::string request =
      method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
  if (!body.empty())
    request +=
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return request + "\r\n" + body;
}

// Reads one whole answer (its head and a Content-Length body); the body's size, or -1.
// The answer's status and body go to `answer` when given.
long read_answer(int fd, std::string& pending, Answer* answer = nullptr) {
  char buffer[65536];
  for (;;) {
    const std::size_t head_end = pending.find("\r\n\r\n");
    if (head_end != std::string::npos) {
      std::string head = pending.substr(0, head_end);
      std::transform(head.begin(), head.end(), head.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      const std::size_t at = head.find("content-length:");
      // The head is lowercased so the header name matches in any case; 15 is the length of
      // "content-length:", and stol skips the spaces after it. A missing header counts as an empty
      // body.
      const long length = at == std::string::npos ? 0 : std::stol(head.substr(at + 15));
      // The answer is taken only once its whole body is buffered; otherwise recv appends more
      // bytes and the head is parsed again.
      if (pending.size() >= head_end + 4 + static_cast<std::size_t>(length)) {
        if (answer) {
          // The status starts at offset 9, after "http/1.1 ": for "http/1.1 200 ok", atoi gives
          // 200.
          answer->status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
          answer->body = pending.substr(head_end + 4, static_cast<std::size_t>(length));
        }
        // Bytes past this answer stay in pending for the next read on the same connection.
        pending.erase(0, head_end + 4 + static_cast<std::size_t>(length));
        return length;
      }
    }
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    // A closed or failed connection before a whole answer yields -1.
    if (got <= 0) return -1;
    pending.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

LatencyRun keep_alive_gets(std::uint16_t port, const std::string& path, const std::string& token,
                           int clients, int requests) {
  const std::string request = request_text("GET", path, port, token, {});
  LatencyRun run;
  std::mutex lock;
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    // Each thread keeps its own timings and counts and touches the shared run, captured by
    // reference, only under the lock at the end.
    threads.emplace_back([&] {
      std::vector<double> mine;
      long body = 0;
      int failures = 0;
      const int fd = connect_to(port);
      std::string pending;
      // A failed connect skips the loop and counts as one failure below; a failed send or read
      // counts one failure and ends this client's requests.
      for (int r = 0; r < requests && fd >= 0; ++r) {
        const double t0 = now_seconds();
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(request.size()) ||
            (body = read_answer(fd, pending)) < 0) {
          ++failures;
          break;
        }
        mine.push_back((now_seconds() - t0) * 1000);
      }
      if (fd < 0)
        ++failures;
      else
        ::close(fd);
      const std::scoped_lock guard(lock);
      run.ms.insert(run.ms.end(), mine.begin(), mine.end());
      run.failures += failures;
      // body_bytes ends up as the size from whichever thread last took the lock with a positive
      // body.
      if (body > 0) run.body_bytes = static_cast<std::size_t>(body);
    });
  }
  for (std::thread& thread : threads) thread.join();
  return run;
}

Answer http_request(std::uint16_t port, const std::string& method, const std::string& path,
                    const std::string& token, const std::string& body) {
  Answer answer;
  const int fd = connect_to(port);
  if (fd < 0) return answer;
  const std::string request = request_text(method, path, port, token, body);
  std::string pending;
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
      static_cast<ssize_t>(request.size()))
    read_answer(fd, pending, &answer);
  ::close(fd);
  return answer;
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Rounded rank: with 100 values and fraction 0.99, 0.99*99+0.5=98.51 gives index 98; with 0.5,
  // 49.5+0.5 gives index 50. The min below guards fractions above 1.
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

}  // namespace bench
