// Adds "write" events to the store in the folder given, printing each id once add_event
// has returned, until the count given (default 100,000) or until it is killed: the
// durability test kills it at an arbitrary moment and looks for every id printed.
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "server/store/Store.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: store_event_writer FOLDER [COUNT]\n");
    return 2;
  }
  const long count = argc > 2 ? std::atol(argv[2]) : 100'000;
  QString error;
  const auto store = server::Store::open(QString::fromLocal8Bit(argv[1]), error);
  if (!store) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  for (long i = 0; i < count; ++i) {
    const server::Event event = store->add_event(server::EventKind::Write, "02:00:00:00:00:01",
                                                 QStringLiteral("bezel=on #%1").arg(i), "writer");
    if (event.id == 0) {
      std::fprintf(stderr, "%s\n", qPrintable(store->last_error()));
      return 1;
    }
    std::printf("%lld\n", event.id);
    std::fflush(stdout);
  }
  return 0;
}
