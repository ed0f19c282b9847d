// backup and restore against wallsim: a backup restored onto another unit makes it read
// back the same; a dry run and a refused document leave the unit untouched.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "CliRun.h"
#include "CustomUnit.h"
#include "Wallsim.h"

namespace {

// Takes the first unit of the status --json array. If the run fails or prints no JSON, the result
// is an empty object, so a comparison fails instead of crashing.
QJsonObject status_values(const QString& unit) {
  const CliResult result = run_cli({"status", unit, "--json"});
  return QJsonDocument::fromJson(result.out).array().at(0).toObject().value("values").toObject();
}

// Without -o the document is printed on standard output. A failed run is recorded, but parsing
// still goes on and yields an empty object.
QJsonObject backup_of(const QString& unit) {
  const CliResult result = run_cli({"backup", unit});
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  return QJsonDocument::fromJson(result.out).object();
}

// Turns a document back into the text that restore reads from standard input.
QByteArray text_of(const QJsonObject& document) { return QJsonDocument(document).toJson(); }

}  // namespace

TEST(CliBackupRestore, RestoredUnitReadsBackLikeTheOneBackedUp) {
  Wallsim sim({unit_json(0, {}, custom_state()), unit_json(1)});
  ASSERT_TRUE(sim.ready());

  QTemporaryDir dir;
  const QString file = dir.filePath("unit0.json");
  const CliResult backup = run_cli({"backup", unit_ip_text(0), "-o", file});
  ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
  // The target is a different unit in its factory settings, so every value must change for the
  // comparison below to hold.
  const CliResult restore = run_cli({"restore", unit_ip_text(1), "-i", file});
  ASSERT_TRUE(restore.finished);
  EXPECT_EQ(restore.code, 0) << restore.err.toStdString() << restore.out.toStdString();
  EXPECT_EQ(restore.out, QByteArray(qPrintable(unit_ip_text(1) +
                                               ": restored; every value reads back as saved\n")));

  QJsonObject expected = custom_values(0);
  QJsonObject restored = status_values(unit_ip_text(1));
  // Each unit keeps its own address, because a restore without --network never sends the network
  // values.
  expected.remove("ip");
  restored.remove("ip");
  // The firmware is the unit's own; the rest now matches.
  expected.insert("firmware", restored.value("firmware"));
  EXPECT_EQ(restored, expected);
  // SREL is the re-link at the end of the network chain; without --network it must never reach the
  // unit.
  EXPECT_FALSE(sim.texts(1, "tcp-rx").contains("SREL"));
}

TEST(CliBackupRestore, DocumentHoldsFormatMacFirmwareAndEveryValue) {
  Wallsim sim({unit_json(0, {}, custom_state())});
  ASSERT_TRUE(sim.ready());

  const QJsonObject document = backup_of(unit_ip_text(0));
  // Format 1 is what restore accepts; the refused-document test shows that format 2 is turned
  // away.
  EXPECT_EQ(document.value("format").toInt(), 1);
  EXPECT_EQ(document.value("mac").toString(), unit_mac(0));
  // The raw firmware "312" of custom_state() is reported as "3.12".
  EXPECT_EQ(document.value("firmware").toString(), "3.12");
  EXPECT_FALSE(document.value("time").toString().isEmpty());
  EXPECT_EQ(document.value("values").toObject(), custom_values(0));
}

TEST(CliBackupRestore, SeveralUnitsAreRestoredAtOnceAndReportedInTheirOrder) {
  Wallsim sim({unit_json(0, {}, custom_state()), unit_json(1), unit_json(2), unit_json(3)});
  ASSERT_TRUE(sim.ready());
  const QByteArray document = text_of(backup_of(unit_ip_text(0)));

  // The document arrives on standard input. Units 2 and 1 are given out of address order, so the
  // report must follow the command line and not the address order.
  const CliResult table = run_cli({"restore", unit_ip_text(2), unit_ip_text(1)}, document);
  ASSERT_TRUE(table.finished);
  EXPECT_EQ(table.code, 0) << table.err.toStdString();
  EXPECT_EQ(
      table.out,
      QByteArray(qPrintable(unit_ip_text(2) + ": restored; every value reads back as saved\n" +
                            unit_ip_text(1) + ": restored; every value reads back as saved\n")));

  // The JSON form has one report per unit in the same order; an empty differences list means the
  // read-back matched.
  const CliResult json = run_cli({"restore", unit_ip_text(3), unit_ip_text(1), "--json"}, document);
  ASSERT_TRUE(json.finished);
  EXPECT_EQ(json.code, 0) << json.err.toStdString();
  const QJsonArray reports = QJsonDocument::fromJson(json.out).array();
  ASSERT_EQ(reports.size(), 2) << json.out.toStdString();
  EXPECT_EQ(reports[0].toObject().value("unit").toString(), unit_ip_text(3));
  EXPECT_EQ(reports[1].toObject().value("unit").toString(), unit_ip_text(1));
  for (const QJsonValue& report : reports) {
    EXPECT_EQ(report.toObject().value("read_back").toString(), "done");
    EXPECT_TRUE(report.toObject().value("differences").toArray().isEmpty());
  }
}

