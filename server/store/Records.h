#pragma once
// The service's stored records, shared by the store, the fleet and the API: plain values
// that carry no behaviour, so that each passes them on without knowing the others.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace server {
struct StoredUnit { QString mac; QString address; };                 // mac "02:00:00:00:00:01", upper case
struct WallMember { QString mac; std::optional<int> row, column; };
struct Wall { QString name; std::vector<WallMember> members; };
struct TokenInfo { QString name; bool read_only = false; QDateTime created; };
struct Event { qint64 id = 0; QDateTime time; QString kind; QString mac; QString text; QString token; };
//  kind: "link", "address", "write", "discovery", "access", "alert"; mac/token empty when none
struct AlertSettings { QStringList urls; int offline_delay_s = 60; };  // no URL: no alert
}
