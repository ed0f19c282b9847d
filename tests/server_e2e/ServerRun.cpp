/*
 * Runs mosaicore-server as a child process on a data folder inside a temporary directory, so stop
 * and start keep its state and the token subcommands share it. Each HTTP request and each
 * eventually wait spins a local event loop, so replies and child-process signals are handled while
 * a test waits.
 */
#include "ServerRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// Bounds one HTTP request and one subcommand run.
constexpr int kRequestGuardMs = 30000;

// The program under test: the build's, or another build of it named in SERVER_E2E_EXE
// (the package check runs these tests on the server unpacked from the .deb).
QString server_exe() { return qEnvironmentVariable("SERVER_E2E_EXE", QStringLiteral(SERVER_EXE)); }

QNetworkAccessManager& network() {
  static QNetworkAccessManager manager;
  return manager;
}

}  // namespace

// Stored names are lower case, so the name asked for is lowered before comparing; the first match
// wins, and an absent header gives an empty array.
QByteArray HttpReply::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key == name.toLower()) return value;
  return {};
}

HttpReply http(const QByteArray& method, const QString& path, const QString& token,
               const QByteArray& body, const Headers& headers) {
  QNetworkRequest request(QUrl(QStringLiteral("http://%1%2").arg(kServerAddress, path)));
  // Redirects come back as they are, so a test sees the 3xx status itself.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  // No cookie is kept or sent but those a test gives.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
  // Set after Authorization, so a test's own Authorization header replaces the bearer one.
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  QNetworkReply* reply = network().sendCustomRequest(request, method, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kRequestGuardMs, &loop, &QEventLoop::quit);
  // Entered only while the reply is pending; the loop ends on finished or at the guard, after
  // which the request is aborted and the status stays 0.
  if (!reply->isFinished()) loop.exec();
  HttpReply result;
  if (reply->isFinished()) {
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    for (const auto& [name, value] : reply->rawHeaderPairs())
      result.headers.append({name.toLower(), value});
  } else {
    reply->abort();
  }
  reply->deleteLater();
  return result;
}

QByteArray json_body(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// dir_ is declared before data_, so the temporary folder exists by the time its path is taken.
ServerRun::ServerRun() : data_(dir_.filePath(QStringLiteral("data"))) {}

// Ends the service before the temporary folder it writes to is removed.
ServerRun::~ServerRun() { stop(); }

ProgramResult ServerRun::run(QStringList arguments) const {
  arguments << QStringLiteral("--data") << data_;
  QProcess process;
  process.start(server_exe(), arguments);
  ProgramResult result;
  if (!process.waitForFinished(kRequestGuardMs)) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  // A crash gives -1, as does a run cut at the guard.
  result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

QString ServerRun::add_token(const QString& name, bool read_only) const {
  QStringList arguments{QStringLiteral("token"), QStringLiteral("add"), name};
  if (read_only) arguments << QStringLiteral("--read-only");
  const ProgramResult result = run(arguments);
  if (result.code != 0) return {};
  // The token is the one line of its output without a blank.
  for (const QByteArray& line : result.out.split('\n')) {
    const QByteArray text = line.trimmed();
    if (!text.isEmpty() && !text.contains(' ')) return QString::fromLatin1(text);
  }
  return {};
}

bool ServerRun::start(const QStringList& arguments) {
  stop();
  process_ = std::make_unique<QProcess>();
  // The units' full reads a day apart unless a test asks for them: a read in the middle
  // of a test would add to what the units received.
  QStringList all = QStringList{QStringLiteral("--data"), data_};
  // Placed before the test's arguments, and only when the test gave no interval of its own.
  if (!arguments.contains(QStringLiteral("--refresh-interval")))
    all << QStringLiteral("--refresh-interval") << QStringLiteral("86400");
  process_->start(server_exe(), all + arguments);
  if (!process_->waitForStarted()) return false;
  // Polls /healthz until it answers 200 or the process has gone; the final running() turns a
  // process that exited into false.
  return eventually([this] {
           return !running() || http("GET", QStringLiteral("/healthz"), {}).status == 200;
         }) &&
         running();
}

void ServerRun::stop() {
  if (!running()) return;
  process_->terminate();
  // SIGTERM first; after 10 s without an exit it falls back to SIGKILL.
  if (!process_->waitForFinished(10000)) kill();
}

void ServerRun::request_stop() {
  if (running()) process_->terminate();
}

int ServerRun::exit_code() const {
  if (!process_ || running() || process_->exitStatus() != QProcess::NormalExit) return -1;
  return process_->exitCode();
}

void ServerRun::kill() {
  if (!running()) return;
  process_->kill();
  process_->waitForFinished(10000);
}

QByteArray ServerRun::error_output() const {
  return process_ ? process_->readAllStandardError() : QByteArray();
}

bool eventually(const std::function<bool()>& done, int guard_ms) {
  // done runs before the guard is checked, so it is tried at least once even with a guard of 0.
  const QDeadlineTimer guard(guard_ms);
  for (;;) {
    if (done()) return true;
    if (guard.hasExpired()) return false;
    // A local loop rather than a sleep, so network replies and process signals are delivered
    // between checks.
    QEventLoop pause;
    QTimer::singleShot(50, &pause, &QEventLoop::quit);
    pause.exec();
  }
}

QJsonObject unit_in(const QJsonArray& units, const QString& mac) {
  // MACs match without regard to case; the first match is returned.
  for (const QJsonValue& unit : units)
    if (unit.toObject().value(QStringLiteral("mac")).toString().compare(mac, Qt::CaseInsensitive) ==
        0)
      return unit.toObject();
  return {};
}
