#pragma once
#include <QStringList>

namespace cli {

// send UNIT TEXT [--quiet-ms MS] [--timeout S] [--json]: one raw command line, and what
// comes back until the unit is quiet.
int run_send(const QStringList& arguments);

}  // namespace cli
