// The folder of the hand-off files: the programs' own folder while files can be made
// there, the operator's data folder when it is read-only; and the console's search with
// the real HALVEX in a read-only folder, which only works when both pick the same one.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "ConsoleFixture.h"
#include "HandOffFolder.h"

namespace {

QString read_only_folder() { return qEnvironmentVariable("READ_ONLY_FOLDER"); }

// The operator's data folder, fresh for each test; HALVEX, started by the console,
// inherits it.
class FreshDataFolder {
 public:
  FreshDataFolder() { qputenv("XDG_DATA_HOME", data().toLocal8Bit()); }
  ~FreshDataFolder() { qunsetenv("XDG_DATA_HOME"); }
  QString per_user_folder() const { return QDir(data()).filePath("mosaicore"); }

 private:
  QString data() const { return root_.filePath("data"); }
  QTemporaryDir root_;
};

QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(HandOffFolder, IsTheProgramFolderWhileThatIsWritableElseThePerUserFolder) {
  ASSERT_FALSE(read_only_folder().isEmpty()) << "run through read-only-run";
  const FreshDataFolder data;
  const QString per_user_folder = data.per_user_folder();
  QTemporaryDir writable;
  ASSERT_TRUE(writable.isValid());
  ASSERT_FALSE(QDir(per_user_folder).exists());

  EXPECT_EQ(common::HandOffFolder(writable.path()), writable.path());
  EXPECT_EQ(entries(writable.path()), QStringList{}) << "the check leaves nothing behind";
  EXPECT_FALSE(QDir(per_user_folder).exists()) << "made only when it is needed";

  EXPECT_EQ(common::HandOffFolder(read_only_folder()), per_user_folder);
  EXPECT_TRUE(QDir(per_user_folder).exists());
}

class ReadOnlyInstall : public ConsoleTest {
 protected:
  const FreshDataFolder data;
  const QString per_user_folder = data.per_user_folder();
};

// The console removes an earlier result from the per-user folder, HALVEX started from
// the read-only folder writes its files there, and the console reads them back.
TEST_F(ReadOnlyInstall, SearchFindsTheUnitsThroughThePerUserFolder) {
  ASSERT_TRUE(QDir().mkpath(per_user_folder));
  for (const char* name : {"MAC.txt", "IP.txt"}) {
    QFile earlier(QDir(per_user_folder).filePath(name));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write(name == QLatin1String("MAC.txt") ? "02:00:00:00:00:99\r\n"
                                                   : "010.077.000.099\r\n");
  }
  Wallsim sim({unit_json(0), unit_json(1)});
  ASSERT_TRUE(sim.ready());
  window->program_folder = read_only_folder();

  window->btn_sys_search->click();

  ASSERT_EQ(prompter.texts(), QStringList{"Search MAC completed !"});
  QStringList found;
  for (int i = 0; i < window->cbo_ipaddr->count(); ++i) found << window->cbo_ipaddr->itemText(i);
  found.sort();
  EXPECT_EQ(found, (QStringList{unit_mac(0), unit_mac(1)}));
  EXPECT_EQ(entries(read_only_folder()), QStringList{"HALVEX_MOSAICORE"});
  EXPECT_EQ(entries(per_user_folder), (QStringList{"IP.txt", "MAC.txt"}));
}

}  // namespace
