#include "UnitsAtOnce.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>

#include "BenchCommon.h"

namespace bench {

namespace {

constexpr double kConnectLimitS = 30;
constexpr double kRunLimitS = 60;
constexpr int kEventRoom = 256;

int nonblocking_connect(const QString& address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("units at once: no socket");
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sockaddr_in unit{};
  unit.sin_family = AF_INET;
  unit.sin_port = htons(kUnitCommandPort);
  ::inet_pton(AF_INET, address.toLatin1().constData(), &unit.sin_addr);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&unit), sizeof unit) != 0 &&
      errno != EINPROGRESS) {
    ::close(fd);
    throw std::runtime_error("units at once: cannot connect to " + address.toStdString());
  }
  return fd;
}

}  // namespace

UnitsAtOnce::UnitsAtOnce(const std::vector<QString>& addresses)
    : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
  if (epoll_ < 0) throw std::runtime_error("units at once: no epoll");
  links_.reserve(addresses.size());
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    links_.emplace_back().fd = nonblocking_connect(addresses[i]);
    epoll_event interest{};
    interest.events = EPOLLOUT;
    interest.data.u64 = i;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, links_.back().fd, &interest);
  }
  const double deadline = now_seconds() + kConnectLimitS;
  epoll_event events[kEventRoom];
  for (std::size_t open = 0; open < links_.size();) {
    const int count = wait(events, kEventRoom, deadline);
    for (int k = 0; k < count; ++k) {
      const Link& link = links_[events[k].data.u64];
      int error = 0;
      socklen_t size = sizeof error;
      ::getsockopt(link.fd, SOL_SOCKET, SO_ERROR, &error, &size);
      if (error != 0) throw std::runtime_error("units at once: a unit refused the connection");
      epoll_event interest{};
      interest.events = EPOLLIN;
      interest.data.u64 = events[k].data.u64;
      ::epoll_ctl(epoll_, EPOLL_CTL_MOD, link.fd, &interest);
      ++open;
    }
  }
}

UnitsAtOnce::~UnitsAtOnce() {
  for (const Link& link : links_) ::close(link.fd);
  ::close(epoll_);
}

void UnitsAtOnce::run(const std::vector<Exchange>& exchanges) {
  std::size_t busy = 0;
  for (Link& link : links_) {
    link.next = 0;
    link.awaiting = false;
    link.pending.clear();
    advance(link, exchanges);
    if (link.awaiting) ++busy;
  }
  const double deadline = now_seconds() + kRunLimitS;
  epoll_event events[kEventRoom];
  char buffer[4096];
  while (busy > 0) {
    const int count = wait(events, kEventRoom, deadline);
    for (int k = 0; k < count; ++k) {
      Link& link = links_[events[k].data.u64];
      const ssize_t got = ::recv(link.fd, buffer, sizeof buffer, 0);
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (got <= 0) throw std::runtime_error("units at once: a unit closed its link");
      link.pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end;
           link.awaiting && (end = link.pending.find("\r\n")) != std::string::npos;) {
        link.pending.erase(0, end + 2);
        link.awaiting = false;
        advance(link, exchanges);
        if (!link.awaiting) --busy;
      }
    }
  }
}

void UnitsAtOnce::advance(Link& link, const std::vector<Exchange>& exchanges) {
  while (!link.awaiting && link.next < exchanges.size()) {
    const Exchange& exchange = exchanges[link.next++];
    const std::string line = exchange.line + "\r\n";
    if (::send(link.fd, line.data(), line.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(line.size()))
      throw std::runtime_error("units at once: send failed");
    link.awaiting = exchange.answered;
  }
}

int UnitsAtOnce::wait(epoll_event* events, int room, double deadline) {
  const double left = deadline - now_seconds();
  if (left <= 0) throw std::runtime_error("units at once: the units did not answer in time");
  const int count = ::epoll_wait(epoll_, events, room, static_cast<int>(std::ceil(left * 1000)));
  if (count < 0 && errno != EINTR) throw std::runtime_error("units at once: epoll_wait failed");
  return count < 0 ? 0 : count;
}

}  // namespace bench
