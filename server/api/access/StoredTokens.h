#pragma once
// Whether the token that admitted a session or a stream is stored still: one removed, or
// removed and made again under its name, is gone. `mosaicore-server token remove` writes
// the store from another process, so only a look-up tells; each name is looked up once
// for as long as this object lives (one sweep over every session or stream). A look-up the
// store fails tells nothing: the token counts as stored until a later sweep.
#include <QString>
#include <map>
#include <optional>

#include "server/store/StoreAccess.h"

namespace server {

class StoredTokens {
 public:
  explicit StoredTokens(const StoreAccess& store) : store_(store) {}
  bool removed(const TokenInfo& token);

 private:
  const StoreAccess& store_;
  std::map<QString, std::optional<TokenInfo>> stored_;
};

}  // namespace server
