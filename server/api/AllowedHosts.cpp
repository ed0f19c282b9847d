/*
 * Decides whether a request's Host and Origin headers name this server, and whether a request came
 * from its own pages. The constructor lower-cases the listen address and every server name into
 * one list. host_allowed and origin_allowed compare against that list. from_own_pages compares
 * against the request's own Host instead.
 */
#include "server/api/AllowedHosts.h"

#include <QUrl>

namespace server {

namespace {

// The name of a Host header without its port and brackets, lower case.
QString name_of(const QByteArray& host) {
  QString text = QString::fromLatin1(host).trimmed().toLower();
  // A bracketed IPv6 host keeps only what is inside the brackets: "[::1]:8420" gives "::1".
  if (text.startsWith('[')) return text.mid(1, text.indexOf(']') - 1);
  // Exactly one colon means host:port, so "example.org:8420" gives "example.org". A bare IPv6
  // address has several colons and is kept whole.
  if (text.count(':') == 1) text.truncate(text.indexOf(':'));
  // The trailing dot of a fully qualified name is dropped, so "example.org." matches
  // "example.org".
  if (text.endsWith('.')) text.chop(1);
  return text;
}

}  // namespace

AllowedHosts::AllowedHosts(const QString& listen_address, const QStringList& server_names) {
  names_ << listen_address.toLower();
  for (const QString& name : server_names) names_ << name.toLower();
}

bool AllowedHosts::host_allowed(const QByteArray& host_header) const {
  const QString name = name_of(host_header);
  return !name.isEmpty() && names_.contains(name);
}

bool AllowedHosts::origin_allowed(const QByteArray& origin_header) const {
  // A request without an Origin header, such as one from a non-browser client, passes.
  if (origin_header.isEmpty()) return true;
  const QUrl origin(QString::fromLatin1(origin_header));
  return origin.isValid() && names_.contains(origin.host().toLower());
}

bool AllowedHosts::from_own_pages(const QByteArray& host_header, const QByteArray& origin_header,
                                  const QByteArray& referer_header) {
  const QByteArray host = host_header.trimmed().toLower();
  if (host.isEmpty()) return false;
  const QByteArray origin = origin_header.trimmed().toLower();
  const QByteArray referer = referer_header.trimmed().toLower();
  for (const char* scheme : {"http://", "https://"}) {
    const QByteArray own = scheme + host;
    if (!origin.isEmpty() ? origin == own : referer.startsWith(own + '/')) return true;
  }
  return false;
}

}  // namespace server
