#pragma once
// What a write tells of the values that no read of a unit gives back: the preset and the
// wall size ("size=RxC") that went to it, for the units' "last_sent". A setting counts once
// it was written, whatever its answer: what the wall shows is known no better than that.
#include <QDateTime>
#include <optional>

#include "server/fleet/UnitState.h"
#include "server/store/Records.h"

namespace server {

struct SentValues {
  std::optional<SentValue> preset, wall_size;  // none: not among the settings written
  bool any() const { return preset || wall_size; }
};

// The preset by its caption ("4x2", also when it was sent by number) and the wall size
// as "RxC", each with `at`.
SentValues sent_values(const WriteResult& result, const QDateTime& at);

}  // namespace server
