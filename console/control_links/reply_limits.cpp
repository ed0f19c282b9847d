// The reply time limits from the operator's settings file, for units slower than the
// limits the console comes with: the INI file "MOSAICORE.ini" of the organisation
// "mosaicore" in the user's configuration folder (README, "Settings"), keys
// links/reply_timeout_s and links/long_reply_timeout_s in whole seconds. A limit can
// only be raised, up to ten minutes; anything else leaves it as it is.
#include <QSettings>

#include <algorithm>

#include "window/Form1.h"

namespace {

constexpr int kMaxLimitSeconds = 600;

// The limit under `key` in ms: the whole number of seconds given, kept between
// `shipped_ms` and kMaxLimitSeconds; `shipped_ms` when the key is absent or holds
// something else.
int limit_ms(const QSettings& settings, const char* key, int shipped_ms) {
  bool whole_number = false;
  const int seconds = settings.value(QLatin1String(key)).toString().trimmed().toInt(&whole_number);
  if (!whole_number) return shipped_ms;
  return std::clamp(seconds, shipped_ms / 1000, kMaxLimitSeconds) * 1000;
}

}  // namespace

void Form1::read_reply_limits() {
  const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mosaicore"),
                           QStringLiteral("MOSAICORE"));
  reply_timeout_ms = limit_ms(settings, "links/reply_timeout_s", reply_timeout_ms);
  // A long wait is never shorter than an ordinary one.
  long_reply_timeout_ms = std::max(
      limit_ms(settings, "links/long_reply_timeout_s", long_reply_timeout_ms), reply_timeout_ms);
}
