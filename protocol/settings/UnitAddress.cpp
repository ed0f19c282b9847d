/*
 * Reads a dotted IPv4 text into one number and names the ranges a LAN unit cannot hold, judged by
 * its first octet or by the whole address.
 */
#include "protocol/settings/UnitAddress.h"

#include <vector>

#include "protocol/discovery/SplitDotted.h"

namespace settings {

std::optional<std::string> not_a_unit_address(std::string_view dotted) {
  const std::vector<std::string> parts = halvex::SplitDotted(dotted);
  if (parts.size() != 4) return std::nullopt;
  unsigned address = 0;
  for (const std::string& part : parts) {
    const auto octet = halvex::ReadOctet(part);
    if (!octet) return std::nullopt;
    address = address << 8 | static_cast<unsigned>(*octet);
  }
  const unsigned first = address >> 24;
  if (first == 0) return "a \"this network\" address (0.0.0.0/8)";
  if (first == 127) return "a loopback address (127.0.0.0/8)";
  if (address == 0xFFFFFFFFu) return "the broadcast address";
  if (first >= 224 && first <= 239) return "a multicast address (224.0.0.0/4)";
  if (first >= 240) return "a reserved address (240.0.0.0/4)";
  return std::nullopt;
}

}  // namespace settings
