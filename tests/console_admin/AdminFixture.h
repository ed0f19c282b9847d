#pragma once
// What the administration tests share: the unit's traffic in order, typing into a box,
// and an action taken once wallsim has received a given command.
#include <QJsonArray>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <ostream>

#include "ConsoleFixture.h"

// Texts in failure messages as text, not as arrays of characters.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class AdminTest : public ConsoleTest {
 protected:
  // Unit `unit`'s commands and answers in wallsim's order, as "rx SIPM 0" / "tx IPMD000".
  QStringList traffic(int unit) const {
    QStringList lines;
    for (const LogLine& line : sim->log()) {
      if (line.unit != unit) continue;
      if (line.channel == QLatin1String("tcp-rx")) lines << QStringLiteral("rx ") + line.text;
      if (line.channel == QLatin1String("tcp-tx")) lines << QStringLiteral("tx ") + line.text;
    }
    return lines;
  }

  // The text typed into the box, as the operator would, over what it held.
  static void type_into(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }

  // Runs `action` once unit `unit` has received `command` (checked every 20 ms while
  // the test's handler waits).
  void when_received(int unit, const QString& command, std::function<void()> action) {
    watcher_ = std::make_unique<QTimer>();
    watcher_->setInterval(20);
    QObject::connect(watcher_.get(), &QTimer::timeout, [this, unit, command, action] {
      if (!sim->texts(unit, "tcp-rx").contains(command)) return;
      watcher_->stop();
      action();
    });
    watcher_->start();
  }

 private:
  std::unique_ptr<QTimer> watcher_;
};
