#pragma once
#include <QStringList>

namespace cli {

// restore UNIT... [-i FILE] [--network] [--dry-run] [--timeout S] [--parallel N] [--json]:
// brings each unit to a backup document's values, reads it back and lists what still
// differs; several units at once.
int run_restore(const QStringList& arguments);

}  // namespace cli
