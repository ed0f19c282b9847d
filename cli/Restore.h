#pragma once
#include <QStringList>

namespace cli {

// restore UNIT [-i FILE] [--network] [--dry-run] [--timeout S] [--json]: brings the unit
// to a backup document's values, reads it back and lists what still differs.
int run_restore(const QStringList& arguments);

}  // namespace cli
