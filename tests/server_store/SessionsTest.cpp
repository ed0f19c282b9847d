// The sign-in sessions kept across a restart: by the id's hash and the token's name and
// time of making, removed by key, and gone with their token.
#include <QString>
#include <algorithm>

#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace server {
namespace {

const QDateTime kExpires(QDate(2026, 12, 14), QTime(6, 0), Qt::UTC);

// "key admin@<created ms> until 06:00"
std::vector<std::string> shown(const std::vector<StoredSession>& sessions) {
  std::vector<std::string> lines;
  for (const StoredSession& session : sessions)
    lines.push_back(
        QStringLiteral("%1 %2 until %3")
            .arg(QString::fromLatin1(session.key), session.token, session.expires.toString("HH:mm"))
            .toStdString());
  std::sort(lines.begin(), lines.end());
  return lines;
}

using Lines = std::vector<std::string>;

class StoreSessions : public StoreTest {};

TEST_F(StoreSessions, AreKeptAcrossAReopeningUntilRemovedOrTheirTokenIsGone) {
  auto store = open();
  ASSERT_TRUE(store->add_token("panel", false));
  ASSERT_TRUE(store->add_token("tablet", true));
  const QDateTime created = ok(store->tokens()).front().created;
  EXPECT_TRUE(store->put_session({"aa11", "panel", created, kExpires}));
  EXPECT_TRUE(store->put_session({"bb22", "panel", created, kExpires.addSecs(3600)}));
  EXPECT_TRUE(store->put_session({"cc33", "tablet", created, kExpires}));
  store = open();
  const std::vector<StoredSession> kept = ok(store->sessions());
  EXPECT_EQ(shown(kept),
            (Lines{"aa11 panel until 06:00", "bb22 panel until 07:00", "cc33 tablet until 06:00"}));
  EXPECT_EQ(kept.front().token_created, created);

  EXPECT_TRUE(store->remove_sessions({"bb22", "unknown"}));
  EXPECT_TRUE(store->remove_token("tablet"));
  store = open();
  EXPECT_EQ(shown(ok(store->sessions())), (Lines{"aa11 panel until 06:00"}));
}

}  // namespace
}  // namespace server
