#pragma once
#include <QStringList>

namespace cli {

// backup UNIT [-o FILE] [--timeout S]: every status value as one versioned JSON document.
int run_backup(const QStringList& arguments);

}  // namespace cli
