#pragma once
// mosaicore-server as the bench runs it: its own data folder with one API token, started
// as a process of its own on the default address (127.0.0.1:8420) with its log in a file
// beside the data folder, and the time from its start to every unit online with its
// values as its live stream tells them.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <string>

namespace bench {

class Service {
 public:
  static constexpr std::uint16_t kPort = 8420;

  // The data folder made and a token added; throws std::runtime_error when no token came.
  Service();
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Starts the service; throws std::runtime_error when it does not start.
  void start();
  // Starts the service and waits until `units` units are online with their values: the
  // milliseconds from the start, or -1 when they are not within `limit_s`.
  double start_to_online(int units, int limit_s);

  QString data() const { return folder_.filePath(QStringLiteral("data")); }
  // The end of what the service wrote to its standard output and error.
  std::string log_tail() const;
  const QString& token() const { return token_; }
  qint64 pid() const { return process_.processId(); }

 private:
  QTemporaryDir folder_;
  QString token_;
  QProcess process_;
};

}  // namespace bench
