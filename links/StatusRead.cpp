/*
 * Sends each status query and waits for its keyword reply before the next goes out, decoding each
 * reply's values onto the end of the caller's vector.
 */
#include "links/StatusRead.h"

#include "links/UnitSession.h"

namespace links {

Task<bool> read_status(UnitSession& session, std::vector<settings::Value>& values) {
  std::vector<const settings::StatusRead*> reads;
  for (const settings::StatusRead& read : settings::status_reads()) reads.push_back(&read);
  const bool read = co_await read_values(session, std::move(reads), values);
  co_return read;
}

Task<bool> read_values(UnitSession& session, std::vector<const settings::StatusRead*> reads,
                       std::vector<settings::Value>& values) {
  for (const settings::StatusRead* read : reads) {
    if (!session.send(read->query)) co_return false;
    // Uses the session's own time-out for every reply, not a per-command limit.
    const auto line = co_await session.await_reply(*read->reply);
    // A missing reply stops the loop; values decoded from earlier replies stay in `values`.
    if (!line) co_return false;
    for (settings::Value& value : settings::decode_reply(*read, *line))
      values.push_back(std::move(value));
  }
  co_return true;
}

}  // namespace links
