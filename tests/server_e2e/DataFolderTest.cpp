// One data folder, one service: a second `mosaicore-server` on it stops at once, naming
// the process that holds the folder, while the token subcommands still work beside the
// running service; a service killed leaves its lock behind stale, and the next start
// takes the folder over.
#include <QDir>

#include "ServerFixture.h"

namespace {

class DataFolder : public ServerTest {
 protected:
  void SetUp() override { start_wall({unit_json(0)}); }
};

TEST_F(DataFolder, ASecondServerStopsAtOnceWhileTokenCommandsWorkBeside) {
  // On a port of its own, so that only the folder stands in its way.
  const ProgramResult second = server.run({"--listen", "127.0.0.1:8421"});
  EXPECT_EQ(second.code, 1);
  EXPECT_EQ(second.err.toStdString(),
            QStringLiteral("mosaicore-server: the data folder %1 is in use by process %2\n")
                .arg(QDir::toNativeSeparators(server.data_folder()))
                .arg(server.pid())
                .toStdString());
  EXPECT_TRUE(server.running());

  const QString token = server.add_token("beside");
  ASSERT_FALSE(token.isEmpty());
  EXPECT_EQ(http("GET", "/api/v1/units", token).status, 200);
  EXPECT_EQ(server.run({"token", "remove", "beside"}).code, 0);
  EXPECT_EQ(http("GET", "/api/v1/units", token).status, 401);

  server.kill();
  ASSERT_TRUE(server.start());
  EXPECT_EQ(get("/api/v1/walls").status, 200);
}

}  // namespace
