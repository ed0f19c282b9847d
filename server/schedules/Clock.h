#pragma once
// The service's clock, which tests may shift: the schedule runner and the API read the
// time through it, never from the system directly.
#include <QDateTime>
#include <functional>

namespace server {

using Clock = std::function<QDateTime()>;  // now, in UTC

}  // namespace server
