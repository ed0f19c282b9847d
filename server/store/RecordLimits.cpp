#include "server/store/RecordLimits.h"

#include <QChar>
#include <QList>
#include <QStringView>
#include <QUrl>
#include <array>

namespace server {

bool is_printable_name(const QString& text, int max_chars) {
  if (text.isEmpty() || !text.isValidUtf16()) return false;
  const QList<uint> code_points = text.toUcs4();
  if (code_points.size() > max_chars) return false;
  for (uint c : code_points) {
    if (!QChar::isPrint(char32_t(c))) return false;
  }
  return true;
}

std::optional<QString> normal_mac(const QString& text) {
  constexpr int kMacChars = 17;  // six hex pairs and five colons
  if (text.size() != kMacChars) return std::nullopt;
  const QString upper = text.toUpper();
  for (int i = 0; i < kMacChars; ++i) {
    const QChar c = upper[i];
    const bool ok = i % 3 == 2 ? c == u':' : (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
    if (!ok) return std::nullopt;
  }
  return upper;
}

QString clipped(const QString& text, int max_chars) {
  if (text.size() <= max_chars) return text;
  qsizetype end = max_chars;
  if (text[end - 1].isHighSurrogate()) --end;
  return text.first(end);
}

bool is_event_kind(const QString& kind) {
  static constexpr std::array<QStringView, 7> kKinds = {
      u"link", u"address", u"write", u"discovery", u"access", u"alert", u"schedule"};
  for (QStringView known : kKinds) {
    if (kind == known) return true;
  }
  return false;
}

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
  return QUrl(url).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery |
                                   QUrl::RemoveFragment);
}

}  // namespace server
