// Text from units, documents and the command line on a terminal: in tables, lines and
// messages every control character and every byte that is not UTF-8 is escaped, so that
// none can recolour, retitle or clear the terminal, or forge, break or cut a row;
// --json carries the text as it came.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <string_view>

#include "CliRun.h"
#include "CustomUnit.h"
#include "StandInUnit.h"
#include "Wallsim.h"

using namespace std::string_view_literals;

namespace {

// Any byte below a blank but the line end, or DEL.
bool has_control_bytes(const QByteArray& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\n') || b == 0x7F;
  });
}

// 8-bit text with its zero bytes.
QString latin1(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

TEST(CliShownText, DiscoverTableEscapesTheUnitsTexts) {
  // A description that would retitle the window, overwrite its row with a forged MAC and
  // address, break the row, and cut it; a product name (ours up to its zero byte, all
  // that the search checks) with colours and a Latin-1 byte.
  const QString description =
      latin1("Unit\x1b]0;owned\x07\r02:00:00:00:00:99  10.77.0.99\nX\tY\0Z"sv);
  QJsonObject unit = unit_json(0);
  unit.insert("description", description);
  unit.insert("product_name", latin1("MOSAICORE\0\x1b[31m\xe9"sv));
  Wallsim sim({unit});
  ASSERT_TRUE(sim.ready());

  const CliResult table = run_cli({"discover", "--seconds", "0.5"});
  ASSERT_TRUE(table.finished);
  EXPECT_EQ(table.code, 0) << table.err.toStdString();
  EXPECT_FALSE(has_control_bytes(table.out)) << table.out.toStdString();
  const QList<QByteArray> rows = table.out.trimmed().split('\n');
  ASSERT_EQ(rows.size(), 2) << table.out.toStdString();
  EXPECT_TRUE(rows[1].startsWith(unit_mac(0).toLatin1() + "  10.77.0.11  "))
      << rows[1].toStdString();
  EXPECT_TRUE(rows[1].contains(
      "  MOSAICORE\\x00\\x1b[31m\\xe9  "
      "Unit\\x1b]0;owned\\x07\\r02:00:00:00:00:99  10.77.0.99\\nX\\tY\\x00Z  SN0001  "))
      << rows[1].toStdString();
  // The columns after the escaped texts stay aligned with the heading.
  EXPECT_EQ(rows[0].indexOf("SERIAL"), rows[1].indexOf("SN0001"));

  const CliResult json = run_cli({"discover", "--seconds", "0.5", "--json"});
  ASSERT_EQ(json.code, 0);
  const QJsonObject found = QJsonDocument::fromJson(json.out).array().at(0).toObject();
  EXPECT_EQ(found.value("description").toString(), description);
}

TEST(CliShownText, SendPrintsRepliesEscaped) {
  QMap<QByteArray, QByteArray> replies;
  const std::string_view reply =
      "VERS\x1b[2J\t205\0x\xe9\xc2\x9b"
      "1"sv;
  replies.insert("RVER", QByteArray(reply.data(), qsizetype(reply.size())));
  StandInUnit unit(unit_ip_text(0), replies);
  ASSERT_TRUE(unit.listening());

  const CliResult result = run_cli({"send", unit_ip_text(0), "RVER", "--quiet-ms", "200"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, "VERS\\x1b[2J\\t205\\x00x\\xe9\\xc2\\x9b1\n");

  const CliResult json = run_cli({"send", unit_ip_text(0), "RVER", "--quiet-ms", "200", "--json"});
  EXPECT_EQ(QJsonDocument::fromJson(json.out).object().value("replies").toArray().at(0).toString(),
            latin1(reply));
}

TEST(CliShownText, MessagesEscapeTheValuesTheyEcho) {
  // A document whose address holds a NUL and a colour: the message shows all of it.
  QJsonObject values = default_values(0);
  values.insert("ip", latin1("10.77.0.1\0\x1b[31mX"sv));
  const QByteArray document = QJsonDocument(QJsonObject{{"format", 1},
                                                        {"time", ""},
                                                        {"unit", ""},
                                                        {"mac", ""},
                                                        {"firmware", ""},
                                                        {"values", values}})
                                  .toJson();
  const struct {
    QStringList arguments;
    QByteArray input;
    const char* message;
  } cases[] = {
      {{"restore", unit_ip_text(0), "--dry-run"},
       document,
       "bad value \"10.77.0.1\\x00\\x1b[31mX\" for ip (a dotted IPv4 address)"},
      {{"set", unit_ip_text(0), "osd-h=1\x1b[2J"}, {}, "bad value \"1\\x1b[2J\" for osd-h (0..20)"},
      {{"status", "10.77.0.1\x1b[8m"},
       {},
       "\"10.77.0.1\\x1b[8m\" is neither an IPv4 address nor a MAC"},
      {{"bogus\r\x1b[2K"}, {}, "unknown command \"bogus\\r\\x1b[2K\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CliResult result = run_cli(c.arguments, c.input);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 2);
    EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    EXPECT_FALSE(has_control_bytes(result.err.toUtf8())) << result.err.toStdString();
  }
}
