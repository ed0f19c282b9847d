// backup of several units into a folder: every unit is read after one shared discovery
// search, each into a document named by its MAC, or by its address when no discovery
// reply gave the MAC; documents of several units need a folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

#include "CliRun.h"
#include "CustomUnit.h"
#include "Wallsim.h"

namespace {

// Discovery queries the units have received so far.
long long searches_heard(const Wallsim& sim) {
  const auto log = sim.log();
  return std::count_if(log.begin(), log.end(),
                       [](const LogLine& line) { return line.channel == "udp-rx"; });
}

QJsonObject document_in(const QTemporaryDir& dir, const QString& name) {
  QFile file(dir.filePath(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QString file_name_of_mac(int unit) { return unit_mac(unit).replace(':', '-') + ".json"; }

}  // namespace

TEST(CliBackupFolder, UnitsAreReadAfterOneSearchIntoDocumentsNamedByMacOrAddress) {
  // The third unit does not answer discovery: its MAC stays unknown.
  Wallsim sim({unit_json(0, {}, custom_state()), unit_json(1),
               unit_json(2, QJsonObject{{"udp_silent", true}})});
  ASSERT_TRUE(sim.ready());
  // What one search of a unit whose MAC is not known makes the units hear.
  const CliResult one = run_cli({"backup", unit_ip_text(2), "--seconds", "0.3"});
  ASSERT_EQ(one.code, 0) << one.err.toStdString();
  const long long one_search = searches_heard(sim);
  ASSERT_GT(one_search, 0);

  QTemporaryDir dir;
  const CliResult result = run_cli({"backup", unit_ip_text(0), unit_ip_text(1), unit_ip_text(2),
                                    "-o", dir.path(), "--seconds", "0.3"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  EXPECT_EQ(searches_heard(sim), 2 * one_search);
  EXPECT_TRUE(result.err.contains(unit_ip_text(2) + ": no discovery reply, the MAC stays empty"))
      << result.err.toStdString();
  EXPECT_TRUE(result.out.isEmpty());

  const QStringList expected = {file_name_of_mac(0), file_name_of_mac(1),
                                unit_ip_text(2) + ".json"};
  QStringList names = QDir(dir.path()).entryList(QDir::Files);
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
            QSet<QString>(expected.begin(), expected.end()));
  for (int unit = 0; unit < 3; ++unit) {
    const QJsonObject document = document_in(dir, expected[unit]);
    EXPECT_EQ(document.value("unit").toString(), unit_ip_text(unit))
        << expected[unit].toStdString();
    EXPECT_EQ(document.value("mac").toString(), unit == 2 ? QString() : unit_mac(unit));
  }
  EXPECT_EQ(document_in(dir, expected[0]).value("values").toObject(), custom_values(0));
}

TEST(CliBackupFolder, AllFoundWritesADocumentForEveryAnsweringUnit) {
  Wallsim sim({unit_json(0), unit_json(1)});
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const CliResult result = run_cli({"backup", "--all-found", "-o", dir.path(), "--seconds", "0.5"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  QStringList names = QDir(dir.path()).entryList(QDir::Files);
  names.sort();
  EXPECT_EQ(names, (QStringList{file_name_of_mac(0), file_name_of_mac(1)}));
}

TEST(CliBackupFolder, SeveralUnitsWithoutAFolderAreAUsageError) {
  QTemporaryDir dir;
  const QStringList calls[] = {
      {"backup", unit_ip_text(0), unit_ip_text(1)},
      {"backup", unit_ip_text(0), unit_ip_text(1), "-o", dir.filePath("missing")},
      {"backup", "--all-found"},
  };
  for (const QStringList& call : calls) {
    const CliResult result = run_cli(call);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 2) << call.join(' ').toStdString();
    EXPECT_TRUE(result.err.contains("several units need -o naming an existing folder"))
        << result.err.toStdString();
  }
}
