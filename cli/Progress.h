#pragma once
// "status 3/10 10.77.0.13" on one line of standard error (three of ten units done, the
// last one done named), rewritten as each unit is done, when standard error is a
// terminal; nothing otherwise.
#include <QString>

namespace cli {

class Progress {
 public:
  Progress(const QString& command, int total);
  ~Progress();  // clears the line
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // One more unit is done.
  void unit_done(const QString& label);

 private:
  QString command_;
  int total_;
  int done_ = 0;
  bool shown_;
  int width_ = 0;  // characters on the line
};

}  // namespace cli
