#pragma once
// A connected window for the picture and I/O page tests: wallsim units, all of them in
// the device list with open links, and what each unit received since the last look.
#include <QComboBox>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <ostream>

#include "ConsoleFixture.h"
#include "Wallsim.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class PicturePage : public ConsoleTest {
 protected:
  // wallsim with `units`, all in the device list, connected with entry `selected`, every
  // link open, no box shown so far.
  void start(const QJsonArray& units, int selected);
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

  std::unique_ptr<Wallsim> sim;
  int units = 0;

 private:
  std::map<int, qsizetype> seen_;
  int markers_ = 0;
};
