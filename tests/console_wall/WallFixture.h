#pragma once
// The wall pages' tests: wallsim units all in the device list, one of them connected,
// and what each unit received after the connect.
#include <QJsonArray>
#include <QStringList>

#include <functional>
#include <vector>

#include "ConsoleFixture.h"
#include "Wallsim.h"

class WallTest : public ConsoleTest {
 protected:
  // wallsim with `units`, all of them listed, entry `selected` connected. What the
  // connect itself sent and showed is set aside.
  //
  // When the selected unit leaves one of the connect's read-back queries unanswered,
  // the read-back is abandoned at that query, as the operator's Esc does, so the
  // connect ends with the links up instead of at the reply time-out.
  void start(const QJsonArray& units, int selected);
  // The commands unit `unit` received since the connect.
  QStringList received(int unit) const;
  // Waits until unit `unit` has received `count` commands since the connect.
  bool wait_received(int unit, int count) const;
  // The bytes unit `unit` read since start, as upper-case hex ("53 4D 4E ...").
  QString received_bytes(int unit) const;
  // wallsim's log since the connect.
  std::vector<LogLine> log_since_connect() const;
  // Does `action` once, on the first pass of the event loop (a handler's waits let it
  // run) on which `condition` holds: a test acts at the moment a wait is under way.
  void act_when(const std::function<bool()>& condition, const std::function<void()>& action);

 private:
  // Arms the abandoning of the connect's read-back at the first of its queries that the
  // selected unit's faults leave silent.
  void abandon_readback_at_silent_query(const QJsonArray& units, int selected);

  std::vector<qsizetype> marks_;
  std::size_t log_mark_ = 0;
};
