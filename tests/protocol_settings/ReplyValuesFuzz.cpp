// libFuzzer target for the command line's reading of outside text: reply lines decoded
// into named values, hand-off file lines paired into units, and the escaping of any
// bytes for a terminal. The sanitizers catch out-of-bounds reads; the checks below catch
// a value made up from a garbled field and escaped text that could still drive a terminal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/control/HandoffReader.h"
#include "protocol/settings/Escape.h"
#include "protocol/settings/UnitValues.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Four numbers 0..255 joined by points.
bool dotted_address(std::string_view text) {
  int numbers = 0;
  while (true) {
    const std::size_t point = text.find('.');
    const std::string_view number = text.substr(0, point);
    if (!all_digits(number) || number.size() > 3 || std::stoi(std::string(number)) > 255)
      return false;
    ++numbers;
    if (point == std::string_view::npos) break;
    text.remove_prefix(point + 1);
  }
  return numbers == 4;
}

void check_values(std::string_view line) {
  for (const settings::StatusRead& read : settings::status_reads()) {
    for (const settings::Value& value : settings::decode_reply(read, line)) {
      if (!value.readable) continue;
      if (read.decode == settings::Decode::Number) require(all_digits(value.text));
      if (read.decode == settings::Decode::Addresses) require(dotted_address(value.text));
    }
  }
}

void check_escaped(std::string_view bytes) {
  const std::string shown = settings::escaped(bytes);
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    require(byte >= 0x20 && byte != 0x7F);
  }
  require(settings::escaped(shown) == shown);
}

void check_handoff(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  const std::vector<std::string> macs(lines.begin(), lines.begin() + lines.size() / 2);
  const std::vector<std::string> ips(lines.begin() + lines.size() / 2, lines.end());
  const std::vector<mosaic::FoundUnit> units = mosaic::keep_local_units(macs, ips, {{10, 77, 0}});
  require(units.size() <= macs.size());
  for (const mosaic::FoundUnit& unit : units) require(unit.ip.empty() || dotted_address(unit.ip));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_values(bytes);
  check_escaped(bytes);
  check_handoff(bytes);
  return 0;
}
