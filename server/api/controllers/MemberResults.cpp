/*
 * keep_sent stores what sent_values finds in each unit's result and then notifies once for all
 * units it stored; answer_member_results answers with every result, then calls keep_sent and
 * records one event per result as a batch.
 */
#include "server/api/controllers/MemberResults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "server/api/Log.h"
#include "server/api/documents/Json.h"
#include "server/fleet/SentValues.h"

namespace server {

void keep_sent(Services& services, const std::vector<WriteResult>& results) {
  QStringList noted;
  for (const WriteResult& result : results) {
    const SentValues sent = sent_values(result, services.now());
    // A result with none of those values sent is skipped: it is neither stored nor noted.
    if (!sent.any()) continue;
    const Result<void> kept = services.store.mark_sent(result.mac, sent.preset, sent.wall_size);
    // A failed store write is logged and leaves that unit out of the notice, while the other units
    // carry on.
    if (!kept) {
      qCWarning(api_log).noquote()
          << "what was sent to" << result.mac << "could not be stored:" << kept.error().message;
      continue;
    }
    noted << result.mac;
  }
  if (!noted.isEmpty()) services.units_noted(noted);
}

void answer_member_results(Services& services, const Call& call, const QString& what,
                           const std::vector<WriteResult>& results) {
  QJsonArray list;
  // One failed member makes the whole answer 502: three results with one failure give 502 and
  // three events, one of them "<what>: failed: <error>".
  bool all_ok = true;
  std::vector<NewEvent> events;
  for (const WriteResult& result : results) {
    list.append(result_json(result));
    all_ok = all_ok && result.ok;
    events.push_back({EventKind::Write, result.mac,
                      QStringLiteral("%1: %2").arg(
                          what, result.ok ? QStringLiteral("ok") : "failed: " + result.error),
                      call.token});
  }
  // Answered first, the store's transaction after: the client waits for no disk write, and
  // a request it sends next is read only after both are stored.
  call.reply->json(all_ok ? 200 : 502, QJsonObject{{"results", list}});
  keep_sent(services, results);
  services.record_batch(events);
}

}  // namespace server
