#include "server/app/Logging.h"

#include <QLoggingCategory>
#include <QtGlobal>

namespace server {

std::optional<LogLevel> log_level_named(const QString& name) {
  if (name == QLatin1String("error")) return LogLevel::Error;
  if (name == QLatin1String("warning")) return LogLevel::Warning;
  if (name == QLatin1String("info")) return LogLevel::Info;
  if (name == QLatin1String("debug")) return LogLevel::Debug;
  return std::nullopt;
}

QString logging_rules(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return QStringLiteral("*.debug=false\n*.info=false\n*.warning=false");
    case LogLevel::Warning:
      return QStringLiteral("*.debug=false\n*.info=false");
    case LogLevel::Info:
      return QStringLiteral("*.debug=false");
    case LogLevel::Debug:
      return QStringLiteral("mosaicore.*.debug=true");
  }
  return {};
}

void start_logging(LogLevel level) {
  // Standard error even where Qt would write to the journal or syslog itself: the
  // service manager takes standard error, and a test reads it.
  qputenv("QT_FORCE_STDERR_LOGGING", "1");
  qSetMessagePattern(QStringLiteral(
      "%{if-critical}error%{endif}%{if-warning}warning%{endif}%{if-info}info%{endif}"
      "%{if-debug}debug%{endif}%{if-fatal}fatal%{endif}: %{if-category}%{category}: %{endif}"
      "%{message}"));
  QLoggingCategory::setFilterRules(logging_rules(level));
}

}  // namespace server
