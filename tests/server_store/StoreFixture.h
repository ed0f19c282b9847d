#pragma once
// A store in a fresh temporary folder, and the records shown as text lines so that a
// comparison that fails prints what differs.
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/store/Store.h"

namespace server {

class StoreTest : public ::testing::Test {
 protected:
  // The store in this test's folder; a failure to open fails the test with the reason.
  std::unique_ptr<Store> open(qint64 event_limit = Store::kEventLimit);
  QString folder() const { return dir_.path(); }
  QString file() const { return dir_.filePath("mosaicore.sqlite"); }

 private:
  QTemporaryDir dir_;
};

// The value of a call the test expects to succeed; its failure fails the test (with the
// store's reason) and gives an empty value.
template <typename T>
T ok(Result<T> result) {
  if (result) return std::move(*result);
  ADD_FAILURE() << "the store failed: " << result.error().message.toStdString();
  return T{};
}

// "02:00:00:00:00:01 10.77.0.11"
std::vector<std::string> shown(const std::vector<StoredUnit>& units);
// "lobby: 02:00:00:00:00:01@0,1 02:00:00:00:00:02@-,-"
std::vector<std::string> shown(const std::vector<Wall>& walls);
// "3 write 02:00:00:00:00:01 [text] by panel"
std::vector<std::string> shown(const std::vector<Event>& events);

}  // namespace server
