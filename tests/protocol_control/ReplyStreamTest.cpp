// The reply stream: telnet negotiation dropped, lines split, text kept until its line
// end or until it is flushed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/control/ReplyFields.h"
#include "protocol/control/ReplyStream.h"

namespace mosaic {
namespace {

using Lines = std::vector<std::string>;

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The lines of one read, then its tail as the quiet after the read hands it over.
Lines take_then_flush(ReplyStream& stream, std::string_view input) {
  Lines lines = stream.take(input);
  if (auto tail = stream.flush_tail()) lines.push_back(*tail);
  return lines;
}

struct SplitCase {
  const char* name;
  std::string input;
  Lines expected;
  std::optional<std::string> tail;  // what is kept after the read
};

TEST(ReplyStream, SplitsOneReadIntoNonEmptyLines) {
  const std::vector<SplitCase> cases = {
      {"one reply", "POWE001\r\n", {"POWE001"}, std::nullopt},
      {"two replies in one read", "POWE001\r\nMODN002\r\n", {"POWE001", "MODN002"}, std::nullopt},
      {"lone CR", "POWE001\rMODN002\r", {"POWE001", "MODN002"}, std::nullopt},
      {"lone LF", "POWE001\nMODN002\n", {"POWE001", "MODN002"}, std::nullopt},
      {"LF CR counts as two ends", "A\n\rB\r", {"A", "B"}, std::nullopt},
      {"empty lines dropped", "\r\n\r\n\nOSDI\r\n\r\n", {"OSDI"}, std::nullopt},
      {"final piece without line end is kept", "OSDI\r\nVERS2", {"OSDI"}, "VERS2"},
      {"only a final piece", "BHV010", {}, "BHV010"},
      {"nothing", "", {}, std::nullopt},
      {"blank before keyword kept", " POWE001\r\n", {" POWE001"}, std::nullopt},
  };
  for (const SplitCase& c : cases) {
    ReplyStream stream;
    EXPECT_EQ(stream.take(c.input), c.expected) << c.name;
    EXPECT_EQ(stream.has_tail(), c.tail.has_value()) << c.name;
    EXPECT_EQ(stream.flush_tail(), c.tail) << c.name;
    EXPECT_FALSE(stream.has_tail()) << c.name;
  }
}

TEST(ReplyStream, DropsTelnetNegotiation) {
  const std::vector<SplitCase> cases = {
      {"DO and WILL", bytes({255, 253, 1, 255, 251, 3}) + "OSDI\r\n", {"OSDI"}, std::nullopt},
      {"DONT and WONT", "OS" + bytes({255, 254, 31, 255, 252, 24}) + "DI", {"OSDI"}, std::nullopt},
      {"two-byte command", bytes({255, 241}) + "OSDI", {"OSDI"}, std::nullopt},
      {"subnegotiation",
       bytes({255, 250, 24, 1, 13, 10, 255, 255, 255, 240}) + "OSDI",
       {"OSDI"},
       std::nullopt},
      {"escaped 0xFF is data",
       "A" + bytes({255, 255}) + "B",
       {"A" + bytes({255}) + "B"},
       std::nullopt},
      {"line end inside a subnegotiation does not split",
       "X" + bytes({255, 250, 13, 10, 255, 240}) + "Y",
       {"XY"},
       std::nullopt},
  };
  for (const SplitCase& c : cases) {
    ReplyStream stream;
    EXPECT_EQ(take_then_flush(stream, c.input), c.expected) << c.name;
  }
}

// Every cut of a greeting-plus-reply over two reads gives the one reply.
TEST(ReplyStream, TelnetSequenceSplitOverTwoReads) {
  const std::string input = bytes({255, 253, 1, 255, 250, 24, 1, 255, 240, 255, 241}) + "OSDI\r\n";
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    ReplyStream stream;
    Lines lines = stream.take(input.substr(0, cut));
    const Lines second = stream.take(input.substr(cut));
    lines.insert(lines.end(), second.begin(), second.end());
    EXPECT_EQ(lines, Lines{"OSDI"}) << cut;
    EXPECT_FALSE(stream.has_tail()) << cut;
  }
}

// A reply cut anywhere over two reads is one line, with its value where it belongs:
// "POWE0" and then "00" is "POWE000", not a reply with the value "0".
TEST(ReplyStream, ReplySplitAtEveryPositionIsOneLine) {
  for (const std::string reply : {"POWE000", "POWE001", "OSDI", "OUTPUT2CONV050"}) {
    const std::string input = reply + "\r\n";
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
      SCOPED_TRACE(reply + " cut at " + std::to_string(cut));
      ReplyStream stream;
      Lines lines = stream.take(input.substr(0, cut));
      // Until its line end has come, the reply is kept, not handed over.
      EXPECT_EQ(stream.has_tail(), cut > 0 && cut <= reply.size());
      const Lines second = stream.take(input.substr(cut));
      lines.insert(lines.end(), second.begin(), second.end());
      ASSERT_EQ(lines, Lines{reply});
      EXPECT_FALSE(stream.has_tail());
    }
  }
  ReplyStream stream;
  EXPECT_TRUE(stream.take("POWE0").empty());
  const Lines lines = stream.take("00\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(value_text(lines[0], reply("POWE")), "000");
}

TEST(ReplyStream, TailIsKeptUntilItsLineEndOrAFlush) {
  ReplyStream stream;
  EXPECT_TRUE(stream.take("PO").empty());
  EXPECT_TRUE(stream.take("WE0").empty());
  EXPECT_EQ(stream.take("01\r\nMOD"), Lines{"POWE001"});
  // The unit says no more: the kept text goes on its own, and the next read starts a
  // new line.
  EXPECT_EQ(stream.flush_tail(), std::optional<std::string>("MOD"));
  EXPECT_EQ(stream.flush_tail(), std::nullopt);
  EXPECT_EQ(stream.take("N002\r\n"), Lines{"N002"});
  // CR at the end of one read, LF at the start of the next: no empty line appears.
  EXPECT_EQ(stream.take("OSDI\r"), Lines{"OSDI"});
  EXPECT_FALSE(stream.has_tail());
  EXPECT_EQ(stream.take("\nOSDR"), Lines{});
  EXPECT_EQ(stream.flush_tail(), std::optional<std::string>("OSDR"));
}

TEST(ReplyStream, LongJunkIsCutAndTheNextLineStillArrives) {
  ReplyStream stream;
  const std::string junk(100000, 'j');
  const Lines lines = stream.take(junk + "\r\nPOWE001\r\n" + junk);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(ReplyStream::kMaxLine, 'j'));
  EXPECT_EQ(lines[1], "POWE001");
  // The kept tail is bounded like a line, also over further reads without a line end.
  EXPECT_TRUE(stream.take(junk).empty());
  EXPECT_EQ(stream.take("\r\n"), Lines{std::string(ReplyStream::kMaxLine, 'j')});
  EXPECT_TRUE(stream.take(junk).empty());
  const auto tail = stream.flush_tail();
  ASSERT_TRUE(tail.has_value());
  EXPECT_EQ(tail->size(), ReplyStream::kMaxLine);
  EXPECT_EQ(stream.take("POWE001\r\n"), Lines{"POWE001"});
}

TEST(ReplyStream, UnendedSubnegotiationDoesNotSwallowLaterReplies) {
  ReplyStream stream;
  const std::string junk =
      bytes({255, 250}) + std::string(ReplyStream::kMaxSubnegotiation + 10, 'x');
  EXPECT_EQ(take_then_flush(stream, junk), Lines{std::string(9, 'x')});
  EXPECT_EQ(stream.take("POWE001\r\n"), Lines{"POWE001"});
}

}  // namespace
}  // namespace mosaic
