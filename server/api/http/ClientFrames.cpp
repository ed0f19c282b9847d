/*
 * Walks each frame's header one byte at a time (first byte, length, extended length, mask key),
 * then skips the payload in bulk. The state lasts from one call to the next, so a header split
 * across pieces is still read. The first unmasked frame stops the reading for good.
 */
#include "server/api/http/ClientFrames.h"

#include <algorithm>

namespace server {

namespace {

constexpr unsigned kMaskBit = 0x80;
constexpr unsigned kLengthBits = 0x7f;
constexpr int kMaskKeyBytes = 4;

}  // namespace

bool ClientFrames::take(std::string_view bytes) {
  std::size_t at = 0;
  while (!unmasked_ && at < bytes.size()) {
    if (part_ == Part::kPayload) {
      // Payload bytes are skipped in one step, up to what this piece holds; the rest of the
      // payload is counted off in the next call.
      const std::uint64_t skipped = std::min<std::uint64_t>(payload_, bytes.size() - at);
      at += std::size_t(skipped);
      payload_ -= skipped;
      if (payload_ == 0) part_ = Part::kFirstByte;
      continue;
    }
    const unsigned byte = static_cast<unsigned char>(bytes[at++]);
    switch (part_) {
      case Part::kFirstByte:  // FIN, RSV, opcode: Qt's reader judges them
        part_ = Part::kLengthByte;
        break;
      case Part::kLengthByte:
        if (!(byte & kMaskBit)) {
          unmasked_ = true;
          break;
        }
        payload_ = byte & kLengthBits;
        // 126 and 127 mean a 2- or 8-byte extended length follows; e.g. 0x85 is masked with a
        // 5-byte payload and goes straight to the mask key.
        left_ = payload_ == 126 ? 2 : payload_ == 127 ? 8 : 0;
        if (left_ > 0) {
          payload_ = 0;
          part_ = Part::kLongLength;
        } else {
          left_ = kMaskKeyBytes;
          part_ = Part::kMaskKey;
        }
        break;
      case Part::kLongLength:  // big-endian; eight bytes fill the 64 bits exactly
        payload_ = payload_ << 8 | byte;
        if (--left_ == 0) {
          left_ = kMaskKeyBytes;
          part_ = Part::kMaskKey;
        }
        break;
      case Part::kMaskKey:
        if (--left_ == 0) {
          ++headers_;
          // After a zero-length frame, the next byte begins the next header.
          part_ = payload_ > 0 ? Part::kPayload : Part::kFirstByte;
        }
        break;
      case Part::kPayload:
        break;  // handled above
    }
  }
  return !unmasked_;
}

}  // namespace server
