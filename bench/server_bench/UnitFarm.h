#pragma once
// The units a run of the server bench measures against: as many wallsim processes as the
// count needs (one takes at most 255 units), each with its share of the units numbered as
// tests/netns-run gives their addresses, every unit answering its commands late as a real
// one does. They stop when the farm goes, or by themselves after a bound, so that a run
// cut short leaves none behind.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace bench {

class UnitFarm {
 public:
  // Units 0..count-1, each answering `late_ms` late; returns when every process is ready.
  // Throws std::runtime_error when one does not start within 20 s.
  UnitFarm(int count, int late_ms, int lifetime_s);
  ~UnitFarm();
  UnitFarm(const UnitFarm&) = delete;
  UnitFarm& operator=(const UnitFarm&) = delete;

  int count() const { return count_; }
  // Every unit's address, in unit order.
  std::vector<QString> addresses() const;

 private:
  int count_;
  QTemporaryDir folder_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

}  // namespace bench
