/*
 * Checks each new connection against the per-address limit first, then against the total, and
 * counts refusals by cause; release undoes one admission.
 */
#include "server/api/http/ConnectionLimits.h"

namespace server {

ConnectionLimits::Admission ConnectionLimits::admit(const QString& address) {
  // Indexing inserts a zero count for an unseen address, so a refusal over the total must remove
  // that entry again.
  int& held = by_address_[address];
  if (held >= rules_.per_address) {
    ++refused_over_address_;
    return Admission::OverAddress;
  }
  if (open_ >= rules_.total) {
    if (held == 0) by_address_.remove(address);
    ++refused_over_total_;
    return Admission::OverTotal;
  }
  ++held;
  ++open_;
  return Admission::Admitted;
}

void ConnectionLimits::release(const QString& address) {
  const auto it = by_address_.find(address);
  if (it == by_address_.end()) return;
  if (--*it == 0) by_address_.erase(it);
  --open_;
}

}  // namespace server
