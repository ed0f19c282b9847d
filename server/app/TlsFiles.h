#pragma once
// The TLS configuration of --tls-cert and --tls-key: a PEM certificate (chain) and its
// private key, RSA or EC.
#include <QSslConfiguration>
#include <QString>
#include <optional>

namespace server {

// Nothing, with `error`, when a file cannot be read or holds no such PEM text.
std::optional<QSslConfiguration> tls_configuration(const QString& cert_file,
                                                   const QString& key_file, QString& error);

}  // namespace server
