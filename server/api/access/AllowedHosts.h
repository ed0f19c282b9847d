#pragma once
// The names a request may give in its Host (and Origin) header: the listening address
// and each --server-name. A page of another site that reaches a loopback service through
// DNS rebinding sends its own name, and is refused. The Host header is read whole: a name,
// then no port or the listening port (none is what a client sends through a proxy or a
// forward on its scheme's own port), and nothing else.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace server {

class AllowedHosts {
 public:
  AllowedHosts(const QString& listen_address, const QStringList& server_names);

  // The port the Host header may name; until it is set, none may be named.
  void set_port(quint16 port) { port_ = port; }
  // "127.0.0.1:8420", "[::1]:8420", "wall.example" (any case); not "127.0.0.1:8420.x".
  bool host_allowed(const QByteArray& host_header) const;
  // No Origin, or one whose host is allowed ("http://127.0.0.1:8420").
  bool origin_allowed(const QByteArray& origin_header) const;
  // Whether a request comes from this server's own pages: its Origin is "http://" or
  // "https://" and its Host header (any case), or without an Origin its Referer is a
  // page of that origin. A request with neither is not.
  static bool from_own_pages(const QByteArray& host_header, const QByteArray& origin_header,
                             const QByteArray& referer_header);

 private:
  QStringList names_;  // lower case
  quint16 port_ = 0;
};

}  // namespace server
