// Reading a status reply: a field of the reply's form gives its value; any other field
// gives an unreadable value holding the field as it came, never a guess.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "protocol/settings/UnitValues.h"

namespace {

using namespace std::string_literals;

// Finds the status read whose names hold the given name. The name must be one of them, since the
// found iterator is dereferenced unchecked.
const settings::StatusRead& read_of(const std::string& name) {
  const auto& reads = settings::status_reads();
  return *std::find_if(reads.begin(), reads.end(), [&](const settings::StatusRead& r) {
    return std::find(r.names.begin(), r.names.end(), name) != r.names.end();
  });
}

// Decodes the line with that name's read and returns the value of that name among those the read
// gives; the name must be among them.
settings::Value value_of(const std::string& name, const std::string& line) {
  const std::vector<settings::Value> values = settings::decode_reply(read_of(name), line);
  return *std::find_if(values.begin(), values.end(),
                       [&](const settings::Value& v) { return v.name == name; });
}

struct Case {
  const char* name;
  std::string line;
  std::string text;  // the value, or the field as it came when unreadable
  bool readable;
};

const std::string kLink =
    "IP00010    077    000    011    255    255    255    000    010    077    000    001";

}  // namespace

TEST(CliUnitValues, OnlyFieldsOfTheReplysFormAreRead) {
  // Text after a whole field is ignored (MODN012 and more reads 12), while a missing, short,
  // signed, spaced or out-of-range field is unreadable. The cut kLink loses its last four
  // characters, so the gateway's last number comes out empty.
  const Case cases[] = {
      {"power", "POWE001", "on", true},
      {"power", "POWE000", "off", true},
      {"power", "POWE", "", false},
      {"power", "POWE0x1", "0x1", false},
      {"id", "MODN012 and more", "12", true},
      {"osd-timeout", "OSDT\0\0\0"s, "\0\0\0"s, false},
      {"osd-timeout", "OSDT 10", " 10", false},
      {"osd-timeout", "OSDT+10", "+10", false},
      {"firmware", "VERS205", "2.05", true},
      {"firmware", "VERSy x", "y x", false},
      {"bezel-h", "BHV255", "255", true},
      {"bezel-h", "BHV25", "25", false},
      {"brightness.B", "OUTPUT2BRIV050", "50", true},
      {"brightness.B", "OUTPUT2BRIV5.0", "5.0", false},
      {"ip-mode", "IPMD001", "dhcp", true},
      {"ip", kLink, "10.77.0.11", true},
      {"ip", "IP001x0 -- 077    000    011    255    255    255    000    010    077    000    001",
       "1x0.077.000.011", false},
      {"mask",
       "IP00010    077    000    011    256    255    255    000    010    077    000    001",
       "256.255.255.000", false},
      {"gateway", kLink.substr(0, 80), "010.077.000.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (": " + c.line));
    const settings::Value value = value_of(c.name, c.line);
    EXPECT_EQ(value.text, c.text);
    EXPECT_EQ(value.readable, c.readable);
  }
}

// One bad field makes the ip unreadable, but mask and gateway still decode, and unreadable_values
// picks out the ip value alone.
TEST(CliUnitValues, AGarbledAddressFieldLeavesTheOtherAddressesReadable) {
  const std::vector<settings::Value> values = settings::decode_reply(
      read_of("ip"),
      "IP001x0 -- 077    000    011    255    255    255    000    010    077    000    001");
  ASSERT_EQ(values.size(), 3u);
  EXPECT_FALSE(values[0].readable);
  EXPECT_EQ(values[1], (settings::Value{"mask", "255.255.255.0", false}));
  EXPECT_EQ(values[2], (settings::Value{"gateway", "10.77.0.1", false}));
  EXPECT_EQ(settings::unreadable_values(values), std::vector<settings::Value>{values[0]});
}
