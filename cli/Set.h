#pragma once
#include <QStringList>

namespace cli {

// set UNIT... KEY=VALUE... [--timeout S] [--parallel N] [--json]
int run_set(const QStringList& arguments);

}  // namespace cli
