#pragma once
// The IPv4 addresses that no unit on the LAN can have. Connecting to one would reach
// something else: 0.0.0.0 and 127.x reach this machine's own listeners, a broadcast or
// multicast address is no single host, and 240.0.0.0/4 is reserved.
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// What kind of address a dotted IPv4 text is, when it is one that a unit cannot have
// ("a loopback address (127.0.0.0/8)"); nothing for any other address, and for a text
// that is not four numbers 0..255 (the form is checked elsewhere).
std::optional<std::string> not_a_unit_address(std::string_view dotted);

}  // namespace settings
