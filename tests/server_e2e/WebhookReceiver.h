#pragma once
// A webhook receiver on loopback speaking just enough HTTP/1.1: each POST's JSON body
// kept, answered 200 and closed. While `refuse` is above 0 it answers 503 instead and
// keeps nothing (counting it down), as a receiver whose service is down would.
#include <QJsonObject>
#include <QString>
#include <QTcpServer>
#include <vector>

class WebhookReceiver {
 public:
  WebhookReceiver();
  QString url() const;  // "http://127.0.0.1:<port>/hook"

  std::vector<QJsonObject> bodies;
  int refuse = 0;
  int refused = 0;

 private:
  void take(QTcpSocket* socket);
  QTcpServer server_;
};
