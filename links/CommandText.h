#pragma once
// The check on a raw command line that an operator or a program hands over to be sent
// as it is (mosaicore-cli's send, the server's send): one line, printable ASCII.
#include <QString>

namespace links {

inline constexpr qsizetype kMaxCommand = 256;

// 1 to kMaxCommand printable ASCII characters: a line end or another control byte would
// make it more than one command.
bool is_command_text(const QString& text);

}  // namespace links
