#pragma once
// API tokens: made from the system's random source, kept only as their SHA-256, and
// compared without an early exit so that the time a check takes says nothing about how
// much of a presented token was right.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace server {

// 32 random bytes, base64url without padding (43 characters).
QString new_token();

// The SHA-256 of the token's bytes in lower-case hex: the only form the store keeps.
QByteArray token_hash(QByteArrayView token);

// Equal contents; every byte is compared whatever the earlier ones were.
bool same_hash(QByteArrayView a, QByteArrayView b);

}  // namespace server
