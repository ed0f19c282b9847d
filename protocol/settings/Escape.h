#pragma once
// Text from a unit, the LAN, a file or the command line as it may reach a terminal:
// printable characters as they are, control characters and bytes that are not UTF-8
// written out, so that no byte can move the cursor, clear the screen or cut a line.
#include <string>
#include <string_view>

namespace settings {

// The bytes as UTF-8 text with "\t", "\n", "\r" for those controls and "\xHH" for every
// other control byte (C0, DEL, the two bytes of a C1 control), for each byte of a
// character that reorders or breaks the line (bidirectional marks, embeddings, overrides
// and isolates; U+2028, U+2029), and for every byte outside a valid UTF-8 sequence. The result
// holds no control character and is valid UTF-8, so escaping it again leaves it as it is.
std::string escaped(std::string_view bytes);

}  // namespace settings
