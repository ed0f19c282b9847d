/*
 * Follows each setting command of a run through a Step, which starts as NotSent, is confirmed or
 * found to differ by its status read, and is summed up by all_carried_out.
 */
#include "protocol/settings/Delivery.h"

#include <algorithm>

namespace settings {

namespace {

// "mute" of "mute=on".
std::string_view key_of(const SettingCommand& command) {
  const std::string_view setting = command.setting;
  // Without an "=" the whole text is the key ("relink").
  return setting.substr(0, setting.find('='));
}

}  // namespace

std::string_view delivery_name(Delivery delivery) {
  switch (delivery) {
    case Delivery::NotSent:
      return "not sent";
    case Delivery::Unconfirmed:
      return "unconfirmed";
    case Delivery::Acknowledged:
      return "acknowledged";
    case Delivery::Confirmed:
      return "confirmed";
    case Delivery::Differs:
      return "differs";
  }
  return {};
}

std::vector<Step> steps_of(const std::vector<SettingCommand>& commands) {
  std::vector<Step> steps;
  for (const SettingCommand& command : commands) steps.push_back({command});
  return steps;
}

const StatusRead* confirming_read(const SettingCommand& command) {
  // A command without read-back text is never confirmed by a read, even when a status read names
  // its key.
  if (command.read_back.empty()) return nullptr;
  const std::string_view key = key_of(command);
  for (const StatusRead& read : status_reads())
    if (std::find(read.names.begin(), read.names.end(), key) != read.names.end()) return &read;
  return nullptr;
}

void take_read_back(Step& step, const StatusRead& read, std::string_view line) {
  const std::string_view key = key_of(step.command);
  for (Value& value : decode_reply(read, line)) {
    // When several decoded values carry the key, the last one decides the delivery and the stored
    // read.
    if (value.name != key) continue;
    const bool as_asked = value.readable && value.text == step.command.read_back;
    step.delivery = as_asked ? Delivery::Confirmed : Delivery::Differs;
    step.read = std::move(value);
  }
}

bool all_carried_out(const std::vector<Step>& steps) {
  return std::none_of(steps.begin(), steps.end(), [](const Step& step) {
    // Unconfirmed and Acknowledged steps count as carried out; an empty run gives true.
    return step.delivery == Delivery::NotSent || step.delivery == Delivery::Differs;
  });
}

}  // namespace settings
