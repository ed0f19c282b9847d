#pragma once
#include <QStringList>

namespace cli {

// discover [--seconds S] [--json]: every unit that answers the discovery query, once.
int run_discover(const QStringList& arguments);

}  // namespace cli
