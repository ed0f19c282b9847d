/*
 * Splits the padded address at its dots, reads each part as an octet and joins the numbers with
 * dots, or gives back the padded text unchanged.
 */
#include "links/PlainAddress.h"

#include <QStringList>
#include <vector>

#include "protocol/discovery/SplitDotted.h"

namespace links {

QString plain_address(const std::string& padded) {
  const std::vector<std::string> parts = halvex::SplitDotted(padded);
  QStringList plain;
  for (const std::string& part : parts) {
    const auto octet = halvex::ReadOctet(part);
    if (!octet) break;
    plain << QString::number(*octet);
  }
  // Both counts matter: a part that is not an octet stops the loop with fewer than four numbers,
  // and five good parts would fill five.
  if (parts.size() != 4 || plain.size() != 4)
    return QString::fromLatin1(padded.data(), qsizetype(padded.size()));
  return plain.join(QLatin1Char('.'));
}

}  // namespace links
