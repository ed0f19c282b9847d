#pragma once
// The logging category mosaicore.api, the HTTP and WebSocket API's: requests refused or failed
// (status, method, path without its query, peer), never a body, a token, a session or a password.
// mosaicore-server's --log-level sets which of its levels are written.
#include <QLoggingCategory>

namespace server {

Q_DECLARE_LOGGING_CATEGORY(api_log)

}  // namespace server
