// API tokens: shown once and never stored in the clear, checked against their stored
// hashes, read-only kept, names bounded and unique.
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <optional>

#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "server/store/TokenSecret.h"

namespace server {
namespace {

// The base class is built first, so its temporary folder exists before store_ is opened in it, and
// each test starts with that store.
class StoreTokens : public StoreTest {
 protected:
  // Returns the clear token, failing the test if add_token fails.
  QString add(const QString& name, bool read_only) {
    return ok(store_->add_token(name, read_only));
  }
  // Every byte of the store's files: the database, its WAL journal and shared memory.
  QByteArray stored_bytes() const {
    QByteArray bytes;
    // Reads only regular files in the folder, which covers the database and whatever journal files
    // exist at that moment.
    for (const QFileInfo& info : QDir(folder()).entryInfoList(QDir::Files)) {
      QFile file(info.filePath());
      EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
      bytes += file.readAll();
    }
    return bytes;
  }

  std::unique_ptr<Store> store_ = open();
};

TEST_F(StoreTokens, TheClearTokenIsNeverStoredOnlyItsHash) {
  // 32 bytes in unpadded URL-safe base64 make ceil(256 / 6) = 43 characters, which the pattern
  // checks.
  const QString token = add("panel", false);
  EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(token).hasMatch())
      << token.toStdString();
  EXPECT_NE(add("second", false), token);

  const QByteArray secret = QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding);
  ASSERT_EQ(secret.size(), 32);
  // The first pass scans while the store is open, the second after reset() has closed it; reset()
  // on an already null store does nothing.
  for (const char* when : {"while open", "after closing"}) {
    SCOPED_TRACE(when);
    const QByteArray bytes = stored_bytes();
    // Finding the hash proves the scan reads stored data, so the two absence checks after it mean
    // something.
    EXPECT_TRUE(bytes.contains(token_hash(token.toLatin1())));  // the scan sees what is stored
    EXPECT_FALSE(bytes.contains(token.toLatin1()));
    EXPECT_FALSE(bytes.contains(secret));
    store_.reset();
  }
}

TEST_F(StoreTokens, OnlyAStoredTokenPassesAndKeepsItsNameAndReadOnlyFlag) {
  // Widening by 1 ms on each side keeps a creation time at either bound inside the range.
  const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
  const QByteArray panel = add("panel", false).toLatin1();
  const QByteArray viewer = add("viewer", true).toLatin1();
  const QByteArray gone = add("gone", false).toLatin1();
  const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
  EXPECT_TRUE(store_->remove_token("gone"));
  EXPECT_FALSE(store_->remove_token("gone"));
  // Reopening makes every check below read what was written to the file.
  store_ = open();

  QByteArray flipped = panel;
  // Swaps the first character for a different one whichever it was.
  flipped[0] = flipped[0] == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    QByteArray presented;
    const char* name;  // nullptr: refused
    bool read_only;
  } cases[] = {
      {"read-write token", panel, "panel", false},
      {"read-only token", viewer, "viewer", true},
      {"removed token", gone, nullptr, false},
      {"nothing", "", nullptr, false},
      {"one character short", panel.chopped(1), nullptr, false},
      {"one character more", panel + 'A', nullptr, false},
      {"first character changed", flipped, nullptr, false},
      {"other case", panel.toUpper() == panel ? panel.toLower() : panel.toUpper(), nullptr, false},
      {"the stored hash itself", token_hash(panel), nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<TokenInfo> info = ok(store_->check_token(c.presented));
    ASSERT_EQ(info.has_value(), c.name != nullptr);
    if (!info) continue;
    EXPECT_EQ(info->name.toStdString(), c.name);
    EXPECT_EQ(info->read_only, c.read_only);
  }

  const std::vector<TokenInfo> tokens = ok(store_->tokens());
  // Only panel and viewer remain, in that order; the removed token is not listed.
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].name, "panel");
  EXPECT_FALSE(tokens[0].read_only);
  EXPECT_EQ(tokens[1].name, "viewer");
  EXPECT_TRUE(tokens[1].read_only);
  for (const TokenInfo& token : tokens) {
    // Creation times come back in UTC.
    EXPECT_EQ(token.created.timeSpec(), Qt::UTC);
    EXPECT_TRUE(token.created >= before && token.created <= after)
        << token.created.toString(Qt::ISODateWithMs).toStdString();
  }
}

// The hashes are kept in memory; a `token` command writes the file through a connection of
// its own, as the second Store here does, and the next check sees what it did.
TEST_F(StoreTokens, TheNextCheckSeesTokensChangedThroughAnotherConnectionOrThisStore) {
  const QByteArray panel = add("panel", false).toLatin1();
  const QByteArray own = add("own", false).toLatin1();
  ASSERT_TRUE(ok(store_->check_token(panel)));
  // A second Store on the same file plays the separate connection.
  const std::unique_ptr<Store> command = open();
  ASSERT_TRUE(command);
  const Result<QString> script = command->add_token("script", true);
  ASSERT_TRUE(script) << script.error().message.toStdString();
  ASSERT_TRUE(command->remove_token("panel"));

  // The first store sees the other connection's removal and addition on its next check.
  EXPECT_FALSE(ok(store_->check_token(panel)));
  EXPECT_FALSE(ok(store_->token_named("panel")));
  const std::optional<TokenInfo> added = ok(store_->check_token(script->toLatin1()));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, "script");
  EXPECT_TRUE(added->read_only);
  EXPECT_EQ(ok(store_->token_named("script"))->created, added->created);
  EXPECT_TRUE(ok(store_->check_token(own)));

  ASSERT_TRUE(store_->remove_token("own"));
  EXPECT_FALSE(ok(store_->check_token(own)));
  EXPECT_FALSE(ok(store_->token_named("own")));
  // The other store likewise sees a removal made through the first one.
  EXPECT_FALSE(ok(command->check_token(own)));
  // A removed token's name can be used again, and both stores accept the new token.
  const QByteArray again = add("own", false).toLatin1();
  EXPECT_TRUE(ok(store_->check_token(again)));
  EXPECT_TRUE(ok(command->check_token(again)));
}

TEST_F(StoreTokens, NamesAreOneTo64PrintableCharactersAndUnique) {
  add("panel", false);
  const QString smiles = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(64);  // 128 UTF-16 units
  const struct {
    const char* what;
    QString name;
    bool taken;
  } cases[] = {
      {"64 characters", QString(64, 'a'), true},
      {"64 emoji", smiles, true},
      {"letters and a space", QString::fromUtf8("B\xC3\xBChne 2"), true},
      {"empty", "", false},
      {"65 characters", QString(65, 'b'), false},
      {"65 emoji", smiles + smiles.first(2), false},
      {"line end", "panel\n", false},
      {"tab", "a\tb", false},
      {"escape", "\x1b[31mred", false},
      {"zero-width space", QString::fromUtf8("a\xE2\x80\x8B"), false},
      {"lone surrogate", QString(QChar(0xD800)), false},
      {"name taken", "panel", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<QString> added = store_->add_token(c.name, false);
    EXPECT_EQ(bool(added), c.taken);
    if (!added) {
      EXPECT_FALSE(added.error().message.isEmpty());
    }
  }
  // Four tokens: panel plus the three names accepted above.
  EXPECT_EQ(ok(store_->tokens()).size(), 4u);
}

}  // namespace
}  // namespace server
