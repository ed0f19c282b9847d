#pragma once
// What the socket guard reads of a request's head before Qt's parser buffers the body:
// where the head ends and the length the body declares. Standard C++ only; driven by a
// libFuzzer target together with the body readers.
#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

struct RequestHead {
  std::size_t size = 0;                         // the head's bytes, its blank line included
  std::optional<std::uint64_t> content_length;  // none when not given; UINT64_MAX when unreadable
  bool chunked = false;
};

// The head at the start of `bytes`, or nothing while its blank line has not arrived.
std::optional<RequestHead> scan_head(std::string_view bytes);

}  // namespace server
