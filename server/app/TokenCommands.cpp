/*
 * Carries out one token subcommand on the TokenStore, prints its result and returns the exit code.
 */
#include "server/app/TokenCommands.h"

#include <QTextStream>
#include <algorithm>

#include "protocol/settings/Escape.h"

namespace server {

namespace {

// A name as the terminal may show it: control characters escaped.
QString shown(const QString& text) {
  // Names and store errors pass through settings::escaped before printing, so control characters
  // in them reach the terminal escaped.
  return QString::fromStdString(settings::escaped(text.toStdString()));
}

}  // namespace

int run_token_command(TokenStore& store, const TokenCommand& command, QTextStream& out,
                      QTextStream& err) {
  switch (command.action) {
    case TokenCommand::Action::Add: {
      QString error;
      const std::optional<QString> token = store.add_token(command.name, command.read_only, error);
      if (!token) {
        err << "mosaicore-server: no token added: " << shown(error) << Qt::endl;
        return 1;
      }
      // Only the token goes to standard output, and the notice goes to standard error, so a script
      // capturing the output gets the token alone.
      out << *token << Qt::endl;
      err << "Token \"" << shown(command.name) << "\" added"
          << (command.read_only ? " (read-only)" : "") << "; it is shown only this once."
          << Qt::endl;
      return 0;
    }
    case TokenCommand::Action::Remove: {
      QString error;
      if (!store.remove_token(command.name, error)) {
        err << "mosaicore-server: " << shown(error) << Qt::endl;
        return 1;
      }
      out << "Token \"" << shown(command.name) << "\" removed." << Qt::endl;
      return 0;
    }
    case TokenCommand::Action::List: {
      const std::vector<TokenInfo> tokens = store.tokens();
      // The name column is as wide as the longest shown name, at least the 4 of "NAME", plus 2:
      // names "ci" and "dashboard" give width 9, and the access column starts at 11.
      qsizetype width = 4;
      for (const TokenInfo& token : tokens) width = std::max(width, shown(token.name).size());
      out << QStringLiteral("NAME").leftJustified(width + 2) << "ACCESS      CREATED" << Qt::endl;
      for (const TokenInfo& token : tokens)
        out << shown(token.name).leftJustified(width + 2)
            << (token.read_only ? "read-only   " : "read-write  ")
            << token.created.toUTC().toString(Qt::ISODate) << Qt::endl;
      return 0;
    }
  }
  // Reached only for an Action value outside the enum's three.
  return 1;
}

}  // namespace server
