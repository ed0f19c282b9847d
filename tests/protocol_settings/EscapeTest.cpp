// The escaping of text for a terminal: controls and bytes that are not UTF-8 written
// out, printable UTF-8 kept, and escaped text left as it is.
#include <gtest/gtest.h>

#include <string>

#include "protocol/settings/Escape.h"

using settings::escaped;

TEST(CliEscape, ControlsAndBytesThatAreNotUtf8AreWrittenOut) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"Unit 1", "Unit 1"},
      {"a\rb\nc\td", "a\\rb\\nc\\td"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"10.77.0.1\0x"s, "10.77.0.1\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},  // é € 😀
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                             // C1 CSI
      {"X\xe9Y", "X\\xe9Y"},                         // Latin-1 é
      {"\xc3", "\\xc3"},                             // cut sequence
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\x80\xbf", "\\x80\\xbf"},                    // stray continuation bytes
      {"back\\slash", "back\\slash"},
      {"unit\xe2\x80\xae"
       "10.77.0.1",
       "unit\\xe2\\x80\\xae"
       "10.77.0.1"},  // right-to-left override
      {"a\xe2\x80\xa8"
       "b\xe2\x81\xa6"
       "c",
       "a\\xe2\\x80\\xa8"
       "b\\xe2\\x81\\xa6"
       "c"},                                                       // line separator, isolate
      {"\xe2\x80\x94 \xe2\x80\x8b", "\xe2\x80\x94 \xe2\x80\x8b"},  // dash, zero-width space kept
  };
  for (const auto& [bytes, shown] : cases) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(escaped(bytes), shown);
    EXPECT_EQ(escaped(escaped(bytes)), shown);
  }
}
