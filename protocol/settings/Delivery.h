#pragma once
// What became of each setting of a run over a control link: each is written, answered
// where the protocol has an answer for it, and read back where the protocol has a read
// for it, before the next goes out; so a run says of every setting whether the unit
// has it, and a run cut short which settings were never sent.
#include <optional>
#include <string_view>
#include <vector>

#include "protocol/settings/SettingKeys.h"
#include "protocol/settings/UnitValues.h"

namespace settings {

enum class Delivery {
  NotSent,       // never written
  Unconfirmed,   // written; neither an answer nor a read confirms it (none exists, or none came)
  Acknowledged,  // its own answer came, and the protocol has no read for it
  Confirmed,     // read back as asked
  Differs,       // read back otherwise
};

// "not sent", "unconfirmed", "acknowledged", "confirmed", "differs".
std::string_view delivery_name(Delivery delivery);

struct Step {
  SettingCommand command;
  Delivery delivery = Delivery::NotSent;
  std::optional<Value> read{};  // what the read-back gave, once it came
};

std::vector<Step> steps_of(const std::vector<SettingCommand>& commands);

// The status read that shows the command's setting ("RMUTE" for "SMUTE 1"); nothing when
// the protocol has none for it.
const StatusRead* confirming_read(const SettingCommand& command);

// Takes the confirming read's reply line: the setting's value as read, and whether it is
// the one asked for (an unreadable value never is).
void take_read_back(Step& step, const StatusRead& read, std::string_view line);

// True when every step went out and none reads back otherwise.
bool all_carried_out(const std::vector<Step>& steps);

}  // namespace settings
