#pragma once
// What mosaicore-server logs and how: the --log-level names, the filter rules of each
// level over the server's categories (mosaicore.api, .fleet, .store, .alert, .schedules),
// and one line per message on standard error, "LEVEL: CATEGORY: MESSAGE", without time or
// colour, so that the journal takes it as it is under systemd and adds its own time.
#include <QString>
#include <optional>

namespace server {

enum class LogLevel { Error, Warning, Info, Debug };

// "error", "warning", "info" or "debug"; nothing for any other name.
std::optional<LogLevel> log_level_named(const QString& name);
// The rules that let through `level` and the levels above it (Qt's own debug stays off).
QString logging_rules(LogLevel level);
// Applies the level and the line's form to every message from now on.
void start_logging(LogLevel level);

}  // namespace server
