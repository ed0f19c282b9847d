/*
 * Serves the web panel's files from the :/panel resource folder to anyone without a token, and
 * keeps these routes out of the API document. serve opens a file only if its name is listed in
 * that folder and its extension has a known type, then adds the page's security headers to every
 * file it serves.
 */
#include "server/api/controllers/PanelController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace server {

namespace {

constexpr char kFolder[] = ":/panel";

// The type of each kind of file the panel may have; a file of another kind is not served.
QByteArray type_of(const QString& name) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {"html", "text/html; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"webmanifest", "application/manifest+json"}};
  // The suffix is compared lower-cased, so "APP.JS" gets the JavaScript type; a name with no
  // suffix gets an empty type and is refused.
  const QString suffix = QFileInfo(name).suffix().toLower();
  for (const auto& [extension, type] : kTypes)
    if (suffix == QLatin1String(extension)) return type;
  return {};
}

const std::pair<const char*, const char*> kPageHeaders[] = {
    {"Content-Security-Policy",
     "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
     "connect-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'"},
    {"X-Frame-Options", "DENY"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "same-origin"},  // the page's own requests carry a Referer
    {"Cache-Control", "no-cache"}};

}  // namespace

void PanelController::add_routes(Router& router) {
  router.add({.method = "GET",
              .pattern = "/",
              .open = true,
              .summary = "The web panel",
              .statuses = {200},
              .handler = [](const Call& call) { return serve(QStringLiteral("index.html"), call); },
              .documented = false});
  router.add({.method = "GET",
              .pattern = "/panel/{file}",
              .open = true,
              .summary = "A file of the web panel",
              .statuses = {200, 404},
              .handler = [](const Call& call) { return serve(call.captures.value(0), call); },
              .documented = false});
}

Result<void> PanelController::serve(const QString& name, const Call& call) {
  // Only a name the folder lists is opened, so that no path reaches outside it.
  static const QStringList kNames = QDir(QString::fromLatin1(kFolder)).entryList(QDir::Files);
  const QByteArray type = type_of(name);
  QFile file(QString::fromLatin1(kFolder) + '/' + name);
  // The name must match a listed file exactly, case included; any failed check gives the same
  // NotFound error, with the echoed name cut to 80 characters.
  if (!kNames.contains(name) || type.isEmpty() || !file.open(QIODevice::ReadOnly))
    return Error{Error::Kind::NotFound, QStringLiteral("no panel file \"%1\"").arg(name.left(80))};
  // Every served file gets the same headers, not only the HTML pages.
  for (const auto& [header, value] : kPageHeaders) call.reply->set_header(header, value);
  call.reply->text(200, file.readAll(), type);
  return {};
}

}  // namespace server
