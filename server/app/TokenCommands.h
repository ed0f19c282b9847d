#pragma once
// `token add NAME [--read-only]`, `token list` and `token remove NAME` on the store's
// tokens. A new token is printed once, alone on its line, so that a script can take it;
// only its hash is kept.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "server/app/CommandLine.h"
#include "server/store/Records.h"

class QTextStream;

namespace server {

// The store's tokens, as the subcommands need them.
class TokenStore {
 public:
  virtual ~TokenStore() = default;
  // Each write says why it was refused in `error`.
  [[nodiscard]] virtual std::optional<QString> add_token(const QString& name, bool read_only,
                                                         QString& error) = 0;
  [[nodiscard]] virtual bool remove_token(const QString& name, QString& error) = 0;
  virtual std::vector<TokenInfo> tokens() const = 0;
};

// The exit code: 0 done, 1 refused (a name taken or unknown, or the store failed).
int run_token_command(TokenStore& store, const TokenCommand& command, QTextStream& out,
                      QTextStream& err);

}  // namespace server
