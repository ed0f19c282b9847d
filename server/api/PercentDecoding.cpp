#include "server/api/PercentDecoding.h"

#include <QByteArray>
#include <QStringDecoder>

namespace server {

// Decodes the percent-encoding, then runs a stateless UTF-8 decoder over the bytes; any invalid
// sequence sets its error flag.
bool utf8_once_decoded(QByteArrayView encoded) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  utf8.decode(QByteArray::fromPercentEncoding(encoded.toByteArray()));
  return !utf8.hasError();
}

}  // namespace server
