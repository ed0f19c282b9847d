// The test program's main: an event loop for the server and the clients, on the
// server's epoll dispatcher.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "server/eventloop/EpollDispatcher.h"

int main(int argc, char** argv) {
  // The server's own event loop, as its main installs it.
  QCoreApplication::setEventDispatcher(new server::EpollDispatcher);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
