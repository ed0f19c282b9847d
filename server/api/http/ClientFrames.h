#pragma once
// The headers of the frames a WebSocket client sends, read as the bytes come, in pieces
// of any size, to tell whether every frame carries a mask as RFC 6455 requires of a
// client (Qt's WebSocket server takes unmasked ones). Only the headers are read: a
// payload is counted off, never kept, so the reader's memory is fixed whatever comes.
// Standard C++ only; driven by a libFuzzer target.
#include <cstdint>
#include <string_view>

namespace server {

class ClientFrames {
 public:
  // Reads the next bytes of the stream; false from the first frame without a mask on
  // (what follows it is not read).
  bool take(std::string_view bytes);
  bool unmasked() const { return unmasked_; }
  // The frames whose header has been read whole.
  std::uint64_t headers() const { return headers_; }

 private:
  enum class Part { kFirstByte, kLengthByte, kLongLength, kMaskKey, kPayload };

  Part part_ = Part::kFirstByte;
  int left_ = 0;               // bytes still to come of the long length or the mask key
  std::uint64_t payload_ = 0;  // the frame's length, then what is left of its payload
  std::uint64_t headers_ = 0;
  bool unmasked_ = false;
};

}  // namespace server
