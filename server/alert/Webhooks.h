#pragma once
// The POSTs of the alerts: one JSON body to one URL, tried again with a doubling wait
// after each failure until it is answered with 2xx or the alert is too old. Nothing
// waits on a delivery, and no receiver holds one for long nor grows the service: each
// POST ends at a fixed time after it began, however slowly the answer comes, and the
// answer's body is read and dropped, never kept, its link cut after 64 KiB. The
// deliveries under way are bounded, in all and for each URL, so that receivers that never
// answer cannot take the room of those that do (one more is refused and reported at
// once). Each delivery, or its final failure, is reported.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace server {

struct WebhookTimings {
  std::chrono::milliseconds first_retry{1000};
  std::chrono::milliseconds longest_retry{60'000};
  std::chrono::milliseconds give_up_after{600'000};  // from the first attempt
  std::chrono::milliseconds post_timeout{10'000};    // from the POST's start to its end
  int max_pending = 256;
  // With at most 16 URLs, each has its own share of the 256.
  int max_pending_per_url = 16;
};

class Webhooks : public QObject {
  Q_OBJECT
 public:
  // mac, text: "delivered ..." or "failed ..."; each names the URL, without its user
  // name or password.
  using Report = std::function<void(const QString&, const QString&)>;

  Webhooks(WebhookTimings timings, Report report, QObject* parent = nullptr);
  // `what` names the alert in the report ("unit-offline").
  void send(const QString& url, const QString& mac, const QString& what, const QByteArray& body);

 private:
  struct Delivery {
    QString url, mac, what;
    QByteArray body;
    QElapsedTimer age;
    int attempts = 0;
    QString named;  // the URL in the reports, as webhook_shown gives it
  };
  using DeliveryPtr = std::shared_ptr<Delivery>;
  // Why a POST was cut here: at its deadline, or at the bound of its answer.
  enum class Cut { kNone, kLate, kLong };

  void attempt(const DeliveryPtr& delivery);
  void failed(const DeliveryPtr& delivery, const QString& why);
  void finish(const DeliveryPtr& delivery, const QString& text);

  WebhookTimings timings_;
  Report report_;
  QNetworkAccessManager network_;
  int pending_ = 0;
  QHash<QString, int> pending_per_url_;
};

}  // namespace server
