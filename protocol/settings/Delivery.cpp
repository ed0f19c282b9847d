#include "protocol/settings/Delivery.h"

namespace cli {

std::string_view delivery_name(Delivery delivery) {
  switch (delivery) {
    case Delivery::NotSent:
      return "not sent";
    case Delivery::InFlight:
      return "in flight";
    case Delivery::Unconfirmed:
      return "unconfirmed";
    case Delivery::Sent:
      return "sent";
    case Delivery::Acknowledged:
      return "acknowledged";
  }
  return {};
}

std::vector<Step> steps_of(const std::vector<SettingCommand>& commands) {
  std::vector<Step> steps;
  for (const SettingCommand& command : commands) steps.push_back({command});
  return steps;
}

void confirm_written(std::vector<Step>& steps) {
  for (Step& step : steps)
    if (step.delivery == Delivery::Unconfirmed) step.delivery = Delivery::Sent;
}

}  // namespace cli
