#pragma once
// The named settings of `set` and `restore`: KEY=VALUE texts checked and turned into
// command texts. Nothing is built unless every value is good, so a bad one stops the
// whole call before anything goes out.
#include <string>
#include <string_view>
#include <vector>

#include "protocol/control/ReplyFields.h"

namespace settings {

// One command line, the reply that acknowledges it (none for most settings), the
// setting it carries out as the operator would name it ("bezel-h=20"), and the value that
// the unit's own read of that setting shows once the unit has taken it ("20"; empty when
// the protocol has no read for it: a preset, a reset, the network settings).
struct SettingCommand {
  std::string text;
  const mosaic::ReplyLayout* ack = nullptr;
  std::string setting{};
  std::string read_back{};

  bool operator==(const SettingCommand&) const = default;
};

// The commands of all settings in order, or a message naming the key and value at fault.
struct SettingsPlan {
  std::vector<SettingCommand> commands;
  std::string error;  // empty when every setting was good
};

// Each argument is "key=value", or a key that takes no value ("wall-reset"); each key
// at most once.
SettingsPlan plan_settings(const std::vector<std::string>& arguments);

// True when the argument names a setting (has "=" or is a key without value), as opposed
// to a unit.
bool is_setting_argument(std::string_view argument);

// "key=values" lines for the help text, one per key.
std::vector<std::string> setting_key_help();

}  // namespace settings
