#pragma once
// A full event history for the events rows of the server bench, written before the
// service starts: straight into the service's database file in one transaction, as an
// import would, since storing a hundred thousand events one by one through the service
// would take minutes.
#include <QString>

#include <vector>

namespace bench {

// Writes `count` events to <data>/mosaicore.sqlite, oldest first, one second apart and
// ending now: the units in turn, a round of "write" events (as after a write to every
// unit) and then a round of "link" events, over and over. Throws std::runtime_error when
// the file cannot be written.
void fill_events(const QString& data, int count, const std::vector<QString>& macs);

}  // namespace bench
