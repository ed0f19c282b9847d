#pragma once
// The store's tokens as `mosaicore-server token ...` needs them: an interface, so that the
// subcommands are tested without a database. Store implements it.
#include <QString>
#include <vector>

#include "server/store/Records.h"
#include "server/store/Result.h"

namespace server {

class TokenStore {
 public:
  virtual ~TokenStore() = default;
  // The new token, shown once: only its hash is kept. Conflict when the name is taken.
  virtual Result<QString> add_token(const QString& name, bool read_only) = 0;
  virtual Result<void> remove_token(const QString& name) = 0;  // NotFound when none
  virtual Result<std::vector<TokenInfo>> tokens() const = 0;   // sorted by name
};

}  // namespace server
