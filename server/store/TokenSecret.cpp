/*
 * Makes API tokens from eight 32-bit words of the system random generator, hashes a token with
 * SHA-256 into hex, and compares two hashes by OR-ing together the XOR of every byte pair.
 */
#include "server/store/TokenSecret.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <array>

namespace server {

QString new_token() {
  std::array<quint32, 8> words;  // 32 bytes
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
  return QString::fromLatin1(
      bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray token_hash(QByteArrayView token) {
  return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

bool same_hash(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;  // every stored hash has the same length
  unsigned char difference = 0;
  // Every byte pair is visited even after a difference is found, and any differing pair leaves a
  // nonzero bit in difference.
  for (qsizetype i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
  return difference == 0;
}

}  // namespace server
