// The traffic log's model and window, fed directly: control bytes made visible, the
// bound on its rows, the unit filter, "Save…", "Clear" and the window's names.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "AccessibleControls.h"
#include "ConsoleFixture.h"
#include "traffic_log/TrafficLogModel.h"
#include "traffic_log/TrafficLogWindow.h"

namespace {

// CR and LF get names, and any other non-printable byte shows as two hex digits, where a run of
// such bytes shares one pair of angle brackets. The empty case must give empty text.
TEST(VisibleBytes, ControlBytesBecomeVisible) {
  const struct {
    QByteArray bytes;
    const char* text;
  } cases[] = {
      {"POWE001\r\n", "POWE001<CR><LF>"},
      {QByteArray("\xff\xfb\x01\xff\xfd\x1fOSDI\r\n"), "<FF FB 01 FF FD 1F>OSDI<CR><LF>"},
      {QByteArray("A\x00"
                  "B\x7f",
                  4),
       "A<00>B<7F>"},
      {"", ""},
  };
  // Streaming c.text names the failing case in the report.
  for (const auto& c : cases) EXPECT_EQ(visible_bytes(c.bytes), QLatin1String(c.text)) << c.text;
}

TEST(TrafficLogModelRows, OneRowPerLineAndLongLinesCut) {
  TrafficLogModel model;
  // One chunk gives three rows: two ending in CR LF, and the unended "part", which still gets its
  // own row. false is shown as "received".
  model.add_bytes("10.77.0.11", false, "POWE001\r\nMODN002\r\npart");
  // A sent chunk 10 bytes over kMaxShownBytes is cut to kMaxShownBytes characters, and "<+10
  // bytes>" tells how much was left out.
  model.add_bytes("10.77.0.11", true, QByteArray(TrafficLogModel::kMaxShownBytes + 10, 'x'));
  model.flush();
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.cell_text(0, TrafficLogModel::TextColumn), "POWE001<CR><LF>");
  EXPECT_EQ(model.cell_text(1, TrafficLogModel::TextColumn), "MODN002<CR><LF>");
  EXPECT_EQ(model.cell_text(2, TrafficLogModel::TextColumn), "part");
  EXPECT_EQ(model.cell_text(2, TrafficLogModel::DirectionColumn), "received");
  EXPECT_EQ(model.cell_text(3, TrafficLogModel::DirectionColumn), "sent");
  EXPECT_EQ(model.cell_text(3, TrafficLogModel::TextColumn),
            QString(TrafficLogModel::kMaxShownBytes, QLatin1Char('x')) + "<+10 bytes>");
  // Only the format of the time is checked, not its value.
  EXPECT_TRUE(
      QTime::fromString(model.cell_text(0, TrafficLogModel::TimeColumn), "HH:mm:ss.zzz").isValid());
}

TEST(TrafficLogModelRows, KeepsTheNewestRowsOnly) {
  TrafficLogModel model;
  // With kMaxRows + 2345 events numbered from 0, events 0..2344 must be dropped, so row 0 holds
  // "2345" and the last row holds kMaxRows + 2344.
  constexpr int kExtra = 2345;
  for (int i = 0; i < TrafficLogModel::kMaxRows + kExtra; ++i)
    model.add_event("10.77.0.11", QString::number(i));
  model.flush();
  ASSERT_EQ(model.rowCount(), TrafficLogModel::kMaxRows);
  EXPECT_EQ(model.cell_text(0, TrafficLogModel::TextColumn), QString::number(kExtra));
  EXPECT_EQ(model.cell_text(TrafficLogModel::kMaxRows - 1, TrafficLogModel::TextColumn),
            QString::number(TrafficLogModel::kMaxRows + kExtra - 1));
}

