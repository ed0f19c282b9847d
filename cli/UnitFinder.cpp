/*
 * Runs one discovery search in a local event loop: the query goes out on the discovery sockets,
 * each datagram received is parsed and, if accepted, appended to the result, and the loop ends
 * when the timer fires or the caller's predicate holds.
 */
#include "UnitFinder.h"

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "CommandLine.h"
#include "links/DiscoverySockets.h"
#include "protocol/discovery/Frame.h"
#include "protocol/discovery/ParseReply.h"

namespace cli {

FoundUnits find_units(const QString& command, int ms,
                      const std::function<bool(const FoundUnits&)>& enough) {
  FoundUnits found;
  QEventLoop loop;
  halvex::DiscoverySockets sockets;
  QObject::connect(&sockets, &halvex::DiscoverySockets::DatagramReceived, &loop,
                   [&](const QByteArray& datagram) {
                     halvex::Discovery record;
                     // Tells ParseReply whether a MAC is not yet in `found`, which keeps the
                     // result to one reply per MAC.
                     const auto is_new = [&found](const halvex::MacBytes& mac) {
                       return std::none_of(
                           found.begin(), found.end(),
                           [&mac](const halvex::Discovery& d) { return d.MAC == mac; });
                     };
                     if (!halvex::ParseReply(reinterpret_cast<const uint8_t*>(datagram.constData()),
                                             std::size_t(datagram.size()), record, is_new))
                       return;
                     found.push_back(record);
                     // With an empty `enough` only the timer ends the loop.
                     if (enough && enough(found)) loop.quit();
                   });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);

  const halvex::Bytes query = halvex::BuildQuery();
  for (const QString& failure : sockets.SendQuery(
           QByteArray(reinterpret_cast<const char*>(query.data()), qsizetype(query.size()))))
    report(command, failure);
  // The timer starts only after the sends, so the time spent sending does not count against `ms`.
  limit.start(ms);
  // Blocks here, with datagrams handled by the lambda above, until one of the two quits.
  loop.exec();
  return found;
}

}  // namespace cli
