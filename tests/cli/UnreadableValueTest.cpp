// A reply with the right keyword but a value field of the wrong form: status shows the
// value as unreadable and fails, backup refuses to write a document, and nothing is
// guessed from the garbled digits.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>

#include "CliRun.h"
#include "CustomUnit.h"
#include "StandInUnit.h"
#include "Wallsim.h"

namespace {

struct GarbledCase {
  const char* query;
  QByteArray reply;
  const char* value;  // the value it makes unreadable
  QString field;      // that value's field as the unit sent it
  QString shown;      // the same in a table
};

const GarbledCase kCases[] = {
    {"RLINK",
     "IP001x0 -- 077    000    011    255    255    255    000    010    077    000    001", "ip",
     "1x0.077.000.011", "1x0.077.000.011"},
    {"ROSDT", QByteArray("OSDT\0\0\0", 7), "osd-timeout", QString(3, QChar(0)), "\\x00\\x00\\x00"},
    {"RVER", "VERSy x", "firmware", "y x", "y x"},
    {"RPOW", "POWE", "power", "", ""},
    {"RBRI 2", "OUTPUT2BRIV 50", "brightness.B", " 50", " 50"},
};

}  // namespace

TEST(CliUnreadableValue, StatusShowsItAsUnreadableAndFails) {
  StandInUnit unit(unit_ip_text(0), factory_replies());
  ASSERT_TRUE(unit.listening());
  for (const GarbledCase& c : kCases) {
    SCOPED_TRACE(c.value);
    unit.set_reply(c.query, c.reply);

    const CliResult json = run_cli({"status", unit_ip_text(0), "--json"});
    ASSERT_TRUE(json.finished);
    EXPECT_EQ(json.code, 1);
    EXPECT_TRUE(json.err.contains(unit_ip_text(0) + ": " + c.value + " is unreadable"))
        << json.err.toStdString();
    const QJsonObject entry = QJsonDocument::fromJson(json.out).array().at(0).toObject();
    QJsonObject expected = default_values(0);
    expected.insert(c.value, QJsonValue::Null);
    EXPECT_EQ(entry.value("values").toObject(), expected);
    EXPECT_EQ(entry.value("unreadable").toObject(), (QJsonObject{{c.value, c.field}}));

    const CliResult table = run_cli({"status", unit_ip_text(0)});
    EXPECT_EQ(table.code, 1);
    const QStringList rows = QString::fromUtf8(table.out).split('\n');
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const QString& r) {
      return r.startsWith(QString(c.value) + ' ');
    });
    ASSERT_NE(row, rows.end()) << table.out.toStdString();
    EXPECT_TRUE(row->endsWith("unreadable \"" + c.shown + "\"")) << row->toStdString();

    unit.set_reply(c.query, factory_replies().value(c.query));
  }
}

TEST(CliUnreadableValue, BackupRefusesToWriteADocument) {
  StandInUnit unit(unit_ip_text(0), factory_replies());
  ASSERT_TRUE(unit.listening());
  QTemporaryDir dir;
  for (const GarbledCase& c : kCases) {
    SCOPED_TRACE(c.value);
    unit.set_reply(c.query, c.reply);
    const QString file = dir.filePath(QStringLiteral("%1.json").arg(c.value));
    // No discovery responder here: a short search for the MAC.
    const CliResult result = run_cli({"backup", unit_ip_text(0), "-o", file, "--seconds", "0.2"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.contains(unit_ip_text(0) + ": " + c.value + " is unreadable"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("no document written"));
    EXPECT_FALSE(QFile::exists(file));
    unit.set_reply(c.query, factory_replies().value(c.query));
  }
  // The same unit with sound replies is backed up.
  const CliResult sound = run_cli({"backup", unit_ip_text(0), "--seconds", "0.2"});
  EXPECT_EQ(sound.code, 0) << sound.err.toStdString();
  EXPECT_EQ(QJsonDocument::fromJson(sound.out).object().value("values").toObject(),
            default_values(0));
}
