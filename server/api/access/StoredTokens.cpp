/*
 * Tells whether a session's token is gone, caching each name's stored record on the first lookup;
 * a failed store read caches the token itself, so it counts as present.
 */
#include "server/api/access/StoredTokens.h"

namespace server {

bool StoredTokens::removed(const TokenInfo& token) {
  auto it = stored_.find(token.name);
  if (it == stored_.end()) {
    const Result<std::optional<TokenInfo>> stored = store_.token_named(token.name);
    it = stored_.emplace(token.name, stored ? *stored : std::optional(token)).first;
  }
  return !it->second || it->second->created != token.created;
}

}  // namespace server
