/*
 * Turns a saved list of values into the commands that restore them. plan_restore checks that the
 * names match the status reads, gathers the non-network assignments in read order with power moved
 * to one end, hands them to plan_settings and builds the network commands through
 * network_commands. The first error found ends the plan with only `error` set.
 */
#include "protocol/settings/RestorePlan.h"

#include <algorithm>
#include <tuple>

#include "protocol/control/Commands.h"
#include "protocol/control/DottedAddress.h"
#include "protocol/settings/Escape.h"

namespace settings {

namespace {

// A name given twice is not refused; only its first copy is used.
const Value* find_value(const std::vector<Value>& values, const std::string& name) {
  const auto it =
      std::find_if(values.begin(), values.end(), [&](const Value& v) { return v.name == name; });
  return it == values.end() ? nullptr : &*it;
}

// The values a status read gives, in read order.
std::vector<std::string> read_names() {
  std::vector<std::string> names;
  for (const StatusRead& read : status_reads())
    names.insert(names.end(), read.names.begin(), read.names.end());
  return names;
}

// Address type, then for a static address the address, net mask and gateway, each
// acknowledged; then the re-link that makes the unit take them.
std::vector<SettingCommand> network_commands(const std::vector<Value>& values, std::string& error) {
  // The lookups here are used unchecked, so the values must hold ip-mode and, for a static
  // address, ip, mask and gateway; plan_restore calls this only after finding every read name
  // present.
  const Value* mode = find_value(values, "ip-mode");
  if (mode->text != "static" && mode->text != "dhcp") {
    error = "bad value \"" + escaped(mode->text) + "\" for ip-mode (static|dhcp)";
    return {};
  }
  const bool dhcp = mode->text == "dhcp";
  std::vector<SettingCommand> commands = {
      {mosaic::set_ip_mode(dhcp), &mosaic::reply("IPMD"), "ip-mode=" + mode->text}};
  if (!dhcp) {
    const std::tuple<const char*, std::string (*)(const std::string&), const mosaic::ReplyLayout*>
        addresses[] = {{"ip", mosaic::set_ip_address, &mosaic::reply("IPA0")},
                       {"mask", mosaic::set_net_mask, &mosaic::reply("MAA0")},
                       {"gateway", mosaic::set_gateway, &mosaic::reply("GAA0")}};
    // The commands keep the order ip, mask, gateway, and each address is checked before its
    // command is built.
    for (const auto& [name, build, ack] : addresses) {
      const Value* address = find_value(values, name);
      if (!mosaic::is_dotted_address(address->text)) {
        error =
            "bad value \"" + escaped(address->text) + "\" for " + name + " (a dotted IPv4 address)";
        return {};
      }
      commands.push_back({build(address->text), ack, name + ("=" + address->text)});
    }
  }
  // The re-link gets no reply layout, unlike the commands before it.
  commands.push_back({mosaic::relink(), nullptr, "relink"});
  return commands;
}

}  // namespace

RestorePlan plan_restore(const std::vector<Value>& values, bool with_network) {
  RestorePlan plan;
  const std::vector<std::string> names = read_names();
  for (const Value& value : values) {
    if (std::find(names.begin(), names.end(), value.name) == names.end()) {
      plan.error = "unknown value \"" + escaped(value.name) + "\"";
      return plan;
    }
  }
  std::vector<std::string> assignments;
  for (const std::string& name : names) {
    const Value* value = find_value(values, name);
    if (!value) {
      // The name comes from the status reads, not the document, so it is not escaped.
      plan.error = "the value \"" + name + "\" is missing";
      return plan;
    }
    if (name == "firmware" || is_network_value(name)) continue;
    assignments.push_back(name + "=" + value->text);
  }
  // Power on first, power off last.
  const auto power = std::find_if(assignments.begin(), assignments.end(),
                                  [](const std::string& a) { return a.starts_with("power="); });
  // Expects a power assignment. Any value other than "on" goes last. rotate keeps the others'
  // order: [a, power=on, b] becomes [power=on, a, b], and [a, power=off, b] becomes [a, b,
  // power=off].
  if (*power == "power=on")
    std::rotate(assignments.begin(), power, power + 1);
  else
    std::rotate(power, power + 1, assignments.end());

  SettingsPlan settings = plan_settings(assignments);
  if (!settings.error.empty()) {
    plan.error = settings.error;
    return plan;
  }
  // The network values are checked even when they are not to be sent: a document with a
  // bad one is refused whole.
  std::vector<SettingCommand> network = network_commands(values, plan.error);
  if (!plan.error.empty()) return plan;
  plan.settings = std::move(settings.commands);
  // Without with_network the checked network commands are dropped.
  if (with_network) plan.network = std::move(network);
  return plan;
}

}  // namespace settings
