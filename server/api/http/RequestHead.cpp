/*
 * Scans the raw bytes of an HTTP request head, up to its blank line, for the few facts the socket
 * guard checks. These are where the head ends, Content-Length, Transfer-Encoding, the number of
 * Host headers, Connection: close or HTTP/1.0, and whether the percent-decoded target is valid
 * UTF-8. The helpers compare header names without regard to case, trim spaces and tabs, read
 * lengths and check UTF-8 byte by byte. scan_head splits the lines first, then calls the helpers
 * once for each header line.
 */
#include "server/api/http/RequestHead.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

namespace server {

namespace {

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Digits only, without overflow; UINT64_MAX for anything else.
std::uint64_t length_of(std::string_view text) {
  constexpr std::uint64_t kUnreadable = std::numeric_limits<std::uint64_t>::max();
  // At most 18 digits keep the value below 10^18, far under UINT64_MAX, so the loop cannot wrap
  // and a real length never equals the unreadable mark.
  if (text.empty() || text.size() > 18) return kUnreadable;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return kUnreadable;
    value = value * 10 + std::uint64_t(c - '0');
  }
  return value;
}

// Whether a Connection header's list ("keep-alive, Upgrade") holds "close".
bool names_close(std::string_view list) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (same_name(trimmed(list.substr(0, comma)), "close")) return true;
    // With no comma left, the whole rest is consumed: "keep-alive, Close" checks "keep-alive",
    // then "Close", which matches.
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return false;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a percent-encoded text ("%" and two hex digits; a "%" not so is itself).
std::string percent_decoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' needs two more bytes after it, so "%4" at the end stays as text, while "%41" becomes
    // the single byte 0x41.
    const int high = i + 2 < text.size() && text[i] == '%' ? hex_digit(text[i + 1]) : -1;
    const int low = high < 0 ? -1 : hex_digit(text[i + 2]);
    if (low < 0) {
      bytes += text[i];
    } else {
      bytes += char(high * 16 + low);
      i += 2;
    }
  }
  return bytes;
}

// Well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF, nothing cut.
bool is_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned lead = byte(i);
    std::size_t length = 1;
    unsigned low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      // After E0 the second byte must be A0 or above, which rules out overlong three-byte forms;
      // after ED it must be 9F or below, which rules out surrogates.
      low = lead == 0xe0 ? 0xa0 : 0x80;
      high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      // After F0 the second byte must be 90 or above, which rules out overlong four-byte forms;
      // after F4 it must be 8F or below, so nothing passes U+10FFFF.
      low = lead == 0xf0 ? 0x90 : 0x80;
      high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
      return false;
    }
    // The sequence's length is checked against the end before its bytes are read, so a sequence
    // cut short fails instead of reading past the buffer.
    if (i + length > bytes.size() || byte(i + 1) < low || byte(i + 1) > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::optional<RequestHead> scan_head(std::string_view bytes) {
  // Lines end in CR LF or, as Qt's parser also takes them, in a bare LF: a head whose
  // lines end otherwise must not pass these checks unread.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = bytes.find('\n', start);
    // No line feed yet, so the head has not come whole.
    if (lf == std::string_view::npos) return std::nullopt;
    std::string_view line = bytes.substr(start, lf - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    start = lf + 1;
    // An empty line ends the head; `start` then points just past it, which is the head's size.
    if (line.empty()) break;
    lines.push_back(line);
  }
  RequestHead head;
  head.size = start;
  const std::string_view request_line = lines.empty() ? std::string_view() : lines.front();
  // HTTP/1.0 closes by default; a Connection header below can set close but never clear it.
  head.close = request_line.ends_with(" HTTP/1.0");
  const std::size_t target = request_line.find(' ');
  if (target != std::string_view::npos) {
    const std::string_view rest_of_line = request_line.substr(target + 1);
    // The target is the request line's second word; without a second space it runs to the end of
    // the line.
    head.target_utf8 = is_utf8(percent_decoded(rest_of_line.substr(0, rest_of_line.find(' '))));
  }
  // Starts at 1 to skip the request line; lines without a colon are ignored.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, colon), value = trimmed(line.substr(colon + 1));
    if (same_name(name, "content-length")) {
      const std::uint64_t length = length_of(value);
      // Two lengths that differ are as bad as an unreadable one.
      head.content_length = head.content_length && *head.content_length != length
                                ? std::numeric_limits<std::uint64_t>::max()
                                : length;
    } else if (same_name(name, "transfer-encoding")) {
      // Any Transfer-Encoding header counts, whatever its value.
      head.chunked = true;
    } else if (same_name(name, "host")) {
      ++head.hosts;
    } else if (same_name(name, "connection")) {
      head.close = head.close || names_close(value);
    }
  }
  return head;
}

}  // namespace server
