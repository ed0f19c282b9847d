/*
 * Holds one table of setting keys. Each key has the text of the values it accepts and a builder
 * that checks one value and turns it into a SettingCommand. plan_settings splits each argument at
 * its first '=', looks the key up, and stops at the first fault, so a plan carries either every
 * command or only an error. is_setting_argument and setting_key_help read the same table, which is
 * built on first use.
 */
#include "protocol/settings/SettingKeys.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "protocol/control/Commands.h"
#include "protocol/control/ValueNames.h"
#include "protocol/discovery/SplitDotted.h"
#include "protocol/settings/Escape.h"
#include "protocol/settings/UnitValues.h"

namespace settings {

namespace {

using mosaic::OsdSetting;
using mosaic::PictureParam;
using mosaic::reply;

// Builds the command for a value; nothing when the value is refused.
using Build = std::function<std::optional<SettingCommand>(std::string_view value)>;

// An empty accepts both marks a key without value and is the text that help lines and error
// messages show after '='.
struct Key {
  std::string name;
  std::string accepts;  // "" for a key that takes no value
  Build build;
};

// Digits only, then the range: "050" is 50, "+5", " 5" and "5.0" are refused.
std::optional<int> whole_in(std::string_view text, int min, int max) {
  // Text with any non-digit character is refused here, before the number is read.
  if (!halvex::IsDigitsOnly(text)) return std::nullopt;
  const auto n = halvex::ParseWholeNumber(text);
  if (!n || *n < min || *n > max) return std::nullopt;
  return static_cast<int>(*n);
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // Sizes are compared first, so std::equal never runs past the end of b; each char goes through
  // unsigned char for std::tolower.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The index of a name in a list, case aside.
template <typename Names>
std::optional<int> index_of(const Names& names, std::string_view text) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (equal_ignoring_case(names[i], text)) return static_cast<int>(i);
  return std::nullopt;
}

Key range(std::string name, int min, int max, std::string (*command)(int),
          const mosaic::ReplyLayout* ack = nullptr) {
  // For bezel-h and value "020" the command gets 20, the given ack layout and read_back "20";
  // setting stays empty until plan_settings fills it.
  return {std::move(name), std::to_string(min) + ".." + std::to_string(max),
          [=](std::string_view value) -> std::optional<SettingCommand> {
            const auto n = whole_in(value, min, max);
            if (!n) return std::nullopt;
            return SettingCommand{command(*n), ack, {}, std::to_string(*n)};
          }};
}

Key on_off(std::string name, std::string (*command)(bool),
           const mosaic::ReplyLayout* ack = nullptr) {
  return {std::move(name), "on|off", [=](std::string_view value) -> std::optional<SettingCommand> {
            // Only the lowercase words pass: "ON" is refused, unlike preset and resolution names.
            if (value != "on" && value != "off") return std::nullopt;
            return SettingCommand{command(value == "on"), ack, {}, std::string(value)};
          }};
}

Key osd(std::string name, OsdSetting setting, int min, int max) {
  return {std::move(name), std::to_string(min) + ".." + std::to_string(max),
          [=](std::string_view value) -> std::optional<SettingCommand> {
            const auto n = whole_in(value, min, max);
            if (!n) return std::nullopt;
            return SettingCommand{mosaic::set_osd(setting, *n), nullptr, {}, std::to_string(*n)};
          }};
}

Key bare(std::string name, std::string (*command)()) {
  // The value is ignored, since plan_settings only builds such a key with an empty one; there is
  // no ack and no read_back.
  return {std::move(name), "", [=](std::string_view) { return SettingCommand{command()}; }};
}

// A preset by number or by its caption ("4x2").
std::optional<SettingCommand> preset(std::string_view value) {
  auto n = whole_in(value, 0, static_cast<int>(mosaic::kPresetCaptions.size()) - 1);
  // The number is tried first; "4x2" has a non-digit, so it falls to the caption lookup. A preset
  // gets no read_back.
  if (!n) n = index_of(mosaic::kPresetCaptions, value);
  if (!n) return std::nullopt;
  return SettingCommand{mosaic::recall_preset(*n)};
}

// "RxC", each 1..15; rows go first in the command, as in a preset caption.
std::optional<SettingCommand> wall_size(std::string_view value) {
  // Split at the first x of either case: "4X2" passes, while "4x2x1" leaves "2x1" for the columns,
  // which the digit check refuses.
  const std::size_t x = value.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto rows = whole_in(value.substr(0, x), 1, 15);
  const auto cols = whole_in(value.substr(x + 1), 1, 15);
  if (!rows || !cols) return std::nullopt;
  return SettingCommand{mosaic::set_wall_size(*rows, *cols)};
}

// A resolution by index or by name ("1080p60").
std::optional<SettingCommand> resolution(std::string_view value) {
  auto n = whole_in(value, 0, static_cast<int>(mosaic::kResolutionNames.size()) - 1);
  if (!n) n = index_of(mosaic::kResolutionNames, value);
  if (!n) return std::nullopt;
  // read_back is always the index, also when a name was given, since the unit's resolution read is
  // decoded as a number.
  return SettingCommand{mosaic::set_resolution(*n), nullptr, {}, std::to_string(*n)};
}

std::vector<Key> build_keys() {
  std::vector<Key> keys = {
      {"preset", "0..23|4x2|...", preset},
      {"size", "1..15x1..15", wall_size},
      bare("wall-reset", mosaic::wall_reset),
      on_off("bezel", mosaic::set_bezel),
      range("bezel-h", 0, 255, mosaic::set_bezel_h, &reply("BHV")),
      range("bezel-v", 0, 255, mosaic::set_bezel_v, &reply("BVV")),
      {"resolution", "0..28|1080p60|...", resolution},
      on_off("osd-display",
             [](bool on) { return mosaic::set_osd(OsdSetting::AutoDisplay, on ? 1 : 0); }),
      osd("osd-timeout", OsdSetting::Timeout, 5, 50),
      osd("osd-h", OsdSetting::HOffset, 0, 20),
      osd("osd-v", OsdSetting::VOffset, 0, 20),
      osd("osd-gain", OsdSetting::Gain, 0, 10),
      on_off("mute", mosaic::set_mute),
  };
  const std::pair<const char*, PictureParam> pictures[] = {{"brightness", PictureParam::Brightness},
                                                           {"contrast", PictureParam::Contrast},
                                                           {"saturation", PictureParam::Saturation},
                                                           {"hue", PictureParam::Hue}};
  // Adds sixteen keys, brightness.A through hue.D; the init-capture copies the structured
  // binding's param into the lambda.
  for (const auto& [name, param] : pictures) {
    for (int output = 1; output <= 4; ++output) {
      keys.push_back(
          {std::string(name) + "." + output_letter(output), "0..100",
           [param = param, output](std::string_view value) -> std::optional<SettingCommand> {
             const auto n = whole_in(value, 0, 100);
             if (!n) return std::nullopt;
             return SettingCommand{
                 mosaic::set_image_value(param, output, *n), nullptr, {}, std::to_string(*n)};
           }});
    }
  }
  keys.push_back(bare("picture-reset", mosaic::picture_reset));
  keys.push_back(on_off("power", mosaic::set_power, &reply("POWE")));
  // The unit ID numbers the console offers: one per unit of a full device table.
  keys.push_back(range("id", 0, 254, mosaic::set_id_number));
  return keys;
}

const std::vector<Key>& keys() {
  // A function-local static: the language runs its initialisation once, and the pointers find_key
  // returns stay valid from then on.
  static const std::vector<Key> table = build_keys();
  return table;
}

const Key* find_key(std::string_view name) {
  for (const Key& key : keys())
    if (key.name == name) return &key;
  return nullptr;
}

// Quoted for a message, control characters escaped.
std::string quoted(std::string_view text) { return "\"" + escaped(text) + "\""; }

}  // namespace

SettingsPlan plan_settings(const std::vector<std::string>& arguments) {
  SettingsPlan plan;
  std::vector<const Key*> given;
  for (const std::string& argument : arguments) {
    // Without '=', eq is npos and substr keeps the whole argument as the name.
    const std::size_t eq = argument.find('=');
    const std::string_view name = std::string_view(argument).substr(0, eq);
    const Key* key = find_key(name);
    if (!key) {
      plan.error = "unknown setting " + quoted(name);
      break;
    }
    // A key given twice leaves open which value was meant.
    if (std::find(given.begin(), given.end(), key) != given.end()) {
      plan.error = key->name + " is given twice (" + quoted(argument) + ")";
      break;
    }
    // given holds table addresses, so the same key with two different values ("bezel=on",
    // "bezel=off") is refused too.
    given.push_back(key);
    const bool takes_value = !key->accepts.empty();
    // The '=' must be present exactly when the key takes a value: "wall-reset=" is refused as
    // taking none and "bezel" as needing one. "bezel-h=" reaches build with an empty value and is
    // refused there.
    if (takes_value != (eq != std::string::npos)) {
      plan.error = takes_value
                       ? key->name + " needs a value (" + key->name + "=" + key->accepts + ")"
                       : key->name + " takes no value";
      break;
    }
    const std::string_view value = takes_value ? std::string_view(argument).substr(eq + 1) : "";
    const auto command = key->build(value);
    if (!command) {
      plan.error = "bad value " + quoted(value) + " for " + key->name + " (" + key->accepts + ")";
      break;
    }
    plan.commands.push_back(*command);
    // setting keeps the argument as written, e.g. "bezel-h=020", while read_back holds "20".
    plan.commands.back().setting = argument;
  }
  // Commands built before a fault are dropped, so nothing goes out when any argument is bad.
  if (!plan.error.empty()) plan.commands.clear();
  return plan;
}

bool is_setting_argument(std::string_view argument) {
  // Any text with '=' counts, even with an unknown key, so that plan_settings reports it. A bare
  // word counts only when it names a key without value, so "bezel" alone is taken as a unit.
  if (argument.find('=') != std::string_view::npos) return true;
  const Key* key = find_key(argument);
  return key && key->accepts.empty();
}

std::vector<std::string> setting_key_help() {
  std::vector<std::string> lines;
  for (const Key& key : keys()) {
    // The four outputs of a picture value share one line.
    std::string name = key.name;
    // The B, C and D keys are skipped and the A key stands for all four:
    // "brightness.A|B|C|D=0..100".
    if (name.ends_with(".B") || name.ends_with(".C") || name.ends_with(".D")) continue;
    if (name.ends_with(".A")) name += "|B|C|D";
    lines.push_back(key.accepts.empty() ? name : name + "=" + key.accepts);
  }
  return lines;
}

}  // namespace settings
