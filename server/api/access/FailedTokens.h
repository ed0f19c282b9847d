#pragma once
// The rate limit of failed token attempts: after 5 failures from one address within
// 10 minutes, that address is refused for 10 minutes. Time is given by the caller (a
// steady clock's milliseconds), so that the rule is tested without waiting.
#include <QHash>
#include <QList>
#include <QString>

namespace server {

class FailedTokens {
 public:
  static constexpr int kLimit = 5;
  static constexpr qint64 kWindowMs = 10 * 60 * 1000;

  bool refused(const QString& address, qint64 now_ms) const;
  // Counts a failure; true when it is the one that gets the address refused.
  bool fail(const QString& address, qint64 now_ms);

 private:
  struct Record {
    QList<qint64> failures;  // within the window, oldest first
    qint64 refused_until = 0;
  };
  QHash<QString, Record> records_;
};

}  // namespace server
