#pragma once
// mosaicore-server as a user runs it: its token subcommands, the service started on a
// data folder that outlives it (so a restart finds what the last run stored), and HTTP
// and WebSocket clients of its API. Every wait is bounded by a hang guard.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The default listening address of the service.
inline const QString kServerAddress = QStringLiteral("127.0.0.1:8420");

struct HttpReply {
  int status = 0;  // 0: no answer
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case

  QJsonDocument json() const { return QJsonDocument::fromJson(body); }
  QJsonObject object() const { return json().object(); }
  QJsonArray array() const { return json().array(); }
  QByteArray header(const QByteArray& name) const;
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// One request to the service at kServerAddress; `token` empty: no Authorization header.
HttpReply http(const QByteArray& method, const QString& path, const QString& token,
               const QByteArray& body = {}, const Headers& headers = {});

// A JSON body of one object.
QByteArray json_body(const QJsonObject& object);

// What a run of the program printed and how it ended.
struct ProgramResult {
  int code = -1;
  QByteArray out;
  QByteArray err;
};

class ServerRun {
 public:
  ServerRun();
  ~ServerRun();
  ServerRun(const ServerRun&) = delete;
  ServerRun& operator=(const ServerRun&) = delete;

  const QString& data_folder() const { return data_; }

  // `mosaicore-server ARGS --data <folder>` run to its end.
  ProgramResult run(QStringList arguments) const;
  // A new token named `name`, as `token add` printed it; empty when it failed.
  QString add_token(const QString& name, bool read_only = false) const;

  // Starts the service on the data folder with `arguments` and waits for its health
  // check; false when it did not answer within the guard.
  bool start(const QStringList& arguments = {});
  // Ends it as the service manager would (SIGTERM), or with SIGKILL.
  void stop();
  void kill();
  // Sends SIGTERM and returns at once, so that the test goes on while the service stops.
  void request_stop();
  // Its exit code once it has ended on its own; -1 while it runs, or when it crashed.
  int exit_code() const;
  bool running() const { return process_ && process_->state() != QProcess::NotRunning; }
  qint64 pid() const { return process_ ? process_->processId() : 0; }
  QByteArray error_output() const;

 private:
  QTemporaryDir dir_;
  QString data_;
  std::unique_ptr<QProcess> process_;
};

// Lets events run until done() holds, re-checking it every 50 ms; false at the guard.
bool eventually(const std::function<bool()>& done, int guard_ms = 20000);

// The unit with that MAC in a list of units, or an empty object.
QJsonObject unit_in(const QJsonArray& units, const QString& mac);
