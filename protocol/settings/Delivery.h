#pragma once
// What became of each command of a run over a control link, so that a run cut short
// can say which settings the unit has, which one was under way and which never went.
#include <string_view>
#include <vector>

#include "protocol/settings/SettingKeys.h"

namespace cli {

enum class Delivery {
  NotSent,       // never written
  InFlight,      // written; its acknowledgement did not come
  Unconfirmed,   // written, has no acknowledgement, and the unit answered nothing after it
  Sent,          // written, has no acknowledgement, and the unit answered a later command
  Acknowledged,  // its acknowledgement came
};

// "not sent", "in flight", "unconfirmed", "sent", "acknowledged".
std::string_view delivery_name(Delivery delivery);

struct Step {
  SettingCommand command;
  Delivery delivery = Delivery::NotSent;
};

std::vector<Step> steps_of(const std::vector<SettingCommand>& commands);

// The unit has answered: it takes its lines in order, so every command written before
// the answer has reached it.
void confirm_written(std::vector<Step>& steps);

}  // namespace cli
