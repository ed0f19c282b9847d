#include "protocol/discovery/HandoffFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "protocol/discovery/SplitDotted.h"

namespace halvex {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string Failure(const fs::path& path, const char* what, const std::string& reason) {
  return std::string("Cannot ") + what + " '" + Utf8(path) + "': " + reason;
}

// A name beside `path` that no other run picks: two searches may run at once.
fs::path TemporaryName(const fs::path& path) {
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", unsigned(random()), unsigned(random()));
  fs::path temporary = path;
  temporary += suffix;
  return temporary;
}

// Writes `lines` into `file`; a failure is described under the name `shownAs`.
bool WriteLines(const fs::path& file, const std::vector<std::string>& lines,
                const fs::path& shownAs, std::string& error) {
  // Binary mode: the lines end with exactly CR LF on every platform.
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = Failure(shownAs, "write", std::strerror(errno));
    return false;
  }
  for (const std::string& line : lines) out << line << "\r\n";
  out.close();
  if (!out) {
    error = Failure(shownAs, "write", std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

bool WriteFileSet(const std::vector<LinesFile>& files, std::string& error) {
  std::vector<fs::path> temporaries;
  bool written = true;
  for (const LinesFile& file : files) {
    temporaries.push_back(TemporaryName(file.path));
    written = WriteLines(temporaries.back(), file.lines, file.path, error);
    if (!written) break;
  }
  std::size_t placed = 0;  // files[0 .. placed - 1] hold their new content
  while (written && placed < files.size()) {
    std::error_code failure;
    fs::rename(temporaries[placed], files[placed].path, failure);
    if (failure) {
      error = Failure(files[placed].path, "replace", failure.message());
      written = false;
    } else {
      ++placed;
    }
  }
  if (written) return true;

  // No half set: the new files already in place go again, with every temporary file.
  std::error_code ignored;
  for (std::size_t i = 0; i < placed; ++i) fs::remove(files[i].path, ignored);
  for (std::size_t i = placed; i < temporaries.size(); ++i) fs::remove(temporaries[i], ignored);
  return false;
}

std::string HandOffIpLine(const std::string& ipAddress) {
  const std::vector<std::string> parts = SplitDotted(ipAddress);
  if (parts.size() != 4) return ipAddress;
  std::string line;
  for (const std::string& part : parts) {
    const std::optional<int> octet = ReadOctet(part);
    if (!octet) return ipAddress;
    if (!line.empty()) line.push_back('.');
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", *octet);
    line += digits;
  }
  return line;
}

}  // namespace halvex
