/*
 * Checks what the store will accept and bounds the text it keeps or shows: names and URLs, clipped
 * event fields, the alerts' setting and a webhook URL with its secret-carrying parts removed.
 */
#include "server/store/RecordLimits.h"

#include <QChar>
#include <QList>
#include <QUrl>

namespace server {

// Counts code points, not UTF-16 units, so an emoji counts as one character; text with a lone
// surrogate is refused.
bool is_printable_name(const QString& text, int max_chars) {
  if (text.isEmpty() || !text.isValidUtf16()) return false;
  const QList<uint> code_points = text.toUcs4();
  if (code_points.size() > max_chars) return false;
  for (uint c : code_points) {
    if (!QChar::isPrint(char32_t(c))) return false;
  }
  return true;
}

QString clipped(const QString& text, int max_chars) {
  if (text.size() <= max_chars) return text;
  qsizetype end = max_chars;
  // With a limit of 3, "ab😀" (four units) would end on a high surrogate, so the cut moves back to
  // "ab".
  if (text[end - 1].isHighSurrogate()) --end;
  return text.first(end);
}

// The first check that fails decides the message. Because a line break is not printable, no URL
// can hold the newline that the store uses to separate URLs.
QString alert_settings_error(const AlertSettings& settings) {
  if (settings.urls.size() > kMaxAlertUrls)
    return QStringLiteral("at most %1 alert URLs").arg(kMaxAlertUrls);
  for (const QString& url : settings.urls)
    if (!is_printable_name(url, kMaxAlertUrlChars))
      return QStringLiteral("an alert URL is 1 to %1 printable characters").arg(kMaxAlertUrlChars);
  if (settings.offline_delay_s < 0 || settings.offline_delay_s > kMaxOfflineDelay)
    return QStringLiteral("the offline delay is 0 to %1 seconds").arg(kMaxOfflineDelay);
  return {};
}

QString webhook_shown(const QString& url) {
  return QUrl(url).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

}  // namespace server
