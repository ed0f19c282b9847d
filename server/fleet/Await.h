#pragma once
// Running the API's coroutines: `detach` runs a controller's coroutine to its end and
// frees it afterwards; `all_of` awaits several tasks that run at the same time (one
// write to each member of a wall) and gives their values in order. A finished task is
// freed, and an awaiting coroutine resumed, from the event loop, never from within the
// task's own end.
#include <QTimer>
#include <coroutine>
#include <cstddef>
#include <utility>
#include <vector>

#include "links/Task.h"

namespace server {

template <typename T>
void detach(links::Task<T> task) {
  auto* held = new links::Task<T>(std::move(task));
  held->start([held] { QTimer::singleShot(0, [held] { delete held; }); });
}

template <typename T>
class AllOf {
 public:
  explicit AllOf(std::vector<links::Task<T>> tasks) : tasks_(std::move(tasks)) {}
  bool await_ready() const noexcept { return tasks_.empty(); }
  void await_suspend(std::coroutine_handle<> awaiting) {
    left_ = tasks_.size();
    for (links::Task<T>& task : tasks_)
      task.start([this, awaiting] {
        if (--left_ == 0) QTimer::singleShot(0, [awaiting] { awaiting.resume(); });
      });
  }
  std::vector<T> await_resume() {
    std::vector<T> values;
    for (links::Task<T>& task : tasks_) values.push_back(std::move(task.value()));
    return values;
  }

 private:
  std::vector<links::Task<T>> tasks_;
  std::size_t left_ = 0;
};

template <typename T>
AllOf<T> all_of(std::vector<links::Task<T>> tasks) {
  return AllOf<T>(std::move(tasks));
}

}  // namespace server
