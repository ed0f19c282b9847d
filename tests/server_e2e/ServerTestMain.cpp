// The server's tests run inside a QCoreApplication: wallsim and mosaicore-server are
// child processes, and the HTTP and WebSocket clients run in its event loop.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
