/*
 * Reads fixed 1-based character ranges of a reply chunk. has_keyword and value_text turn a
 * layout's positions into chars calls, and value_number reads field 0 through field_number.
 */
#include "protocol/control/ReplyFields.h"

#include "protocol/control/DecimalText.h"

namespace mosaic {

std::string chars(std::string_view chunk, int a, int b) {
  if (a < 1) a = 1;
  // A start past the end gives empty text, and substr clips an end past the end: chars("POWE1", 5,
  // 7) is "1".
  if (b < a || static_cast<std::size_t>(a) > chunk.size()) return {};
  return std::string(
      chunk.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1)));
}

bool has_keyword(std::string_view chunk, const ReplyLayout& layout) {
  const int last = layout.key_first + static_cast<int>(layout.keyword.size()) - 1;
  return chars(chunk, layout.key_first, last) == layout.keyword;
}

std::string value_text(std::string_view chunk, const ReplyLayout& layout, int field) {
  if (field < 0 || field >= layout.field_count) return {};
  // For "IP00", field 2 lies 14 characters on, at positions 19..21.
  const int offset = field * layout.field_step;
  return chars(chunk, layout.value_first + offset, layout.value_last + offset);
}

long long value_number(std::string_view chunk, const ReplyLayout& layout) {
  return field_number(value_text(chunk, layout));
}

}  // namespace mosaic
