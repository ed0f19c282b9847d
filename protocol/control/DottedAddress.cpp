/*
 * Walks the text one dot-separated part at a time and fails at the first part that is empty, has a
 * non-digit, exceeds 255 or is a fifth part. It succeeds only when the part that ends the text is
 * the fourth.
 */
#include "protocol/control/DottedAddress.h"

namespace mosaic {

bool is_dotted_address(std::string_view text) {
  int parts = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // A trailing or doubled dot gives an empty part, so "1.2.3.4." fails here.
    if (part.empty() || ++parts > 4) return false;
    int value = 0;
    for (const char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
      if (value > 255) return false;  // also keeps a long run of digits from overflowing
    }
    if (dot == std::string_view::npos) return parts == 4;
    start = dot + 1;
  }
}

}  // namespace mosaic
