#pragma once
// Turns the bytes read from a control link into reply lines. Telnet negotiation is
// dropped (also when a sequence is split over two reads); the text is split at CR, LF
// or CR LF and every non-empty line is returned in order. Text after the last line end
// is kept as the tail and continued by the next read, so a reply that arrives in two
// reads is still one line; flush_tail() hands the tail over on its own, for a unit
// that does not end its last reply. No line or tail grows beyond kMaxLine characters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mosaic {

class ReplyStream {
 public:
  static constexpr std::size_t kMaxLine = 4096;  // longer pieces are cut to this length
  // A subnegotiation (IAC SB ... IAC SE) longer than this is taken to be junk that
  // merely looked like one: reading goes back to data, so replies are not swallowed.
  static constexpr std::size_t kMaxSubnegotiation = 1024;

  // The lines that one read's bytes end, in order; the first may have begun in an
  // earlier read.
  std::vector<std::string> take(std::string_view bytes);

  // True while text without its line end is kept.
  bool has_tail() const { return !tail_.empty(); }

  // The kept text as a line of its own, or nothing when none is kept. The next byte
  // read starts a new line.
  std::optional<std::string> flush_tail();

 private:
  // One data byte of the text.
  void add_text(char c, std::vector<std::string>& lines);

  // Where a telnet sequence stands after the last byte read.
  enum class Telnet { Data, Command, Option, Sub, SubCommand };
  Telnet telnet_ = Telnet::Data;
  std::size_t sub_length_ = 0;  // bytes inside the current subnegotiation
  std::string tail_;            // text since the last line end
  bool cut_ = false;            // the tail reached kMaxLine; the rest of its line is dropped
};

}  // namespace mosaic
