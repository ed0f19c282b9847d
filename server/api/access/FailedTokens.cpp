/*
 * Keeps failure times per address in a hash. fail prunes stale addresses and aged-out failures,
 * then refuses the address once kLimit failures fall within kWindowMs. refused checks only the
 * refusal deadline.
 */
#include "server/api/access/FailedTokens.h"

namespace server {

bool FailedTokens::refused(const QString& address, qint64 now_ms) const {
  const auto it = records_.find(address);
  return it != records_.end() && now_ms < it->refused_until;
}

bool FailedTokens::fail(const QString& address, qint64 now_ms) {
  // Addresses whose every failure has aged out are forgotten, so that the table stays small.
  for (auto it = records_.begin(); it != records_.end();) {
    const bool stale = now_ms >= it->refused_until &&
                       (it->failures.isEmpty() || now_ms - it->failures.back() >= kWindowMs);
    it = stale && it.key() != address ? records_.erase(it) : std::next(it);
  }
  Record& record = records_[address];
  while (!record.failures.isEmpty() && now_ms - record.failures.front() >= kWindowMs)
    record.failures.removeFirst();
  record.failures.append(now_ms);
  // Failures at minutes 0, 1, 2, 3 and 4 make five, so the address is refused until minute 14; the
  // list is cleared, so counting starts fresh afterwards.
  if (record.failures.size() < kLimit) return false;
  record.failures.clear();
  record.refused_until = now_ms + kWindowMs;
  return true;
}

}  // namespace server
