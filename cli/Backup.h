#pragma once
#include <QStringList>

namespace cli {

// backup UNIT [-o FILE] | UNIT... -o FOLDER | --all-found -o FOLDER [--timeout S]
// [--parallel N]: every status value of a unit as one versioned JSON document.
int run_backup(const QStringList& arguments);

}  // namespace cli
