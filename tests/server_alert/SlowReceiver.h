#pragma once
// A webhook receiver on loopback that answers badly, as a hostile or broken one would:
// its head a byte at a time, its body a byte at a time, or a body of 100 MiB sent as
// fast as the link takes it. It counts what it got out, and sees its link end.
#include <QTcpServer>
#include <QTimer>
#include <memory>

class SlowReceiver {
 public:
  enum class Answer { kHeadTrickled, kBodyTrickled, kHugeBody };

  explicit SlowReceiver(Answer how);
  QString url() const;  // "http://127.0.0.1:<port>/hook"

  qint64 sent = 0;     // bytes of the answer the link took
  bool ended = false;  // the link has ended

 private:
  // The request has come whole (its head and Content-Length's body): answer it.
  void answer(QTcpSocket* socket);
  void write_more(QTcpSocket* socket);

  Answer answer_;
  QTcpServer server_;
  QTimer trickle_;
  qint64 left_ = 0;  // of the huge body
};
