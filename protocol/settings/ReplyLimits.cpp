#include "protocol/settings/ReplyLimits.h"

#include <algorithm>
#include <array>

namespace settings {

namespace {

// The keywords of the commands sent here that a unit may be slow to acknowledge: the
// power switch and the network write chain.
constexpr std::array<std::string_view, 5> kLongKeywords{"SPOW", "SIPM", "SIPA", "SMAA", "SGAA"};

}  // namespace

bool is_long_operation(std::string_view command) {
  const std::string_view keyword = command.substr(0, command.find(' '));
  return std::find(kLongKeywords.begin(), kLongKeywords.end(), keyword) != kLongKeywords.end();
}

int reply_limit_ms(std::string_view command, std::optional<int> timeout_ms) {
  if (timeout_ms) return *timeout_ms;
  return is_long_operation(command) ? kLongOperationLimitMs : kReplyLimitMs;
}

}  // namespace settings
