/*
 * Produces the malformed traffic that fault modes inject: discovery frames with broken CRC bytes
 * or cut short, and random junk lines and floods for the command link.
 */
#include "FaultModes.h"

#include <string_view>

namespace wallsim {

namespace {

constexpr std::string_view kJunkCharacters = "abcdefghijklmnopqrstuvwxyz0123456789#%&*+-/:;<=>?@_~";

}  // namespace

Bytes WithBadCrc(Bytes frame) {
  if (frame.size() >= 2) {
    // Inverting a byte always changes it, so a CRC that matched before no longer matches. Frames
    // shorter than two bytes come back unchanged.
    frame[frame.size() - 1] ^= 0xFF;
    frame[frame.size() - 2] ^= 0xFF;
  }
  return frame;
}

Bytes Truncated(Bytes frame) {
  // Halving a 20-byte frame keeps 10 bytes, and a one-byte frame becomes empty.
  frame.resize(frame.size() / 2);
  return frame;
}

std::string JunkLine(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> length(8, 24);
  std::uniform_int_distribution<std::size_t> pick(0, kJunkCharacters.size() - 1);
  std::string line(length(random), ' ');
  for (char& c : line) c = kJunkCharacters[pick(random)];
  return line;
}

std::string FloodText(std::size_t size, std::mt19937& random, bool oneLine) {
  std::string text;
  text.reserve(size);
  while (text.size() < size) {
    text += JunkLine(random);
    if (!oneLine) text += "\r\n";
  }
  // The last line is cut to fit exactly. With a size of 1 the text is a single junk character with
  // no line end.
  text.resize(size);
  // A cut line still ends with a line end, so what follows starts a line.
  if (size >= 2) text.replace(size - 2, 2, "\r\n");
  return text;
}

std::string TelnetGreeting() {
  return std::string("\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03\xFF\xFD\x1F", 12);
}

}  // namespace wallsim
