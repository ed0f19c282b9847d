/*
 * Reads a MAC's text into a 48-bit number and writes it back as upper-case hex. Both parse and the
 * writers depend on the same fixed layout of six two-digit pairs, the first pair the most
 * significant byte.
 */
#include "server/store/Mac.h"

namespace server {

namespace {

constexpr int kBytes = 6;
constexpr int kTextChars = 3 * kBytes - 1;  // six pairs and five colons

int hex_digit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return -1;
}

}  // namespace

std::optional<Mac> Mac::parse(QStringView text) {
  if (text.size() != kTextChars) return std::nullopt;
  quint64 value = 0;
  for (int i = 0; i < kTextChars; ++i) {
    // Positions 2, 5, 8, 11 and 14 must be colons, and every other position is a hex digit.
    if (i % 3 == 2) {
      if (text[i] != u':') return std::nullopt;
      continue;
    }
    const int digit = hex_digit(text[i]);
    if (digit < 0) return std::nullopt;
    // Each digit shifts in four bits, so "02:00:00:00:00:0a" becomes 0x02000000000A after twelve
    // digits.
    value = value << 4 | quint64(digit);
  }
  return Mac(value);
}

QString Mac::text() const { return hex(u":"); }

QString Mac::compact() const { return hex({}); }

QString Mac::hex(QStringView separator) const {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  QString out;
  out.reserve(2 * kBytes + (kBytes - 1) * separator.size());
  // The loop starts with the most significant byte (i = 5) and puts the separator only between
  // bytes, never after the last.
  for (int i = kBytes - 1; i >= 0; --i) {
    const unsigned byte = (value_ >> (8 * i)) & 0xff;
    out += QChar(kDigits[byte >> 4]);
    out += QChar(kDigits[byte & 0xf]);
    if (i > 0) out += separator;
  }
  return out;
}

}  // namespace server
