// The hand-off files of the discovery program and the choice of the console's units.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/control/HandoffReader.h"

namespace mosaic {

// gtest finds this PrintTo through argument-dependent lookup because it sits in FoundUnit's
// namespace, so failures show each unit as mac=ip.
void PrintTo(const FoundUnit& u, std::ostream* os) { *os << u.mac << "=" << u.ip; }

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Each test gets its own folder under the system temp directory, made in SetUp and removed with
// everything in it by TearDown.
class HandoffFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test's name together give each test a folder of its own.
    folder_ =
        fs::temp_directory_path() /
        ("handoff_reader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // The file is opened in binary mode and truncated, so CR and LF bytes reach it exactly as given
  // and content from an earlier write is replaced.
  fs::path write(const std::string& name, const std::string& content) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  fs::path folder_;
};

// The lines read from `path`, which must be readable.
Lines lines_of(const fs::path& path) {
  // A failed read is only an EXPECT failure, so the caller still gets the empty line list and the
  // test goes on.
  TextLines read = read_text_lines(path);
  EXPECT_EQ(read.status, ReadStatus::Read) << path;
  return read.lines;
}

TEST_F(HandoffFile, LinesWithoutTheirLineEnds) {
  EXPECT_EQ(lines_of(write("MAC.txt", "00:11:22:33:44:55\r\n02:00:00:00:00:01\r\n")),
            (Lines{"00:11:22:33:44:55", "02:00:00:00:00:01"}));
  // CR, LF and CR LF each end a line. The empty line between two line ends stays as "", and a last
  // line without a line end is kept as "d".
  EXPECT_EQ(lines_of(write("a.txt", "a\nb\rc\r\n\r\nd")), (Lines{"a", "b", "c", "", "d"}));
  EXPECT_EQ(lines_of(write("empty.txt", "")), Lines{});
}

TEST_F(HandoffFile, MissingFileCannotBeOpened) {
  // A missing file gives CannotOpen and no lines.
  const TextLines read = read_text_lines(folder_ / "IP.txt");
  EXPECT_EQ(read.status, ReadStatus::CannotOpen);
  EXPECT_TRUE(read.lines.empty());
}

// Every line gets a CR LF after it, the last one included.
std::string crlf_lines(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

Lines numbered(std::size_t n, const char* format) {
  Lines lines;
  char text[64];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(i / 256),
                  static_cast<unsigned>(i % 256));
    lines.emplace_back(text);
  }
  return lines;
}

// The UTF-8 byte-order mark, EF BB BF.
const std::string kMark = "\xEF\xBB\xBF";
const std::string kMacPair = crlf_lines({"00:11:22:33:44:55", "00:11:22:33:44:66"});
const std::string kIpPair = crlf_lines({"010.077.000.011", "010.077.000.012"});
// Addresses come back dotted, without the leading zeros of IP.txt.
const std::vector<FoundUnit> kBothUnits = {{"00:11:22:33:44:55", "10.77.0.11"},
                                           {"00:11:22:33:44:66", "10.77.0.12"}};

struct PairCase {
  const char* name;
  std::string mac_txt;
  std::string ip_txt;
  std::vector<FoundUnit> expected;
};

std::vector<PairCase> pair_cases() {
  const Lines many_macs = numbered(10000, "00:11:22:33:%02X:%02X");
  const Lines many_ips = numbered(10000, "010.077.%03u.%03u");
  std::vector<FoundUnit> many;
  for (std::size_t i = 0; i < many_macs.size(); ++i) {
    if (i / 256 == 0) many.push_back({many_macs[i], "10.77.0." + std::to_string(i)});
  }
  // A MAC line a million characters long still yields the plain 17-character MAC of its unit.
  const std::string long_line = "00:11:22:33:44:55" + std::string(1000000, 'x');
  return {
      {"no byte-order mark", kMacPair, kIpPair, kBothUnits},
      {"byte-order mark on both files", kMark + kMacPair, kMark + kIpPair, kBothUnits},
      {"byte-order mark on MAC.txt only", kMark + kMacPair, kIpPair, kBothUnits},
      {"byte-order mark on IP.txt only", kMacPair, kMark + kIpPair, kBothUnits},
      {"byte-order mark only at the start counts",
       kMark + kMacPair,
       crlf_lines({"010.077.000.011", kMark + "10.077.000.012"}),
       {kBothUnits[0]}},
      {"ten thousand lines are all read", crlf_lines(many_macs), crlf_lines(many_ips), many},
      {"a line of a million characters",
       long_line + "\r\n",
       "010.077.000.011\r\n",
       {{"00:11:22:33:44:55", "10.77.0.11"}}},
  };
}

// Every case writes both files again over the previous case's files, reads them back and keeps the
// units on 10.77.0. In the mark case the mark sits in front of the second line of IP.txt, which
// makes that line unreadable, so only the first unit remains.
TEST_F(HandoffFile, UnitsOfAPairOfFiles) {
  for (const PairCase& c : pair_cases()) {
    SCOPED_TRACE(c.name);
    const Lines macs = lines_of(write("MAC.txt", c.mac_txt));
    const Lines ips = lines_of(write("IP.txt", c.ip_txt));
    EXPECT_EQ(keep_local_units(macs, ips, {{10, 77, 0}}), c.expected);
  }
}

TEST_F(HandoffFile, LinesAreCutToTheKeptLength) {
  // A line ten characters over kKeptLineLength is cut to that length, and the next line, "b",
  // still starts after the line end.
  const std::string line(kKeptLineLength + 10, 'a');
  EXPECT_EQ(lines_of(write("a.txt", line + "\nb")), (Lines{line.substr(0, kKeptLineLength), "b"}));
}

