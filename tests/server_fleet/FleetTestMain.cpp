// The fleet's tests run inside a QCoreApplication: the links, wallsim and mosaicore-cli
// are watched through its event loop, the server's epoll dispatcher.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "server/eventloop/EpollDispatcher.h"

int main(int argc, char** argv) {
  // The server's own event loop, as its main installs it.
  QCoreApplication::setEventDispatcher(new server::EpollDispatcher);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
