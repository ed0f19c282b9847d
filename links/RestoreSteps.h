#pragma once
// One restore over an open session: the settings, the read-back, then the network
// settings when the plan has them; and what became of each step, so that a run cut short
// can say which settings the unit has, which one was under way and which were never sent.
#include <QString>
#include <optional>
#include <vector>

#include "links/Task.h"
#include "protocol/settings/Delivery.h"
#include "protocol/settings/RestorePlan.h"
#include "protocol/settings/UnitValues.h"

namespace links {

class UnitSession;

enum class ReadBack { NotStarted, Cut, Done };

struct RestoreRun {
  std::vector<settings::Step> settings;
  ReadBack read_back = ReadBack::NotStarted;
  std::vector<settings::Value> now;  // what the read-back gave
  std::vector<settings::Step> network;
  QString error;  // empty when every step went through
};

// The plan's steps, none of them sent yet.
RestoreRun restore_run_of(const settings::RestorePlan& plan);

// Carries out the run's steps, stopping at the first failure: false, with the session's
// error, then. `timeout_ms` as for send_steps.
Task<bool> carry_out(UnitSession& session, RestoreRun& run, std::optional<int> timeout_ms);

struct Difference {
  QString name;
  QString saved;
  const settings::Value* read;  // nothing when the read-back lacks it
};

// The saved values that the unit does not show now, an unreadable one among them; the
// network values are left out (they are not restored, or the unit takes them only after
// its re-link).
std::vector<Difference> differences(const std::vector<settings::Value>& saved,
                                    const std::vector<settings::Value>& now);

}  // namespace links
