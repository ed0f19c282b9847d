/*
 * Builds discovery datagrams. AppendItem adds tagged items to a payload, and BuildFrame wraps the
 * payload with op, length and a CRC of the payload alone.
 */
#include "protocol/discovery/Frame.h"

#include <stdexcept>

#include "protocol/discovery/Crc16.h"

namespace halvex {

Bytes BuildFrame(uint8_t op, const Bytes& payload) {
  // The length goes out in one byte, so a longer payload is refused rather than framed with a
  // wrong length.
  if (payload.size() > kMaxPayload) {
    throw std::length_error("discovery payload longer than 255 bytes");
  }
  const uint16_t crc = Crc16(payload.data(), payload.size());
  Bytes frame;
  frame.reserve(payload.size() + 4);
  frame.push_back(op);
  frame.push_back(static_cast<uint8_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  // Low byte first: a CRC of 0x6F91 is written as 91 6F.
  frame.push_back(static_cast<uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  return frame;
}

void AppendItem(Bytes& payload, uint8_t tag, const Bytes& value) {
  if (value.size() > 255) {
    throw std::length_error("discovery item value longer than 255 bytes");
  }
  payload.push_back(tag);
  payload.push_back(static_cast<uint8_t>(value.size()));
  payload.insert(payload.end(), value.begin(), value.end());
}

Bytes BuildQuery() { return BuildFrame(OP_QUERY, {}); }

}  // namespace halvex
