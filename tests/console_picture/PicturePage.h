#pragma once
// A connected window for the picture and I/O page tests: wallsim units, all of them in
// the device list with open links, and what each unit received since the last look.
#include <QComboBox>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <map>
#include <ostream>

#include "ConsoleFixture.h"
#include "Wallsim.h"

class PicturePage : public ConsoleTest {
 protected:
  // wallsim with `units`, all in the device list, connected with entry `selected`, every
  // link open, no box shown so far.
  void start(const QJsonArray& units, int selected);
  // Selects entry `unit` and answers No to the question about a read-back: the unit
  // gets the OSD exchange ("SOSDI") only. A unit that leaves a read-back query
  // unanswered is reached so, after a connect through another unit; connected to
  // directly, its read-back would end at the reply time-out. Use with
  // ASSERT_NO_FATAL_FAILURE.
  void switch_without_readback(int unit);
  // What unit `unit` received since the last call (or since the connect), in order.
  // A marker line, which the unit does not answer, makes sure all of it has arrived.
  QStringList received(int unit);
  // Empties the box's text, types `text` into it and presses Enter.
  static void type_and_enter(QComboBox* box, const QString& text);
  // Everything unit `unit` received, the markers of received() left out.
  QStringList all_received(int unit) const;
  // Unit `selected` received `commands` since the last look; every other unit received
  // them too when `to_all`, nothing otherwise.
  void expect_sent(const QStringList& commands, int selected, bool to_all);
  // Image grid row 0..3 (brightness, contrast, saturation, hue), output 1..4.
  QComboBox* image_box(int row, int output) const;

  int units = 0;

 private:
  std::map<int, qsizetype> seen_;
  int markers_ = 0;
};
