/*
 * Keeps a counter line on standard error, rewritten in place after each unit by returning to the
 * line's start and cleared when the object is destroyed; all this only when standard error is a
 * terminal.
 */
#include "Progress.h"

#include <algorithm>
#include <cstdio>

#include "Output.h"
#include "Terminal.h"

namespace cli {

Progress::Progress(const QString& command, int total)
    : command_(command), total_(total), shown_(stderr_is_terminal()) {}

Progress::~Progress() {
  if (shown_ && width_ > 0) std::fprintf(stderr, "\r%*s\r", width_, "");
  std::fflush(stderr);
}

void Progress::unit_done(const QString& label) {
  // Counted even when nothing is shown, so the count stays right.
  ++done_;
  if (!shown_) return;
  const QString line =
      QStringLiteral("%1 %2/%3 %4").arg(command_).arg(done_).arg(total_).arg(shown(label));
  // Blanks over what is left of a longer line before.
  std::fprintf(stderr, "\r%-*s", width_, qPrintable(line));
  std::fflush(stderr);
  width_ = std::max(width_, int(line.size()));
}

}  // namespace cli
