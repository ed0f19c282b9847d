// libFuzzer target for the reader of a stream client's frame headers, which reads bytes
// from anyone who has opened a stream. The sanitizers catch bad reads; the checks below
// catch a reader whose answer depends on how the bytes were cut: the first byte picks
// the size of the pieces the rest is fed in, and the answer must be that of one piece.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/api/http/ClientFrames.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = std::size_t(data[0] % 16) + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  server::ClientFrames whole;
  require(whole.take(bytes) == !whole.unmasked());
  // A masked header takes six bytes at least.
  require(whole.headers() <= bytes.size() / 6);

  server::ClientFrames pieces;
  for (std::size_t at = 0; at < bytes.size(); at += piece) pieces.take(bytes.substr(at, piece));
  require(pieces.unmasked() == whole.unmasked() && pieces.headers() == whole.headers());
  return 0;
}
