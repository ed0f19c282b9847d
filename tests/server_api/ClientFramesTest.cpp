// The reader of a stream client's frame headers on its own: a frame without a mask is
// found wherever it starts, and the answer is the same however the bytes are cut.
#include <gtest/gtest.h>

#include <string>

#include "server/api/http/ClientFrames.h"

namespace server_test {
namespace {

// A frame's header: FIN and `opcode`, the mask bit, then `length` as the shortest form.
std::string header(unsigned opcode, std::uint64_t length, bool masked) {
  std::string bytes(1, char(0x80 | opcode));
  const char mask = masked ? char(0x80) : char(0);
  if (length < 126) return bytes + char(mask | char(length)) + (masked ? "MASK" : "");
  const int size = length <= 0xffff ? 2 : 8;
  bytes += char(mask | (size == 2 ? 126 : 127));
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) bytes += char(length >> shift);
  return bytes + (masked ? "MASK" : "");
}

std::string frame(unsigned opcode, std::size_t length, bool masked) {
  return header(opcode, length, masked) + std::string(length, 'p');
}

struct FramesCase {
  const char* name;
  std::string bytes;
  bool unmasked;
  std::uint64_t headers;  // read whole
};

void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }

class ClientFramesTable : public ::testing::TestWithParam<FramesCase> {};

TEST_P(ClientFramesTable, FindTheUnmaskedFrameHoweverTheBytesAreCut) {
  const FramesCase& c = GetParam();
  server::ClientFrames whole;
  EXPECT_EQ(whole.take(c.bytes), !c.unmasked);
  EXPECT_EQ(whole.unmasked(), c.unmasked);
  EXPECT_EQ(whole.headers(), c.headers);

  server::ClientFrames bytewise;
  for (char byte : c.bytes) bytewise.take(std::string(1, byte));
  EXPECT_EQ(bytewise.unmasked(), c.unmasked);
  EXPECT_EQ(bytewise.headers(), c.headers);

  for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
    server::ClientFrames halves;
    halves.take(std::string_view(c.bytes).substr(0, cut));
    halves.take(std::string_view(c.bytes).substr(cut));
    EXPECT_EQ(halves.unmasked(), c.unmasked) << "cut at " << cut;
    EXPECT_EQ(halves.headers(), c.headers) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Api, ClientFramesTable,
    ::testing::Values(
        FramesCase{"Nothing", "", false, 0},
        FramesCase{"AMaskedText", frame(0x1, 5, true), false, 1},
        FramesCase{"AnEmptyMaskedPing", frame(0x9, 0, true), false, 1},
        FramesCase{"AnUnmaskedText", frame(0x1, 5, false), true, 0},
        FramesCase{"AnUnmaskedPingAfterMaskedFrames",
                   frame(0x1, 3, true) + frame(0x9, 0, true) + frame(0x9, 2, false), true, 2},
        FramesCase{"AMaskedFrameOfASixteenBitLength", frame(0x2, 300, true), false, 1},
        FramesCase{"AnUnmaskedFrameAfterASixteenBitLength",
                   frame(0x2, 70000, true) + frame(0x1, 1, false), true, 1},
        FramesCase{"AMaskedFrameOfASixtyFourBitLength", frame(0x2, 65536, true), false, 1},
        // A payload that looks like unmasked headers is counted off, not read.
        FramesCase{"APayloadOfUnmaskedHeaders",
                   header(0x1, 4, true) + frame(0x1, 0, false) + frame(0x1, 0, false) +
                       frame(0x1, 0, true),
                   false, 2},
        FramesCase{"AHeaderNotYetWhole", header(0x1, 70000, true).substr(0, 5), false, 0},
        FramesCase{"AFrameLongerThanWhatCame",
                   header(0x2, std::uint64_t(1) << 40, true) + std::string(1000, '\0'), false, 1}),
    [](const ::testing::TestParamInfo<FramesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace server_test