// One byte or one line past a bound refuses the whole file: TooLarge and no lines at all, not a
// partial read.
TEST_F(HandoffFile, FileBeyondTheBoundsIsTooLarge) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"one byte more than the bound", std::string(kMaxFileBytes + 1, 'a')},
      {"one line more than the bound", std::string(kMaxFileLines + 1, '\n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLines read = read_text_lines(write("MAC.txt", c.content));
    EXPECT_EQ(read.status, ReadStatus::TooLarge);
    EXPECT_TRUE(read.lines.empty());
  }
  // Right at the bounds the file is still read.
  EXPECT_EQ(lines_of(write("a.txt", std::string(kMaxFileLines, '\n'))).size(), kMaxFileLines);
  EXPECT_EQ(lines_of(write("b.txt", std::string(kMaxFileBytes, 'a'))).size(), 1u);
}

// The first 17 characters are kept, or the whole line if it is shorter.
TEST(MacEntry, FirstSeventeenCharacters) {
  EXPECT_EQ(mac_entry("00:11:22:33:44:55"), "00:11:22:33:44:55");
  EXPECT_EQ(mac_entry("00:11:22:33:44:55 extra"), "00:11:22:33:44:55");
  EXPECT_EQ(mac_entry("00:11"), "00:11");
}

struct IpCase {
  std::string line;
  std::optional<Address> expected;
};

TEST(IpLine, FixedColumnsOfThreeDigits) {
  const std::vector<IpCase> cases = {
      {"192.168.001.010", Address{192, 168, 1, 10}},
      {"010.000.000.007", Address{10, 0, 0, 7}},
      {"255.255.255.255", Address{255, 255, 255, 255}},
      {"000.000.000.000", Address{0, 0, 0, 0}},
      {"192.168.001.010 trailing", Address{192, 168, 1, 10}},
      {"192x168x001x010", Address{192, 168, 1, 10}},  // separators are not examined
      {"256.168.001.010", std::nullopt},
      {"192.168.001.999", std::nullopt},
      {"192.168.1.10", std::nullopt},
      {"192.168.001.01", std::nullopt},
      {"abc.168.001.010", std::nullopt},
      {" 92.168.001.010", std::nullopt},
      {"", std::nullopt},
  };
  for (const IpCase& c : cases) EXPECT_EQ(ip_line(c.line), c.expected) << '"' << c.line << '"';
}

TEST(Dotted, PlainDecimalWithoutLeadingZeros) {
  EXPECT_EQ(dotted({192, 168, 1, 10}), "192.168.1.10");
  EXPECT_EQ(dotted({0, 0, 0, 0}), "0.0.0.0");
}

// Three units: the first and third on 192.168.1, the second on 10.0.0.
const Lines kMacs = {"m1", "m2", "m3"};
const Lines kIps = {"192.168.001.010", "010.000.000.007", "192.168.001.011"};

// A unit is kept when the first three parts of its address equal one of the console's own
// networks, and the MAC file's order is kept. With no own networks, no unit is kept.
TEST(KeepLocalUnits, KeepsUnitsOnTheConsolesNetwork) {
  EXPECT_EQ(keep_local_units(kMacs, kIps, {{192, 168, 1}}),
            (std::vector<FoundUnit>{{"m1", "192.168.1.10"}, {"m3", "192.168.1.11"}}));
  EXPECT_EQ(keep_local_units(kMacs, kIps, {{10, 0, 0}}),
            (std::vector<FoundUnit>{{"m2", "10.0.0.7"}}));
  EXPECT_TRUE(keep_local_units(kMacs, kIps, {{172, 16, 0}}).empty());
  EXPECT_TRUE(keep_local_units(kMacs, kIps, {}).empty());
}

// Units come out in file order, not in the order of the networks that matched them.
TEST(KeepLocalUnits, AnyOfSeveralOwnNetworksCounts) {
  EXPECT_EQ(
      keep_local_units(kMacs, kIps, {{172, 16, 0}, {10, 0, 0}, {192, 168, 1}}),
      (std::vector<FoundUnit>{{"m1", "192.168.1.10"}, {"m2", "10.0.0.7"}, {"m3", "192.168.1.11"}}));
}

// "300" makes the second line unreadable, which drops m2, yet m3 still pairs with the third IP
// line by position.
TEST(KeepLocalUnits, UnreadableIpLineDropsItsUnitOnly) {
  EXPECT_EQ(keep_local_units(kMacs, {"192.168.001.010", "192.168.001.300", "192.168.001.011"},
                             {{192, 168, 1}}),
            (std::vector<FoundUnit>{{"m1", "192.168.1.10"}, {"m3", "192.168.1.11"}}));
}

// A unit without an IP line is kept with an empty address, while a unit with an unreadable line is
// dropped.
TEST(KeepLocalUnits, SurplusLinesOfEitherFile) {
  // More IP lines than units: the extra lines are ignored.
  EXPECT_EQ(keep_local_units({"m1"}, kIps, {{192, 168, 1}}),
            (std::vector<FoundUnit>{{"m1", "192.168.1.10"}}));
  // Fewer IP lines than units: the rest keep an empty address.
  EXPECT_EQ(keep_local_units(kMacs, {"192.168.001.010"}, {{192, 168, 1}}),
            (std::vector<FoundUnit>{{"m1", "192.168.1.10"}, {"m2", ""}, {"m3", ""}}));
}

TEST(KeepLocalUnits, MacEntriesAreCutToSeventeenCharacters) {
  EXPECT_EQ(keep_local_units({"00:11:22:33:44:55XYZ"}, {"010.000.000.007"}, {{10, 0, 0}}),
            (std::vector<FoundUnit>{{"00:11:22:33:44:55", "10.0.0.7"}}));
}

}  // namespace
}  // namespace mosaic
