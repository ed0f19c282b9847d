// mosaicore-cli: the wall processors from the command line, for scripts and room control.
#include <QCoreApplication>

#include "Dispatch.h"
#include "EventDispatcher.h"

int main(int argc, char* argv[]) {
  cli::use_plain_event_loop();
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("mosaicore-cli"));
  return cli::run(app.arguments().mid(1));
}
