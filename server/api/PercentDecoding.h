#pragma once
// The check of what a request's URL carries (its path, its query) once percent-decoded:
// bytes that are not UTF-8 are refused, so that a name is never stored with replacement
// characters in their place (which Qt's decoding would put there). Qt Core only; driven
// by a libFuzzer target.
#include <QByteArrayView>

namespace server {

// Whether the bytes of a percent-encoded text are UTF-8 once decoded. The separators of a
// path or a query ('/', '&', '=') are ASCII, inside no UTF-8 sequence: the whole is UTF-8
// exactly when each segment, name and value is.
bool utf8_once_decoded(QByteArrayView encoded);

}  // namespace server
