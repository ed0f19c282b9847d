#pragma once
// What every write to units ends with: the preset and wall size each unit was sent kept
// as its "last_sent", and, for a wall's members, the answer with every member's result
// (200 when every member succeeded, else 502), each result an event with the token. The
// wall's settings, restore and a scene's recall answer alike.
#include <QString>
#include <vector>

#include "server/api/Services.h"
#include "server/api/http/Call.h"

namespace server {

// Keeps what the results say was sent of the values no read gives back, at the service's
// time; a unit the store does not keep keeps nothing.
void keep_sent(Services& services, const std::vector<WriteResult>& results);

// 200 or 502 with every member's result, each an event "<what>: ok" or "...: failed: why".
void answer_member_results(Services& services, const Call& call, const QString& what,
                           const std::vector<WriteResult>& results);

}  // namespace server
