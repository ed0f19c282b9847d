/*
 * Each send checks the bounds on deliveries under way, then makes a shared Delivery and POSTs it.
 * attempt arms a deadline and a body limit, the finished handler sorts the outcome, failed
 * schedules a retry or gives up, and finish releases the counts and reports. pending_ and
 * pending_per_url_ count a delivery from send until finish, retries included.
 */
#include "server/alert/Webhooks.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "server/alert/Log.h"
#include "server/fleet/Backoff.h"
#include "server/store/RecordLimits.h"

namespace server {

namespace {

// The most of an answer's body read (and dropped) before its link is cut.
constexpr qint64 kMaxAnswer = 64 * 1024;

}  // namespace

Webhooks::Webhooks(WebhookTimings timings, Report report, QObject* parent)
    : QObject(parent), timings_(timings), report_(std::move(report)) {}

void Webhooks::send(const QString& url, const QString& mac, const QString& what,
                    const QByteArray& body) {
  // value() gives 0 for a URL with nothing under way.
  const int for_url = pending_per_url_.value(url);
  if (pending_ >= timings_.max_pending || for_url >= timings_.max_pending_per_url) {
    qCWarning(alert_log).noquote()
        << what << "to" << webhook_shown(url) << "dropped: too many under way";
    // A refusal is reported at once and is never counted as pending.
    report_(mac, pending_ >= timings_.max_pending
                     ? QStringLiteral("%1 to %2 failed: %3 deliveries already under way")
                           .arg(what, webhook_shown(url))
                           .arg(timings_.max_pending)
                     : QStringLiteral("%1 to %2 failed: %3 deliveries to it already under way")
                           .arg(what, webhook_shown(url))
                           .arg(timings_.max_pending_per_url));
    return;
  }
  ++pending_;
  pending_per_url_[url] = for_url + 1;
  auto delivery =
      std::make_shared<Delivery>(Delivery{url, mac, what, body, {}, 0, webhook_shown(url)});
  delivery->age.start();
  attempt(delivery);
}

void Webhooks::attempt(const DeliveryPtr& delivery) {
  ++delivery->attempts;
  QNetworkRequest request{QUrl(delivery->url)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  // The answer as it is sent: nothing to inflate before it is dropped.
  request.setRawHeader("Accept-Encoding", "identity");
  // Redirects are not followed, so a 3xx answer ends as an "HTTP 3xx" failure.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = network_.post(request, delivery->body);
  // Limits what Qt buffers of the answer between reads.
  reply->setReadBufferSize(kMaxAnswer);
  const auto ended = std::make_shared<Cut>(Cut::kNone);
  // The timer has the reply as its context, so it goes with the reply; ended records why the reply
  // was aborted, for the finished handler.
  QTimer::singleShot(timings_.post_timeout, reply, [reply, ended] {
    *ended = Cut::kLate;
    reply->abort();
  });
  connect(reply, &QIODevice::readyRead, this, [reply, ended, read = qint64(0)]() mutable {
    // Skips at most what remains of the 64 KiB; once 64 KiB are read, the link is cut.
    read += reply->skip(std::min(reply->bytesAvailable(), kMaxAnswer - read));
    if (read < kMaxAnswer) return;
    *ended = Cut::kLong;
    reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, delivery, ended] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An answer cut here after its 2xx status came was still an answer.
    if ((reply->error() == QNetworkReply::NoError || *ended != Cut::kNone) && status >= 200 &&
        status < 300)
      return finish(delivery, QStringLiteral("%1 delivered to %2 (HTTP %3, attempt %4)")
                                  .arg(delivery->what, delivery->named)
                                  .arg(status)
                                  .arg(delivery->attempts));
    // A deadline reached with no status yet gets its own message; a cut after a non-2xx status
    // reports that status.
    if (*ended == Cut::kLate && !status)
      return failed(delivery,
                    QStringLiteral("no answer within %1 ms").arg(timings_.post_timeout.count()));
    failed(delivery,
           status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString().left(200));
  });
}

void Webhooks::failed(const DeliveryPtr& delivery, const QString& why) {
  const auto waited = std::chrono::milliseconds(delivery->age.elapsed());
  const std::chrono::milliseconds wait{backoff_ms(delivery->attempts - 1,
                                                  int(timings_.first_retry.count()),
                                                  int(timings_.longest_retry.count()), 0)};
  qCWarning(alert_log).noquote() << delivery->what << "to" << delivery->named << "failed:" << why;
  // Gives up when the next try would start past give_up_after: with the defaults, 590000 ms waited
  // plus a 60000 ms wait is 650000, over 600000.
  if (waited + wait > timings_.give_up_after)
    return finish(delivery, QStringLiteral("%1 to %2 failed after %3 attempts: %4")
                                .arg(delivery->what, delivery->named)
                                .arg(delivery->attempts)
                                .arg(why));
  QTimer::singleShot(wait, this, [this, delivery] { attempt(delivery); });
}

void Webhooks::finish(const DeliveryPtr& delivery, const QString& text) {
  --pending_;
  // The URL's entry is removed at zero, so the hash holds only URLs with deliveries under way.
  if (--pending_per_url_[delivery->url] == 0) pending_per_url_.remove(delivery->url);
  report_(delivery->mac, text);
}

}  // namespace server
