#include "links/StatusRead.h"

#include "links/UnitSession.h"

namespace links {

Task<bool> read_status(UnitSession& session, std::vector<cli::Value>& values) {
  std::vector<const cli::StatusRead*> reads;
  for (const cli::StatusRead& read : cli::status_reads()) reads.push_back(&read);
  const bool read = co_await read_values(session, std::move(reads), values);
  co_return read;
}

Task<bool> read_values(UnitSession& session, std::vector<const cli::StatusRead*> reads,
                       std::vector<cli::Value>& values) {
  for (const cli::StatusRead* read : reads) {
    if (!session.send(read->query)) co_return false;
    const auto line = co_await session.await_reply(*read->reply);
    if (!line) co_return false;
    for (cli::Value& value : cli::decode_reply(*read, *line)) values.push_back(std::move(value));
  }
  co_return true;
}

}  // namespace links
