#pragma once
// The logging category mosaicore.store, the store's: every write the database refused, and why.
// mosaicore-server's --log-level sets which of its levels are written.
#include <QLoggingCategory>

namespace server {

Q_DECLARE_LOGGING_CATEGORY(store_log)

}  // namespace server
