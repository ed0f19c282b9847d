// Painting while a unit answers: the window is left unpainted for the first 50 ms of an
// exchange and painted once at its end, so that a read-back on the LAN costs the
// console its replies' work and not a repaint of the whole window per reply.
#include <QTimer>

#include "window/Form1.h"

namespace {

constexpr int kPaintHoldMs = 50;

}  // namespace

void Form1::wire_paint_hold() {
  paint_hold_timer_ = new QTimer(this);
  paint_hold_timer_->setSingleShot(true);
  paint_hold_timer_->setInterval(kPaintHoldMs);
  connect(paint_hold_timer_, &QTimer::timeout, this, &Form1::release_painting);
}

Form1::PaintHold::PaintHold(Form1& window) : window_(window) {
  if (window_.paint_holds_++ > 0) return;
  window_.setUpdatesEnabled(false);
  window_.paint_hold_timer_->start();
}

Form1::PaintHold::~PaintHold() {
  if (--window_.paint_holds_ == 0) window_.release_painting();
}

// Everything changed meanwhile is painted at the next pass of the event loop.
void Form1::release_painting() {
  paint_hold_timer_->stop();
  if (!updatesEnabled()) setUpdatesEnabled(true);
}
