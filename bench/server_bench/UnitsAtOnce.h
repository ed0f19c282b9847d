#pragma once
// The reference for the service's work on many units at once: one thread that holds a
// non-blocking TCP connection to every unit and drives them all through epoll, each
// unit's lines sent in order, the next one after the answer to the one before, as the
// service's unit links send them. What it takes is the units' own time and the kernel's;
// what the service takes beyond it is the service's own work.
#include <QString>

#include <string>
#include <vector>

struct epoll_event;

namespace bench {

// One line to a unit (without its CR LF), and whether the unit answers it with one line
// that must come before the next line goes out (a command without an answer of its own is
// followed at once by the next line).
struct Exchange {
  std::string line;
  bool answered = true;
};

class UnitsAtOnce {
 public:
  // Opens a connection to every address at once and returns when all are open; throws
  // std::runtime_error when one cannot be opened within 30 s.
  explicit UnitsAtOnce(const std::vector<QString>& addresses);
  ~UnitsAtOnce();
  UnitsAtOnce(const UnitsAtOnce&) = delete;
  UnitsAtOnce& operator=(const UnitsAtOnce&) = delete;

  // Every unit's exchanges, all units at once; returns when every unit has answered its
  // last one. Throws std::runtime_error when a unit closes its link or 60 s pass.
  void run(const std::vector<Exchange>& exchanges);

 private:
  struct Link {
    int fd = -1;
    std::string pending;    // received, not yet a whole line
    std::size_t next = 0;   // the exchange to send next
    bool awaiting = false;  // an answer is due
  };
  // Sends the link's lines up to and including the next one that is answered.
  void advance(Link& link, const std::vector<Exchange>& exchanges);
  // Waits up to the deadline for events on the links; throws when it passes.
  int wait(epoll_event* events, int room, double deadline);

  int epoll_ = -1;
  std::vector<Link> links_;
};

}  // namespace bench
