// What a unit, or anyone on the LAN, says in a reply is shown as it came: every label of
// HALVEX's windows and its error box show plain text, so that markup is never rendered
// as a heading or a link, nor an image it names loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "GuiTestSupport.h"

namespace halvex::test {
namespace {

const std::string kMarkup =
    "<h1>Big</h1><a href='http://x/'>link</a><img src='file:///etc/hostname'>";

struct FieldCase {
  const char* name;
  std::string UnitReply::*field;
  QLabel* DeviceSettingsPanel::*label;
};

TEST_F(FormTest, MarkupInAReplyIsShownAsPlainText) {
  const FieldCase cases[] = {
      {"serial number", &UnitReply::serialNo, &DeviceSettingsPanel::Lab_SN},
      {"firmware version", &UnitReply::firmware, &DeviceSettingsPanel::Lab_FW},
      {"hardware version", &UnitReply::hardware, &DeviceSettingsPanel::Lab_HW},
      {"description", &UnitReply::description, &DeviceSettingsPanel::Lab_Descr},
  };
  int row = 0;
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    UnitReply unit = NumberedUnit(++row);
    unit.*c.field = kMarkup;
    Feed(unit);
    form.StringGrid1SelectCell(1, row);
    const QLabel* label = form.Pn_DeviceSettings->*c.label;
    EXPECT_EQ(label->text(), QString::fromStdString(kMarkup));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
}

TEST_F(FormTest, EveryLabelOfBothWindowsShowsPlainText) {
  Feed(UnitReply());
  form.StringGrid1SelectCell(1, 1);  // the tool window now hosts the settings panel
  QList<QLabel*> labels = form.findChildren<QLabel*>() + info.findChildren<QLabel*>();
  ASSERT_TRUE(labels.contains(form.Pn_DeviceSettings->Lab_Descr));
  for (const QLabel* label : labels) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText)
        << label->objectName().toStdString() << " " << label->text().toStdString();
  }
}

TEST(MessageBoxReporter, ShowsItsTextAsPlainText) {
  const QString markup = QString::fromStdString(kMarkup);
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
  halvex::MessageBoxReporter().ShowError(markup);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(text, markup);
}

}  // namespace
}  // namespace halvex::test
