#pragma once
// What the socket guard reads of a request's head before Qt's parser buffers the body:
// where the head ends, the length the body declares, how many Host headers it gives (Qt
// keeps one of them), whether the connection ends with the answer, and whether the target
// (path and query) is UTF-8 once percent-decoded: Qt's URL puts replacement characters in
// place of bytes that are not, so that only the bytes as sent can tell. Standard C++ only;
// driven by a libFuzzer target together with the body readers.
#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

struct RequestHead {
  std::size_t size = 0;                         // the head's bytes, its blank line included
  std::optional<std::uint64_t> content_length;  // none when not given; UINT64_MAX when unreadable
  bool chunked = false;
  std::size_t hosts = 0;  // Host headers
  bool close = false;     // "Connection: close", or an HTTP/1.0 request
  bool target_utf8 = true;
};

// The head at the start of `bytes`, or nothing while its blank line has not arrived.
std::optional<RequestHead> scan_head(std::string_view bytes);

}  // namespace server
