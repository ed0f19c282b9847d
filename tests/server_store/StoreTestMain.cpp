// The store's tests run inside a QCoreApplication: Qt SQL loads its SQLite driver as a
// plug-in, and the durability test watches a child process.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
