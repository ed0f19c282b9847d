/*
 * Splits a hand-off file into bounded lines and reads an IP.txt line's fixed three-digit columns
 * into an address. keep_local_units pairs MAC and IP lines by index and parses each IP line with
 * ip_line. It keeps a unit when its first three numbers match a console network, or when it has no
 * IP line at all. dotted writes a kept address without leading zeros.
 */
#include "protocol/control/HandoffReader.h"

#include <algorithm>
#include <fstream>

#include "protocol/control/DecimalText.h"
#include "protocol/control/NumberText.h"
#include "protocol/control/ReplyFields.h"

namespace mosaic {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's bytes, or nothing when there are more than kMaxFileBytes of them.
std::optional<std::string> read_bounded(std::ifstream& in) {
  std::string text;
  char chunk[4096];
  // read() fails on the last, short chunk, yet gcount() still holds that chunk's bytes, so the
  // loop appends them before it ends.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Checked after each append, so at most kMaxFileBytes plus one chunk is held before the read
    // is abandoned.
    if (text.size() > kMaxFileBytes) return std::nullopt;
  }
  return text;
}

}  // namespace

TextLines read_text_lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {ReadStatus::CannotOpen, {}};
  const std::optional<std::string> bytes = read_bounded(in);
  if (!bytes) return {ReadStatus::TooLarge, {}};
  std::string_view text = *bytes;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  TextLines read;
  while (!text.empty()) {
    // Checked before a line is added, so a file of exactly kMaxFileLines lines is read in full and
    // one line more gives TooLarge.
    if (read.lines.size() == kMaxFileLines) return {ReadStatus::TooLarge, {}};
    // A last line without a line end makes find_first_of return npos, which min turns into the
    // text's length.
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    read.lines.emplace_back(text.substr(0, std::min(end, kKeptLineLength)));
    std::size_t next = end;
    // CR LF counts as one line end, so "a\r\nb" gives two lines; "a\n\nb" keeps an empty line
    // between them.
    if (next < text.size()) next += text.substr(next, 2) == "\r\n" ? 2 : 1;
    text.remove_prefix(next);
  }
  return read;
}

std::string mac_entry(std::string_view line) { return std::string(line.substr(0, 17)); }

std::optional<Address> ip_line(std::string_view line) {
  Address address{};
  for (int k = 0; k < 4; ++k) {
    // chars is 1-based, so field k spans columns 1+4k to 3+4k; k = 3 gives 13..15. A short line
    // yields a shorter field and fails.
    const std::string field = chars(line, 1 + 4 * k, 3 + 4 * k);
    if (field.size() != 3 ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    const long long value = field_number(field);
    // Three digits can reach 999, so "256" passes the digit test and is rejected here.
    if (value > 255) return std::nullopt;
    address[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value);
  }
  return address;
}

std::string dotted(const Address& address) {
  return plain_number(address[0]) + "." + plain_number(address[1]) + "." +
         plain_number(address[2]) + "." + plain_number(address[3]);
}

std::vector<FoundUnit> keep_local_units(const std::vector<std::string>& mac_lines,
                                        const std::vector<std::string>& ip_lines,
                                        const std::vector<NetPrefix>& nets) {
  std::vector<FoundUnit> units;
  for (std::size_t k = 0; k < mac_lines.size(); ++k) {
    // A MAC line past the end of IP.txt keeps its unit with an empty address.
    if (k >= ip_lines.size()) {
      units.push_back({mac_entry(mac_lines[k]), {}});
      continue;
    }
    const std::optional<Address> address = ip_line(ip_lines[k]);
    const bool local = address && std::any_of(nets.begin(), nets.end(), [&](const NetPrefix& net) {
                         return std::equal(net.begin(), net.end(), address->begin());
                       });
    if (local) units.push_back({mac_entry(mac_lines[k]), dotted(*address)});
  }
  return units;
}

}  // namespace mosaic
