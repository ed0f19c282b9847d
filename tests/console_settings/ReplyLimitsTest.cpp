// The reply time limits an operator with slow units can raise in the console's settings
// file: read at start, only ever raised, never beyond ten minutes, the long limit never
// below the ordinary one; whatever is not a whole number of seconds leaves a limit as
// shipped. The test main points the settings at a folder of the run's own.
#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

#include "ConsoleFixture.h"

namespace {

struct LimitsCase {
  const char* name;
  QVariant reply_s;  // null: the key is absent
  QVariant long_s;
  int reply_ms;
  int long_ms;
};

class ReplyLimits : public ConsoleTest {};

TEST_F(ReplyLimits, ComeFromTheSettingsFileWithinBounds) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mosaicore"),
                     QStringLiteral("MOSAICORE"));
  EXPECT_TRUE(settings.fileName().endsWith(QStringLiteral("/mosaicore/MOSAICORE.ini")));
  const LimitsCase cases[] = {
      {"no file", {}, {}, 10000, 60000},
      {"both raised", "30", "180", 30000, 180000},
      {"only the long one", {}, "90", 10000, 90000},
      {"ordinary above the long one", "120", {}, 120000, 120000},
      {"below the shipped limits", "5", "30", 10000, 60000},
      {"zero and negative", "0", "-60", 10000, 60000},
      {"not whole seconds", "ten", "90.5", 10000, 60000},
      {"beyond ten minutes", "601", "100000", 600000, 600000},
  };
  for (const LimitsCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.clear();
    if (!c.reply_s.isNull()) settings.setValue(QStringLiteral("links/reply_timeout_s"), c.reply_s);
    if (!c.long_s.isNull())
      settings.setValue(QStringLiteral("links/long_reply_timeout_s"), c.long_s);
    settings.sync();
    window = std::make_unique<Form1>(&prompter);
    EXPECT_EQ(window->reply_timeout_ms, c.reply_ms);
    EXPECT_EQ(window->long_reply_timeout_ms, c.long_ms);
  }
  settings.clear();
}

}  // namespace
