#pragma once
// "status 3/10 10.77.0.13" on one line of standard error, rewritten per unit, when
// standard error is a terminal; nothing otherwise.
#include <QString>

namespace cli {

class Progress {
 public:
  Progress(const QString& command, int total);
  ~Progress();  // clears the line
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Unit `index` (0-based) is being read.
  void unit(int index, const QString& label);

 private:
  QString command_;
  int total_;
  bool shown_;
  int width_ = 0;  // characters on the line
};

}  // namespace cli
