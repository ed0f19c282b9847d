#pragma once
// `token add NAME [--read-only]`, `token list` and `token remove NAME` on the store's
// tokens. A new token is printed once, alone on its line, so that a script can take it;
// only its hash is kept.
#include "server/app/CommandLine.h"
#include "server/store/TokenStore.h"

class QTextStream;

namespace server {

// The exit code: 0 done, 1 refused (a name taken or unknown, or the store failed).
int run_token_command(TokenStore& store, const TokenCommand& command, QTextStream& out,
                      QTextStream& err);

}  // namespace server
