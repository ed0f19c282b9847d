/*
 * Turns a restore plan into a run of unsent steps, carries it out over one session as settings, a
 * full status read-back, then network steps, and compares saved values with those read back. The
 * run is changed in place as each phase goes, so a caller still holding it after a failure sees
 * which phase stopped.
 */
#include "links/RestoreSteps.h"

#include <algorithm>

#include "links/SendSteps.h"
#include "links/StatusRead.h"
#include "links/UnitSession.h"
#include "links/ValueJson.h"

namespace links {

namespace {

// Reads every status value back: what the settings without a read of their own (a
// preset, a reset) left.
Task<bool> read_back(UnitSession& session, RestoreRun& run) {
  // Set to Cut before the read starts, so a read that fails leaves Cut rather than NotStarted.
  run.read_back = ReadBack::Cut;
  const bool done = co_await read_status(session, run.now);
  if (done) run.read_back = ReadBack::Done;
  co_return done;
}

}  // namespace

RestoreRun restore_run_of(const settings::RestorePlan& plan) {
  return RestoreRun{settings::steps_of(plan.settings),
                    ReadBack::NotStarted,
                    {},
                    settings::steps_of(plan.network),
                    {}};
}

Task<bool> carry_out(UnitSession& session, RestoreRun& run, std::optional<int> timeout_ms) {
  // The && chain stops at the first false, so network steps go out only after the settings and the
  // read-back have both succeeded.
  const bool done = co_await send_steps(session, run.settings, timeout_ms) &&
                    co_await read_back(session, run) &&
                    co_await send_steps(session, run.network, timeout_ms);
  co_return done;
}

std::vector<Difference> differences(const std::vector<settings::Value>& saved,
                                    const std::vector<settings::Value>& now) {
  std::vector<Difference> list;
  for (const settings::Value& value : saved) {
    if (value.name == "firmware" || settings::is_network_value(value.name)) continue;
    const auto it = std::find_if(now.begin(), now.end(),
                                 [&](const settings::Value& v) { return v.name == value.name; });
    // `read` points into `now`, so each Difference is valid only while that vector lives
    // unchanged.
    const settings::Value* read = it == now.end() ? nullptr : &*it;
    if (!read || !read->readable || read->text != value.text)
      list.push_back({text_of(value.name), text_of(value.text), read});
  }
  return list;
}

}  // namespace links
