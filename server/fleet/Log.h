#pragma once
// The logging category mosaicore.fleet, the fleet's: each unit's link up and down, its
// address changes and the units discovery finds, with the unit's MAC and address.
// mosaicore-server's --log-level sets which of its levels are written.
#include <QLoggingCategory>

namespace server {

Q_DECLARE_LOGGING_CATEGORY(fleet_log)

}  // namespace server
