// The file's schema: a file left by the first version is upgraded with its records, a
// file from a newer program or another one is refused and left as it was.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <functional>

#include <gtest/gtest.h>

#include "RawDatabase.h"
#include "StoreFixture.h"
#include "server/store/Migrations.h"
#include "server/store/TokenSecret.h"

namespace server {
namespace {

using Lines = std::vector<std::string>;

// Adds only a query listing every table, index and trigger with its SQL, sorted by name, so two
// files' schemas compare as equal lists of "type|name|sql" rows from RawDatabase::rows.
class StoreMigration : public StoreTest {
 protected:
  static constexpr auto kSchema = "SELECT type, name, sql FROM sqlite_master ORDER BY name";
};

// Builds a file as the first migration alone leaves it, fills it through a raw connection, then
// opens it with the Store and checks that each record reads back and that the schema ends
// identical to a newly made one.
TEST_F(StoreMigration, AFileOfTheFirstSchemaIsUpgradedWithItsRecords) {
  {
    // The block closes the raw connection before the Store opens the file, so the two never hold
    // it at once.
    RawDatabase old(file());
    for (const QString& sql : migrations().front()) old.exec(sql);
    // Version 1 marks one migration as done, so opening must run every later one.
    old.exec("PRAGMA user_version = 1");
    old.exec("INSERT INTO units VALUES ('02:00:00:00:00:01', '10.77.0.11')");
    old.exec("INSERT INTO walls VALUES ('lobby')");
    old.exec("INSERT INTO wall_members VALUES ('lobby', 0, '02:00:00:00:00:01', 2, NULL)");
    // Only the token's hash goes into the file, bound as a parameter; check_token below must then
    // find it from the clear "old-token".
    old.exec("INSERT INTO tokens VALUES ('panel', ?, 1, 1765620000123)",
             {QString::fromLatin1(token_hash("old-token"))});
    old.exec(
        "INSERT INTO events VALUES (41, 1765620000123, 'link', '02:00:00:00:00:01', 'up', '')");
  }
  auto store = open();
  EXPECT_EQ(shown(ok(store->units())), (Lines{"02:00:00:00:00:01 10.77.0.11"}));
  EXPECT_EQ(shown(ok(store->walls())), (Lines{"lobby: 02:00:00:00:00:01@2,-"}));
  const std::optional<TokenInfo> token = ok(store->check_token("old-token"));
  ASSERT_TRUE(token);
  EXPECT_EQ(token->name, "panel");
  EXPECT_TRUE(token->read_only);
  EXPECT_EQ(token->created.toString(Qt::ISODateWithMs), "2025-12-13T10:00:00.123Z");
  // The event's token column is empty, so the line ends in "by " with nothing after it.
  EXPECT_EQ(shown(ok(store->events({.limit = 10}))), (Lines{"41 link 02:00:00:00:00:01 [up] by "}));
  // The next id follows the highest kept one, 41 + 1 = 42, so the upgrade keeps the id sequence
  // going.
  EXPECT_EQ(ok(store->add_event(EventKind::Link, "02:00:00:00:00:01", "down", "")).id, 42);
  // Closing the store first lets the raw connections below read the file with no Store connection
  // open on it.
  store.reset();

  // The same schema as a file the newest version made from nothing.
  QTemporaryDir fresh;
  QString error;
  // A store opened in an empty folder makes its file through every migration; that file is the
  // reference the upgraded one must match.
  ASSERT_TRUE(Store::open(fresh.path(), error)) << error.toStdString();
  RawDatabase upgraded(file());
  RawDatabase made(QDir(fresh.path()).filePath("mosaicore.sqlite"));
  // Equal rows in equal order mean the upgrade left no table, index or column definition different
  // from a file made from nothing.
  EXPECT_EQ(upgraded.rows(kSchema), made.rows(kSchema));
  // The version ends equal to the number of migrations, so the next opening runs none.
  EXPECT_EQ(upgraded.value("PRAGMA user_version").toInt(), int(migrations().size()));
  // The journal mode lives in the file, so this shows the upgraded file uses write-ahead logging.
  EXPECT_EQ(upgraded.value("PRAGMA journal_mode").toString(), "wal");
}

TEST_F(StoreMigration, AFileFromANewerProgramIsRefusedAndLeftAsItIs) {
  ASSERT_TRUE(open()->put_unit({"02:00:00:00:00:01", "10.77.0.11"}));
  // One past the number of migrations is a version this program has no migration for.
  const int newer = int(migrations().size()) + 1;
  // The temporary RawDatabase is destroyed at the end of this statement, dropping its connection
  // before Store::open runs.
  RawDatabase(file()).exec(QStringLiteral("PRAGMA user_version = %1").arg(newer));

  QString error;
  EXPECT_FALSE(Store::open(folder(), error));
  EXPECT_TRUE(error.contains("newer mosaicore-server")) << error.toStdString();
  RawDatabase raw(file());
  // The refused open left the version as it was set, not lowered or rewritten.
  EXPECT_EQ(raw.value("PRAGMA user_version").toInt(), newer);
  EXPECT_EQ(raw.rows("SELECT mac, address FROM units"), (Lines{"02:00:00:00:00:01|10.77.0.11"}));
}

// Each case prepares something the Store cannot use, then checks that open fails, that its reason
// holds the case's words, and that the database file's bytes are unchanged.
TEST_F(StoreMigration, AFolderOrFileThatCannotBeUsedIsRefusedUntouched) {
  // ASSERT_TRUE inside the lambda returns only from the lambda, so a failed open skips the write
  // and the loop goes on.
  auto write_file = [](const QString& path, const QByteArray& bytes) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  };
  const struct {
    const char* what;
    // nullptr means the store is given an empty path.
    const char* folder;  // under the test's folder
    std::function<void(const QString& folder)> make;
    const char* error;
  } cases[] = {
      {"folder is a file", "plain", [&](const QString& f) { write_file(f, "text"); },
       "cannot create the data folder"},
      {"file is not SQLite", "junk",
       [&](const QString& f) {
         // 4096 bytes of one letter, with no SQLite header.
         QDir().mkpath(f);
         write_file(f + "/mosaicore.sqlite", QByteArray(4096, 'j'));
       },
       "cannot use"},
      {"another program's database", "other",
       [&](const QString& f) {
         QDir().mkpath(f);
         RawDatabase(f + "/mosaicore.sqlite").exec("CREATE TABLE notes (text TEXT)");
       },
       "not a mosaicore-server database"},
      {"file is a folder", "folder",
       [&](const QString& f) { QDir().mkpath(f + "/mosaicore.sqlite"); }, "cannot"},
      {"no folder named", nullptr, [](const QString&) {}, "cannot create the data folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With no folder named, at is empty and the store is asked to open an empty path.
    const QString at = c.folder ? QDir(folder()).filePath(c.folder) : QString();
    c.make(at);
    auto contents = [&] {
      QFile in(at + "/mosaicore.sqlite");
      // A file that cannot be read gives an empty array, so cases with no readable database
      // compare two empty arrays.
      return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    QString error;
    EXPECT_FALSE(Store::open(at, error));
    EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    // The bytes match those read before opening, so a refused open writes nothing to the file.
    EXPECT_EQ(contents(), before);
  }
}

}  // namespace
}  // namespace server
