/*
 * Runs each byte through a telnet state machine kept in the object, so a sequence split across two
 * reads resumes where it stopped. Only data bytes reach add_text, which builds the tail and emits
 * it at each CR or LF.
 */
#include "protocol/control/ReplyStream.h"

#include <utility>

namespace mosaic {

namespace {

constexpr unsigned char kIac = 255, kDont = 254, kWill = 251, kSb = 250, kSe = 240;

}  // namespace

void ReplyStream::add_text(char c, std::vector<std::string>& lines) {
  if (c == '\r' || c == '\n') {
    // The LF of a CR LF pair finds the tail already empty, so no empty line is emitted.
    if (auto line = flush_tail()) lines.push_back(std::move(*line));
    return;
  }
  if (cut_) return;
  tail_ += c;
  // From here cut_ drops the rest of the line, and the next line end still emits the first
  // kMaxLine characters.
  if (tail_.size() == kMaxLine) cut_ = true;
}

std::optional<std::string> ReplyStream::flush_tail() {
  cut_ = false;
  if (tail_.empty()) return std::nullopt;
  return std::exchange(tail_, {});
}

std::vector<std::string> ReplyStream::take(std::string_view bytes) {
  std::vector<std::string> lines;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    switch (telnet_) {
      case Telnet::Data:
        if (b == kIac)
          telnet_ = Telnet::Command;
        else
          add_text(c, lines);
        break;
      case Telnet::Command:
        if (b == kIac) {  // an escaped 0xFF is a data byte
          add_text(c, lines);
          telnet_ = Telnet::Data;
        } else if (b >= kWill && b <= kDont) {
          telnet_ = Telnet::Option;
        } else if (b == kSb) {
          telnet_ = Telnet::Sub;
          sub_length_ = 0;
        } else {
          telnet_ = Telnet::Data;  // a two-byte command
        }
        break;
      case Telnet::Option:
        telnet_ = Telnet::Data;
        break;
      case Telnet::Sub:
        if (b == kIac)
          telnet_ = Telnet::SubCommand;
        else if (++sub_length_ > kMaxSubnegotiation)
          telnet_ = Telnet::Data;
        break;
      case Telnet::SubCommand:
        // An IAC inside a subnegotiation that is not followed by SE leaves the subnegotiation
        // open.
        telnet_ = b == kSe ? Telnet::Data : Telnet::Sub;
        break;
    }
  }
  return lines;
}

}  // namespace mosaic
