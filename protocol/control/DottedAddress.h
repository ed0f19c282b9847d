#pragma once
// The form of an IPv4 address typed by the operator.
#include <string_view>

namespace mosaic {

// True when the text is four whole numbers from 0 to 255 joined by single dots: digits
// only, leading zeros allowed (the unit's own form "192.168.001.010"), no blanks, no
// sign, no empty part and no fifth part.
bool is_dotted_address(std::string_view text);

}  // namespace mosaic
