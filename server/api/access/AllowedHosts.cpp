/*
 * Decides which Host and Origin headers the server accepts. read_host parses a Host header
 * strictly into a name and an optional port. host_allowed compares that name to the lowercased
 * listening address and server names, and the port to the one given to set_port. origin_allowed
 * compares only the host of an Origin. from_own_pages is static and compares the Origin, or
 * without one the Referer, to the request's own Host under either scheme.
 */
#include "server/api/access/AllowedHosts.h"

#include <QUrl>
#include <algorithm>
#include <optional>

namespace server {

namespace {

struct HostHeader {
  QString name;  // without brackets, lower case, no final dot
  QString port;  // digits; empty when none
};

// "name", "name:port", "[v6]" or "[v6]:port" and nothing else; none otherwise.
std::optional<HostHeader> read_host(const QByteArray& host) {
  const QString text = QString::fromLatin1(host).trimmed().toLower();
  HostHeader read;
  qsizetype name_end = 0;
  // A bracketed IPv6 name is the text inside the brackets: "[::1]:8420" gives name "::1" and rest
  // ":8420".
  if (text.startsWith('[')) {
    name_end = text.indexOf(']');
    if (name_end < 0) return std::nullopt;
    read.name = text.mid(1, name_end - 1);
    ++name_end;
  } else {
    // Without brackets the first colon ends the name: an unbracketed "::1" gives an empty name and
    // port ":1", which fails the digit test.
    name_end = text.indexOf(':');
    if (name_end < 0) name_end = text.size();
    read.name = text.left(name_end);
    // A final dot is dropped, so "localhost." matches "localhost".
    if (read.name.endsWith('.')) read.name.chop(1);
  }
  const QString rest = text.mid(name_end);
  if (!rest.isEmpty()) {
    read.port = rest.mid(1);
    const bool digits = std::all_of(read.port.begin(), read.port.end(),
                                    [](QChar c) { return c >= '0' && c <= '9'; });
    if (!rest.startsWith(':') || read.port.isEmpty() || read.port.size() > 5 || !digits)
      return std::nullopt;
  }
  return read;
}

}  // namespace

AllowedHosts::AllowedHosts(const QString& listen_address, const QStringList& server_names) {
  names_ << listen_address.toLower();
  for (const QString& name : server_names) names_ << name.toLower();
}

bool AllowedHosts::host_allowed(const QByteArray& host_header) const {
  const std::optional<HostHeader> host = read_host(host_header);
  // A named port must equal port_, and port_ is still 0 before set_port, so any named port is
  // refused until then.
  return host && !host->name.isEmpty() && names_.contains(host->name) &&
         (host->port.isEmpty() || (port_ != 0 && host->port.toUInt() == port_));
}

bool AllowedHosts::origin_allowed(const QByteArray& origin_header) const {
  // A missing Origin passes; the scheme and port of an Origin are not compared.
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
