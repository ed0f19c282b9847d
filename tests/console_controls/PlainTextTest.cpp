// Texts that come from a unit or a file are shown as they came: every label of the
// console's windows and its message boxes show plain text, so that markup in a reply is
// never rendered (nor an image it names loaded).
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "ConsoleFixture.h"
#include "EventPump.h"
#include "traffic_log/TrafficLogWindow.h"
#include "window/Prompter.h"

namespace {

const QString kMarkup =
    QStringLiteral("<b>BIG</b><a href='http://x/'>link</a><img src='file:///etc/hostname'>");

class PlainText : public ConsoleTest {};

TEST_F(PlainText, EveryLabelOfTheConsolesWindowsShowsPlainText) {
  const QList<QLabel*> labels = window->findChildren<QLabel*>();
  ASSERT_TRUE(labels.contains(window->lbl_status_reply));
  ASSERT_FALSE(window->traffic_log_window->findChildren<QLabel*>().isEmpty());
  for (const QLabel* label : labels)
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

struct StatusCase {
  const char* name;
  QLabel* Form1::*label;
  QString shown;  // the end of the label's text, where the label is wide enough
};

// The label's text as it came, "Reply 12:01:02: <its whole tail>", or, where the label is
// too narrow for it, its start, markup and all, and "…".
bool shows_as_it_came(const QLabel* label, const QString& tail) {
  const QString text = label->text();
  const QString whole = text.left(text.indexOf(QStringLiteral(": "))) + tail;
  if (text == whole) return true;
  const QString start = text.chopped(1);
  return text.endsWith(QChar(0x2026)) && whole.startsWith(start) &&
         start.contains(QStringLiteral("<b>"));
}

TEST_F(PlainText, StatusBarShowsMarkupFromAUnitAndInACommandAsItCame) {
  const QJsonObject markup_version{{"fw", kMarkup}};
  ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_json(0, {}, markup_version)}, 0));
  window->send_selected(QStringLiteral("RVER ") + kMarkup);
  ASSERT_TRUE(pump_until([&] {
    return shows_as_it_came(window->lbl_status_reply, QStringLiteral(": VERS") + kMarkup);
  })) << window->lbl_status_reply->text().toStdString();
  const StatusCase cases[] = {
      {"the unit's reply", &Form1::lbl_status_reply, QStringLiteral(": VERS") + kMarkup},
      {"the command sent", &Form1::lbl_status_sent, QStringLiteral(": RVER ") + kMarkup},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QLabel* label = window.get()->*c.label;
    EXPECT_TRUE(shows_as_it_came(label, c.shown)) << label->text().toStdString();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
}

TEST(MessageBoxPrompter, ShowsItsTextAsPlainText) {
  QWidget owner;
  MessageBoxPrompter prompter(&owner);
  Qt::TextFormat format = Qt::AutoText;
  QString text;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      format = box->textFormat();
      text = box->text();
      box->accept();
    }
  });
  closer.start(20);
  prompter.show(BoxIcon::Exclamation, kMarkup);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(text, kMarkup);
}

}  // namespace
