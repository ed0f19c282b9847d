// Fixed-position reading of replies: chars() and the reply layout table.
#include <gtest/gtest.h>

#include <string>

#include "protocol/control/ReplyFields.h"

namespace mosaic {
namespace {

// Positions count from 1 and include both ends. The part past the end of the text is empty, a
// start after the end gives "", a start of 0 acts like 1 ("ABC", 0, 2 gives "AB"), and an end
// before the start gives "".
TEST(Chars, OneBasedInclusiveWithMissingPartEmpty) {
  EXPECT_EQ(chars("POWE001", 1, 4), "POWE");
  EXPECT_EQ(chars("POWE001", 5, 7), "001");
  EXPECT_EQ(chars("POWE0", 5, 7), "0");
  EXPECT_EQ(chars("POWE", 5, 7), "");
  EXPECT_EQ(chars("", 1, 4), "");
  EXPECT_EQ(chars("ABC", 3, 3), "C");
  EXPECT_EQ(chars("ABC", 3, 2), "");
  EXPECT_EQ(chars("ABC", 0, 2), "AB");
}

// Each keyword must sit exactly where the table puts it, matched case-sensitively. POWE and BHV
// start at position 1, while CONV and BRIV start at position 8, after seven other characters, so
// "BRIV050" fails.
TEST(ReplyLayouts, KeywordsSitWhereTheTableSays) {
  EXPECT_TRUE(has_keyword("POWE001", reply("POWE")));
  EXPECT_FALSE(has_keyword("powe001", reply("POWE")));   // case-sensitive
  EXPECT_FALSE(has_keyword(" POWE001", reply("POWE")));  // a blank before is not accepted
  EXPECT_FALSE(has_keyword("POW", reply("POWE")));
  EXPECT_TRUE(has_keyword("MNC", reply("MNC")));
  EXPECT_TRUE(has_keyword("BHV010", reply("BHV")));
  EXPECT_TRUE(has_keyword("OUTPUT2CONV050", reply("CONV")));
  EXPECT_TRUE(has_keyword("xxxxxxxBRIV", reply("BRIV")));
  EXPECT_FALSE(has_keyword("BRIV050", reply("BRIV")));
}

// The value is the three characters at the layout's value positions: "MODN002" gives "002" and the
// number 2. A missing value gives 0, and OSDI has no value field, so it gives "".
TEST(ReplyLayouts, ValuesAtTheirPositions) {
  EXPECT_EQ(value_text("MODN002", reply("MODN")), "002");
  EXPECT_EQ(value_number("MODN002", reply("MODN")), 2);
  EXPECT_EQ(value_text("BVV123xyz", reply("BVV")), "123");
  EXPECT_EQ(value_number("OUTPUT1HUEV100", reply("HUEV")), 100);
  EXPECT_EQ(value_text("RFAV005", reply("RFAV")), "005");
  EXPECT_EQ(value_text("VERS205", reply("VERS")), "205");
  EXPECT_EQ(value_number("MODN", reply("MODN")), 0);
  EXPECT_EQ(value_text("OSDI123", reply("OSDI")), "");  // no value used
}

// The chunk is "IP00" followed by twelve three-digit fields, each followed by four blanks, so
// field i starts at position 5 + 7·i. Index 12 lies past the last field and gives "".
TEST(ReplyLayouts, Ip00CarriesTwelveFieldsSevenApart) {
  std::string chunk = "IP00";
  const char* fields[12] = {"192", "168", "001", "010", "255", "255",
                            "255", "000", "192", "168", "001", "001"};
  for (const char* f : fields) chunk += std::string(f) + "    ";
  for (int i = 0; i < 12; ++i) EXPECT_EQ(value_text(chunk, reply("IP00"), i), fields[i]) << i;
  EXPECT_EQ(value_text(chunk, reply("IP00"), 12), "");
  EXPECT_EQ(value_text("IP00192", reply("IP00"), 1), "");  // short chunk: missing part empty
}

// For each layout with fields, the value spans three positions and starts after the keyword's last
// character. No keyword is listed twice, so each keyword names one layout.
TEST(ReplyLayouts, EveryKeywordIsUniqueAndFitsItsPositions) {
  for (std::size_t i = 0; i < kReplyLayouts.size(); ++i) {
    const ReplyLayout& a = kReplyLayouts[i];
    EXPECT_TRUE(a.keyword.size() == 3 || a.keyword.size() == 4) << a.keyword;
    if (a.field_count > 0) {
      EXPECT_EQ(a.value_last - a.value_first, 2) << a.keyword;
      EXPECT_GT(a.value_first, a.key_first + static_cast<int>(a.keyword.size()) - 1) << a.keyword;
    }
    for (std::size_t j = i + 1; j < kReplyLayouts.size(); ++j)
      EXPECT_NE(a.keyword, kReplyLayouts[j].keyword);
  }
}

}  // namespace
}  // namespace mosaic
