#pragma once
// The forms and sizes of what the store keeps, checked before anything is written, so
// that a bad caller can neither store a record the API could not name nor grow the file
// without limit. Qt Core only.
#include <QString>

#include "server/store/Records.h"

namespace server {

inline constexpr int kMaxNameChars = 64;      // token, wall, scene and unit names
inline constexpr int kMaxAddressChars = 255;  // a unit's address: an IPv4 text or a host name
inline constexpr int kMaxWallMembers = 1024;
inline constexpr int kMaxLayoutSide = 15;       // a wall's layout: rows, and columns
inline constexpr int kMaxSceneSettings = 64;    // settings of one member in a scene
inline constexpr int kMaxSettingChars = 64;     // one setting's text ("brightness.a=50")
inline constexpr int kMaxEventText = 8192;      // UTF-16 units of an event's text kept
inline constexpr int kMaxEventFieldChars = 64;  // an event's MAC and token name
inline constexpr int kMaxAlertUrls = 16;
inline constexpr int kMaxAlertUrlChars = 2048;
inline constexpr int kMaxOfflineDelay = 86400;  // seconds

// 1..max_chars characters, every one printable (a space is; a control character is not).
bool is_printable_name(const QString& text, int max_chars);

// At most max_chars UTF-16 units, never splitting a surrogate pair.
QString clipped(const QString& text, int max_chars);

// Why the alerts' setting cannot be stored (too many or too long URLs, one holding a line
// break or a control character, a delay out of 0..kMaxOfflineDelay); empty when it can.
QString alert_settings_error(const AlertSettings& settings);

// An alert URL as events and read-only callers see it: without user, password, query and
// fragment, where a webhook's secret usually rides. "https://hooks.example/room?key=…"
// shows as "https://hooks.example/room".
QString webhook_shown(const QString& url);

}  // namespace server
