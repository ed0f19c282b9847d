/*
 * Reads a PEM certificate chain and a private key from two files into a QSslConfiguration built on
 * Qt's default one.
 */
#include "server/app/TlsFiles.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace server {

std::optional<QSslConfiguration> tls_configuration(const QString& cert_file,
                                                   const QString& key_file, QString& error) {
  QFile cert(cert_file), key(key_file);
  if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
    // A failed cert open skips the key's open, so the file named is the cert when it is not open,
    // otherwise the key.
    error = QStringLiteral("cannot read %1").arg(cert.isOpen() ? key_file : cert_file);
    return std::nullopt;
  }
  const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&cert, QSsl::Pem);
  const QByteArray pem = key.readAll();
  QSslKey private_key(pem, QSsl::Rsa, QSsl::Pem);
  // The key is tried as RSA, then as EC; when neither works, the key stays null and the result is
  // an error.
  if (private_key.isNull()) private_key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
  if (chain.isEmpty() || private_key.isNull()) {
    error = QStringLiteral("%1 and %2 must hold a PEM certificate and its private key")
                .arg(cert_file, key_file);
    return std::nullopt;
  }
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificateChain(chain);
  tls.setPrivateKey(private_key);
  return tls;
}

}  // namespace server
