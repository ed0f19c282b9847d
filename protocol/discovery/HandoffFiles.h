#pragma once
// The hand-off files MAC.txt and IP.txt that HALVEX leaves for the console.
#include <filesystem>
#include <string>
#include <vector>

namespace halvex {

// One text file of a set: where it goes and its lines.
struct LinesFile {
  std::filesystem::path path;
  std::vector<std::string> lines;
};

// Writes the files as one set, each line followed by CR LF, each file replacing
// the whole of an earlier one (no lines: an empty file). Every file is first
// written under a temporary name in its own folder and then renamed into place,
// so a reader never sees a half-written file. When a file cannot be written or
// put in place, none of the set's new files stays (one already in place is
// removed again), false is returned and `error` names the file and the reason.
bool WriteFileSet(const std::vector<LinesFile>& files, std::string& error);

// A unit's IP.txt line: four three-digit numbers with leading zeros joined by "."
// (15 characters), the console's fixed columns. A reply gives its address in that
// form already; an address the operator has saved is stored as typed
// ("192.168.1.20") and is padded here. A text that is not four numbers 0 to 255
// stays as it is.
std::string HandOffIpLine(const std::string& ipAddress);

}  // namespace halvex