// Gives every test three rows from two units: an event, a sent line and a received line, in that
// order.
class TrafficLogWindowTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    log = window->traffic_log;
    log->add_event("10.77.0.11", "connected");
    log->add_bytes("10.77.0.12", true, "RPOW\r\n");
    log->add_bytes("10.77.0.11", false, "POWE001\r\n");
    log->flush();
  }
  template <typename T>
  T* log_control(const char* name) {
    // Controls are found by object name, so renaming one in the window breaks these lookups.
    return window->traffic_log_window->findChild<T*>(QLatin1String(name));
  }
  QStringList saved_lines() {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    // The file dialog is replaced by a hook that returns a path inside a temporary directory,
    // which is removed when this helper returns, after the file has been read.
    window->traffic_log_window->choose_save_file = [&](QWidget*) { return path; };
    log_control<QPushButton>("btn_log_save")->click();
    QFile file(path);
    // An unwritten file yields a line that no expected list contains, so the test fails on a
    // mismatch instead of stopping.
    if (!file.open(QIODevice::ReadOnly)) return {"(not written)"};
    // Splitting on '\n' leaves an empty string after the final line end.
    QStringList lines = QString::fromLatin1(file.readAll()).split('\n');
    lines.removeLast();                                        // after the last line end
    // Keeps the fields from the second on: unit, direction and text.
    for (QString& line : lines) line = line.section('\t', 1);  // without the time
    return lines;
  }
  TrafficLogModel* log = nullptr;
};

TEST_F(TrafficLogWindowTest, SaveWritesTheRowsShown) {
  EXPECT_EQ(saved_lines(),
            QStringList({"10.77.0.11\tevent\tconnected", "10.77.0.12\tsent\tRPOW<CR><LF>",
                         "10.77.0.11\treceived\tPOWE001<CR><LF>"}));
  auto* units = log_control<QComboBox>("cbo_log_unit");
  // Choosing one unit narrows the view to that unit's rows, here 2 of 3, and Save then writes only
  // those rows.
  ASSERT_EQ(units->count(), 3);  // "All units" and the two units seen
  units->setCurrentIndex(units->findText("10.77.0.11"));
  EXPECT_EQ(log_control<QTableView>("log_rows")->model()->rowCount(), 2);
  EXPECT_EQ(saved_lines(),
            QStringList({"10.77.0.11\tevent\tconnected", "10.77.0.11\treceived\tPOWE001<CR><LF>"}));
}

TEST_F(TrafficLogWindowTest, SaveAbandonedOrFailingWritesNothingAndSays) {
  // An empty path means the operator abandoned the dialog, so nothing is written and no box is
  // shown.
  window->traffic_log_window->choose_save_file = [](QWidget*) { return QString(); };
  log_control<QPushButton>("btn_log_save")->click();
  EXPECT_TRUE(prompter.boxes.empty());
  window->traffic_log_window->choose_save_file = [](QWidget*) {
    return QStringLiteral("/nonexistent/dir/log.txt");
  };
  log_control<QPushButton>("btn_log_save")->click();
  // A path that cannot be written gives exactly one box, which names the path.
  EXPECT_EQ(prompter.texts(),
            QStringList{"The traffic log could not be written to /nonexistent/dir/log.txt"});
}

TEST_F(TrafficLogWindowTest, ClearEmptiesTheLogAndItsUnitFilter) {
  log_control<QPushButton>("btn_log_clear")->click();
  EXPECT_EQ(log->rowCount(), 0);
  // Only the "All units" entry remains after Clear.
  EXPECT_EQ(log_control<QComboBox>("cbo_log_unit")->count(), 1);
}

TEST_F(TrafficLogWindowTest, LogButtonAndCtrlLOpenTheWindowBesideTheConsole) {
  window->show();
  window->activateWindow();
  // Ctrl+L reaches the console only while its window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_FALSE(window->traffic_log_window->isVisible());
  QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(window->traffic_log_window->isVisible());
  window->traffic_log_window->hide();
  window->btn_log->click();
  EXPECT_TRUE(window->traffic_log_window->isVisible());
  // The log is a separate top-level window that does not block the console.
  EXPECT_FALSE(window->traffic_log_window->isModal());
  EXPECT_TRUE(window->traffic_log_window->isWindow());
  const auto controls = accessible_controls(window->traffic_log_window, {}, {});
  // At least five controls are checked for names, and none may have a naming fault.
  EXPECT_GE(controls.size(), 5u);
  EXPECT_EQ(naming_faults(controls), QStringList{});
}

}  // namespace