TEST(CliBackupRestore, DryRunPrintsTheCommandsAndSendsNothing) {
  Wallsim sim({unit_json(0, {}, custom_state()), unit_json(1)});
  ASSERT_TRUE(sim.ready());
  const QByteArray document = text_of(backup_of(unit_ip_text(0)));

  const CliResult dry = run_cli({"restore", unit_ip_text(1), "--dry-run", "--network"}, document);
  ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
  // trimmed() drops the final line end, so split gives exactly one entry per command.
  const QList<QByteArray> lines = dry.out.trimmed().split('\n');
  // 12 settings and 16 picture values, power (off here) last; then the network and the re-link.
  ASSERT_EQ(lines.size(), 28 + 5);
  EXPECT_EQ(lines[0], "SMDN 3");
  EXPECT_EQ(lines[27], "SPOW 0");
  EXPECT_EQ(lines.mid(28), (QList<QByteArray>{"SIPM 0", "SIPA 10.77.0.11", "SMAA 255.255.255.0",
                                              "SGAA 10.77.0.1", "SREL"}));
  // A real call afterwards is the first thing unit 1 hears.
  ASSERT_EQ(run_cli({"send", unit_ip_text(1), "RPOW", "--quiet-ms", "50"}).code, 0);
  ASSERT_TRUE(sim.wait_for(1, "tcp-rx", "RPOW"));
  // Exactly one received line, the later RPOW, shows that the dry run sent nothing to unit 1.
  EXPECT_EQ(sim.texts(1, "tcp-rx"), QStringList{"RPOW"});
}

TEST(CliBackupRestore, BadDocumentIsRefusedBeforeAnythingIsSent) {
  Wallsim sim({unit_json(0)});
  ASSERT_TRUE(sim.ready());
  const QJsonObject good = backup_of(unit_ip_text(0));
  const QJsonObject values = good.value("values").toObject();

  // Copies the good backup with one value replaced, or removed when given an undefined value, so
  // each case differs from a valid document in exactly one way.
  auto with_value = [&](const char* name, const QJsonValue& value) {
    QJsonObject changed = values;
    if (value.isUndefined())
      changed.remove(name);
    else
      changed.insert(name, value);
    QJsonObject document = good;
    document.insert("values", changed);
    return text_of(document);
  };
  // The values are unchanged in these two cases; only the envelope differs.
  QJsonObject other_format = good;
  other_format.insert("format", 2);
  QJsonObject no_values = good;
  no_values.remove("values");

  // The out-of-range numbers lie just past values that a valid backup holds: bezel-v is 255 and
  // hue 100 in the custom unit.
  const std::pair<const char*, QByteArray> cases[] = {
      {"not JSON", "{\"format\": 1,"},
      {"another format version", text_of(other_format)},
      {"no values", text_of(no_values)},
      {"value out of range", with_value("bezel-h", 256)},
      {"picture value out of range", with_value("hue.C", 101)},
      {"fraction", with_value("osd-gain", 2.5)},
      {"unknown switch text", with_value("mute", "loud")},
      {"value of the wrong kind", with_value("osd-h", true)},
      {"missing value", with_value("resolution", QJsonValue::Undefined)},
      {"unknown value", with_value("volume", 3)},
      // Checked even though only --network would send them.
      {"bad address", with_value("ip", "10.77.0.256")},
      {"unknown address type", with_value("ip-mode", "auto")},
  };
  // Every case restores to the same unit, unit 0. The single accepted connection checked
  // afterwards belongs to backup_of, so no refused document may open a connection.
  for (const auto& [what, document] : cases) {
    SCOPED_TRACE(what);
    const CliResult result = run_cli({"restore", unit_ip_text(0)}, document);
    ASSERT_TRUE(result.finished);
    // Exit code 2 is the refusal, the same code the other files use for usage errors.
    EXPECT_EQ(result.code, 2);
    EXPECT_TRUE(result.err.contains("document refused")) << result.err.toStdString();
  }
  // Only the backup's own read ever reached the unit.
  EXPECT_EQ(sim.texts(0, "tcp-accept").size(), 1);
}
