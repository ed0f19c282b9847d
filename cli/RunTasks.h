#pragma once
// Runs one coroutine per unit in one event loop, at most so many at once, and hands back
// their values in the units' order whatever order they end in.
#include <QEventLoop>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "links/Task.h"

namespace cli {

// Starts `make(i)` for each i below `count`, at most `at_once` running at a time;
// `one_done` is called as each ends. Returns once every one has ended.
template <typename T>
std::vector<T> run_tasks(std::size_t count, int at_once,
                         const std::function<links::Task<T>(std::size_t)>& make,
                         const std::function<void(std::size_t)>& one_done = {}) {
  std::vector<std::optional<links::Task<T>>> tasks(count);
  QEventLoop loop;
  std::size_t started = 0;
  std::size_t ended = 0;
  std::function<void()> start_next = [&] {
    const std::size_t i = started++;
    tasks[i].emplace(make(i));
    tasks[i]->start([&, i] {
      ++ended;
      if (one_done) one_done(i);
      if (started < count) {
        start_next();
      } else if (ended == count) {
        loop.quit();
      }
    });
  };
  while (started < count && started - ended < std::size_t(at_once)) start_next();
  if (ended < count) loop.exec();
  std::vector<T> values;
  values.reserve(count);
  for (auto& task : tasks) values.push_back(std::move(task->value()));
  return values;
}

// Runs one task to its end.
template <typename T>
T run_task(links::Task<T> task) {
  std::optional<links::Task<T>> once(std::move(task));
  return std::move(run_tasks<T>(1, 1, [&](std::size_t) { return std::move(*once); }).front());
}

}  // namespace cli
