/*
 * Drives a mosaicore-server child process for the benchmark. The constructor gets a bearer token
 * from the server's token command on the data folder. start launches the service on that folder
 * and logs its output to a file. start_to_online times from launch until the live stream shows
 * every unit online with a power value. The destructor terminates the process and kills it if it
 * has not finished after ten seconds.
 */
#include "Service.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>
#include <stdexcept>

#include "BenchCommon.h"

namespace bench {

Service::Service() {
  QProcess add;
  add.start(QStringLiteral(SERVER_EXE), {"token", "add", "bench", "--data", data()});
  add.waitForFinished();
  // The token is the last non-empty output line that has no space in it.
  for (const QByteArray& line : add.readAllStandardOutput().split('\n'))
    if (!line.trimmed().isEmpty() && !line.contains(' '))
      token_ = QString::fromLatin1(line.trimmed());
  if (token_.isEmpty()) throw std::runtime_error("token add gave no token");
}

Service::~Service() {
  process_.terminate();
  if (!process_.waitForFinished(10000)) process_.kill();
  process_.waitForFinished();
}

void Service::start() {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setStandardOutputFile(folder_.filePath(QStringLiteral("service.log")));
  process_.start(QStringLiteral(SERVER_EXE), {"--data", data()});
  if (!process_.waitForStarted()) throw std::runtime_error("mosaicore-server did not start");
}

std::string Service::log_tail() const {
  QFile log(folder_.filePath(QStringLiteral("service.log")));
  if (!log.open(QIODevice::ReadOnly)) return {};
  constexpr qint64 kTailBytes = 2000;
  log.seek(std::max<qint64>(0, log.size() - kTailBytes));
  return log.readAll().toStdString();
}

double Service::start_to_online(int units, int limit_s) {
  QSet<QString> ready;
  // A unit counts as ready only while it is online with power among its values; a later message
  // without these removes it, so ready always holds the current count.
  auto take = [&](const QJsonObject& unit) {
    const QString mac = unit.value("mac").toString();
    if (unit.value("online").toBool() && unit.value("values").toObject().contains("power"))
      ready.insert(mac);
    else
      ready.remove(mac);
  };
  QWebSocket stream;
  QObject::connect(&stream, &QWebSocket::textMessageReceived, [&](const QString& text) {
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    // A snapshot lists every unit, while a "unit" message updates just one.
    if (message.value("type") == "snapshot")
      for (const QJsonValue& unit : message.value("units").toArray()) take(unit.toObject());
    else if (message.value("type") == "unit")
      take(message.value("unit").toObject());
  });
  const QUrl url(QStringLiteral("ws://127.0.0.1:%1/api/v1/stream?token=%2").arg(kPort).arg(token_));
  // Timing starts before the process is launched, so the figure includes process start.
  const double t0 = now_seconds();
  start();
  // The stream opens once the service listens; until then each try is refused at once.
  QObject::connect(&stream, &QWebSocket::disconnected, [&] {
    // Each refusal schedules another open 5 ms later, until the time limit has passed.
    if (now_seconds() - t0 < limit_s) QTimer::singleShot(5, [&] { stream.open(url); });
  });
  stream.open(url);
  while (ready.size() < units) {
    if (now_seconds() - t0 > limit_s) return -1;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const double ms = (now_seconds() - t0) * 1000;
  // The disconnect handler is removed first so that closing the stream does not schedule another
  // open.
  QObject::disconnect(&stream, &QWebSocket::disconnected, nullptr, nullptr);
  stream.close();
  return ms;
}

}  // namespace bench
