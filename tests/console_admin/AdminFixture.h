#pragma once
// What the administration tests share: the unit's traffic in order, the commands that
// came after the connect, typing into a box, an action taken once wallsim has received a
// given command, and a connect whose read-back is abandoned with Esc.
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <ostream>

#include "ConsoleFixture.h"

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

  // Unit `unit`'s commands after those of the connect. The selected unit got the first
  // `connect_sent` of connect_commands() (all of them unless its read-back was abandoned).
  QStringList received_after_connect(int unit,
                                     qsizetype connect_sent = connect_commands().size()) const {
    const QStringList received = sim->texts(unit, "tcp-rx");
    if (unit != window->cbo_ipaddr->currentIndex()) return received;
    EXPECT_EQ(received.mid(0, connect_sent), connect_commands().mid(0, connect_sent))
        << "unit " << unit;
    return received.mid(connect_sent);
  }

  // The text typed into the box, as the operator would, over what it held.
  static void type_into(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }

  // Runs `action` once unit `unit` has received `command` `times` times (checked every
  // 20 ms while the test's handler waits).
  void when_received(int unit, const QString& command, std::function<void()> action,
                     qsizetype times = 1) {
    watcher_ = std::make_unique<QTimer>();
    watcher_->setInterval(20);
    QObject::connect(watcher_.get(), &QTimer::timeout, [this, unit, command, action, times] {
      if (!sim || sim->texts(unit, "tcp-rx").count(command) < times) return;
      watcher_->stop();
      action();
    });
    watcher_->start();
  }

  // Presses Esc once unit `unit` has received `query`, which it should leave unanswered:
  // the read-back waiting for the answer is abandoned and the links stay open. Esc is a
  // window shortcut, so the window is shown and made active first.
  void abandon_readback_at(int unit, const QString& query) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    when_received(unit, query, [this] { QTest::keyClick(window.get(), Qt::Key_Escape); });
  }

 private:
  std::unique_ptr<QTimer> watcher_;
};
