#include "EventDispatcher.h"

#include <QByteArray>

namespace cli {

void use_plain_event_loop() {
  // Read by Qt when it makes the application's event dispatcher; harmless where Qt has
  // no GLib loop (Windows).
  qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}

}  // namespace cli
