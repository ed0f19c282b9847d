#pragma once
// How long to wait for a unit's reply. A power switch or a step of the network write
// chain can take a real unit longer than the usual limit, so their acknowledgements get
// a longer one; --timeout, when given, is the limit for every reply.
#include <optional>
#include <string_view>

namespace settings {

inline constexpr int kReplyLimitMs = 10000;
inline constexpr int kLongOperationLimitMs = 60000;

// True for a command text whose acknowledgement may take the long limit.
bool is_long_operation(std::string_view command);

// The limit for the reply to `command`: `timeout_ms` when given, otherwise the long or
// the usual limit.
int reply_limit_ms(std::string_view command, std::optional<int> timeout_ms);

}  // namespace settings
