#include "protocol/settings/Escape.h"

namespace settings {

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Format characters that reorder or break the text around them on a terminal: the
// directional marks, embeddings, overrides and isolates, and the line and paragraph
// separators. A description holding U+202E could otherwise show a forged address.
bool moves_text(std::string_view sequence) {
  if (sequence.size() != 3 || static_cast<unsigned char>(sequence[0]) != 0xE2) return false;
  const unsigned code = 0x2000 + ((static_cast<unsigned char>(sequence[1]) & 0x3F) << 6) +
                        (static_cast<unsigned char>(sequence[2]) & 0x3F);
  return code == 0x200E || code == 0x200F || (code >= 0x2028 && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

// The length of the valid UTF-8 sequence at the start of `bytes` that encodes a printable
// character; 0 when it is not one (a control, a stray byte, an overlong or cut sequence,
// a surrogate, or beyond U+10FFFF).
std::size_t printable_sequence(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    if (lead == 0xC2) low = 0xA0;  // U+0080..U+009F are the C1 controls
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!is_continuation(byte(i))) return 0;
  return moves_text(bytes.substr(0, length)) ? 0 : length;
}

}  // namespace

std::string escaped(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    if (const std::size_t n = printable_sequence(bytes)) {
      out.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
      continue;
    }
    const auto c = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace settings
