#include "server/api/access/StoredTokens.h"

namespace server {

bool StoredTokens::removed(const TokenInfo& token) {
  auto it = stored_.find(token.name);
  if (it == stored_.end()) it = stored_.emplace(token.name, store_.token_named(token.name)).first;
  return !it->second || it->second->created != token.created;
}

}  // namespace server
