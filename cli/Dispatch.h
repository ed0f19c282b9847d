#pragma once
#include <QStringList>

namespace cli {

// Runs the command line (without the program's name): a subcommand, --help or
// --version. Returns the exit code.
int run(const QStringList& arguments);

}  // namespace cli
