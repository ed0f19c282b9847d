#pragma once
// The reply streams of the ten control links, kept by the window as a child object,
// with one quiet timer per link for the text that has not had its line end yet.
#include <QObject>
#include <QTimer>

#include <array>

#include "protocol/control/ReplyStream.h"
#include "window/Form1.h"

class Form1::LinkIntake : public QObject {
 public:
  // How long a link must be quiet before text without a line end counts as a reply.
  static constexpr int kQuietMs = 250;

  explicit LinkIntake(QObject* parent) : QObject(parent) {
    for (QTimer*& timer : quiet_timers) {
      timer = new QTimer(this);
      timer->setSingleShot(true);
      timer->setInterval(kQuietMs);
    }
  }

  // Stream k belongs to wsk_client(k); it starts afresh with every new connection.
  std::array<mosaic::ReplyStream, 10> streams;
  // Timer k runs while stream k keeps text without a line end, restarted by every read.
  std::array<QTimer*, 10> quiet_timers{};
};
