// The MAC value: the one form it reads (six hex pairs split by colons, either case), every
// other text refused; the forms it writes; and equal MACs equal, ordered as their texts
// sort, and hashed alike, whatever case they were read in.
#include <QSet>
#include <QString>
#include <algorithm>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "server/store/Mac.h"

namespace server {
namespace {

TEST(MacValue, ReadsSixHexPairsSplitByColonsInEitherCase) {
  const struct {
    const char* text;
    const char* shown;  // empty: refused
    const char* compact;
  } cases[] = {
      {"02:00:00:00:00:01", "02:00:00:00:00:01", "020000000001"},
      {"02:00:00:00:00:0a", "02:00:00:00:00:0A", "02000000000A"},
      {"aB:cD:eF:01:23:45", "AB:CD:EF:01:23:45", "ABCDEF012345"},
      {"ff:ff:ff:ff:ff:ff", "FF:FF:FF:FF:FF:FF", "FFFFFFFFFFFF"},
      {"00:00:00:00:00:00", "00:00:00:00:00:00", "000000000000"},
      {"", "", ""},
      {"02:00:00:00:00", "", ""},
      {"02:00:00:00:00:01:", "", ""},
      {"02:00:00:00:00:001", "", ""},
      {"02-00-00-00-00-01", "", ""},
      {"020000000001", "", ""},
      {"02:00:00:00:00:0G", "", ""},
      {"02:00:00:00:00: 1", "", ""},
      {" 02:00:00:00:00:01", "", ""},
      {"02:00:00:00:00:01 ", "", ""},
      {"02:00:00:00:0:001", "", ""},
      {"02.00.00.00.00.01", "", ""},
      {"0x:00:00:00:00:01", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Mac> mac = Mac::parse(QString::fromLatin1(c.text));
    ASSERT_EQ(mac.has_value(), *c.shown != 0);
    if (!mac) continue;
    EXPECT_EQ(mac->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(mac->compact(), QString::fromLatin1(c.compact));
    EXPECT_EQ(Mac::parse(mac->text()), mac);
  }
  // Full-width digits are digits to Unicode, not to a MAC.
  EXPECT_EQ(Mac::parse(QString::fromUtf8("02:00:00:00:00:0\xEF\xBC\x91")), std::nullopt);
}

TEST(MacValue, EqualMacsAreEqualOrderedAsTheirTextsAndHashedAlike) {
  const auto mac = [](const char* text) { return *Mac::parse(QString::fromLatin1(text)); };
  EXPECT_EQ(mac("02:00:00:00:00:0a"), mac("02:00:00:00:00:0A"));
  EXPECT_NE(mac("02:00:00:00:00:0a"), mac("02:00:00:00:00:0b"));

  std::vector<Mac> macs = {mac("0a:00:00:00:00:00"), mac("02:00:00:00:00:10"),
                           mac("02:00:00:00:00:0F"), mac("FF:00:00:00:00:00"),
                           mac("02:00:00:00:00:01")};
  std::vector<QString> texts;
  for (const Mac& each : macs) texts.push_back(each.text());
  std::sort(macs.begin(), macs.end());
  std::sort(texts.begin(), texts.end());
  std::vector<QString> sorted;
  for (const Mac& each : macs) sorted.push_back(each.text());
  EXPECT_EQ(sorted, texts);

  const QSet<Mac> qt_set = {mac("02:00:00:00:00:0a"), mac("02:00:00:00:00:0A")};
  const std::unordered_set<Mac> std_set = {mac("02:00:00:00:00:0a"), mac("02:00:00:00:00:0A")};
  EXPECT_EQ(qt_set.size(), 1);
  EXPECT_EQ(std_set.size(), 1u);
}

}  // namespace
}  // namespace server
