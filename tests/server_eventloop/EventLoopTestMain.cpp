// The event loop tests' main: the epoll dispatcher installed before the application
// object, as mosaicore-server's main does, so that every test runs on it.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "server/eventloop/EpollDispatcher.h"

int main(int argc, char** argv) {
  QCoreApplication::setEventDispatcher(new server::EpollDispatcher);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
