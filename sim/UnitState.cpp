/*
 * Turns one command line into the unit's answers and state changes. answer splits the line into a
 * keyword and blank-separated arguments, finds the row with that keyword in a static table of
 * Command rows, and calls the row's member-function handler with the row itself. One handler can
 * therefore serve many commands by reading the row's reply, field, max, param or address. Handlers
 * change wall_ directly, but network commands write pending_, which only SREL copies into net_,
 * raising the flag that takeRelink hands out once. Under the out-of-range fault, answers built
 * through readField carry 999 in place of the stored value.
 */
#include "UnitState.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "TextValues.h"

namespace wallsim {

// One row of the command table. Rows of the plain number commands name the
// state field they read or set; the other handlers use the row only for its
// answer keyword and parameter.
struct UnitState::Command {
  // Compared exactly and case-sensitively with the whole first word of the line.
  std::string_view keyword;
  // answer calls this through the row, passing the row itself, the parsed arguments and the list
  // the handler appends its answers to.
  void (UnitState::*handler)(const Command&, const Args&, Answers&);
  std::string_view reply;  // answer keyword; empty: the command is not answered
  // Null on rows whose handler is neither readNumber nor setNumber. Those two dereference it
  // without a check, so any row using them must set it.
  int WallState::*field = nullptr;
  // setNumber accepts 0..max inclusive, so with max 1, "SPOW 2" leaves power as it was and the
  // answer echoes the old value.
  int max = 999;           // highest value a setting takes
  bool echoValue = false;  // a setting's answer carries the new value
  // 0-based index into WallState::picture, from 0 for brightness to 3 for hue, read by setPicture
  // and readPicture.
  int param = 0;           // picture parameter of the picture rows
  // setPendingAddress uses this to pick which address of pending_ the command writes. It is null
  // on every other row.
  Ipv4 NetSettings::*address = nullptr;
};

namespace {

// readField puts this into every read answer while outOfRange_ is set, whatever the stored value.
constexpr int kReadOutOfRange = 999;
// SIMRE and SPIRE return picture values to this, the same value WallState starts every output
// with.
constexpr int kPictureDefault = 50;

// The wall size of each preset, by preset number: the two numbers of the console's
// button caption, in the order of the wall-size command's arguments ("2x3": 2 then 3).
struct PresetSize {
  int rows;
  int cols;
};
// Indexed by preset number, so SHOT takes 0..23 (24 rows). For example, "SHOT 6" gives a wall of 2
// rows and 3 columns.
constexpr PresetSize kPresetSizes[] = {
    {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {2, 3}, {3, 2}, {3, 4}, {4, 2}, {4, 3}, {4, 5},
    {1, 2}, {2, 1}, {1, 3}, {3, 1}, {1, 4}, {4, 1}, {2, 4}, {3, 5}, {5, 4}, {5, 3}, {6, 2}, {6, 3}};
constexpr int kPresets = static_cast<int>(std::size(kPresetSizes));

// Keyword up to the first blank, then the blank-separated arguments.
void SplitLine(std::string_view line, std::string_view& keyword, UnitState::Args& args) {
  // A line with no blank is all keyword and has no arguments. A line that starts with a blank gets
  // an empty keyword, which matches no row, so it is not answered.
  const std::size_t blank = line.find(' ');
  keyword = line.substr(0, blank);
  args.clear();
  if (blank == std::string_view::npos) return;
  std::string_view rest = line.substr(blank + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find(' ');
    // end == 0 means a second blank in a row, which adds no empty argument. For example, "SMN 2
    // 3" yields {"2", "3"}, and a trailing blank adds nothing.
    if (end != 0) args.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

// Gives an empty optional when argument i is absent, cannot be read by ParseTypedNumber, or lies
// outside min..max inclusive. Callers take that as "change nothing".
std::optional<int> Arg(const UnitState::Args& args, std::size_t i, int min, int max) {
  if (i >= args.size()) return std::nullopt;
  const std::optional<int> value = ParseTypedNumber(args[i]);
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

}  // namespace

// pending_ starts equal to the applied settings, so an SREL with no address or mode command before
// it reapplies the same values.
UnitState::UnitState(const WallState& initial, const NetSettings& net, bool outOfRange)
    : wall_(initial), net_(net), pending_(net), outOfRange_(outOfRange) {}

const std::vector<UnitState::Command>& UnitState::Commands() {
  using U = UnitState;
  using W = WallState;
  // Built once, on the first call, as a function-local static, and shared by every UnitState.
  static const std::vector<Command> commands = {
      {.keyword = "RPOW", .handler = &U::readNumber, .reply = "POWE", .field = &W::power},
      {.keyword = "SPOW",
       .handler = &U::setNumber,
       .reply = "POWE",
       .field = &W::power,
       .max = 1,
       .echoValue = true},
      {.keyword = "RMDN", .handler = &U::readNumber, .reply = "MODN", .field = &W::id},
      {.keyword = "SMDN", .handler = &U::setNumber, .reply = "", .field = &W::id},
      {.keyword = "RVER", .handler = &U::readVersion, .reply = "VERS"},
      {.keyword = "SDEF", .handler = &U::factoryDefaults, .reply = "DEFA"},
      {.keyword = "RIPM", .handler = &U::readIpMode, .reply = "IPMD"},
      {.keyword = "SIPM", .handler = &U::setIpMode, .reply = "IPMD"},
      {.keyword = "RLINK", .handler = &U::readLink, .reply = "IP00"},
      {.keyword = "SIPA",
       .handler = &U::setPendingAddress,
       .reply = "IPA0",
       .address = &NetSettings::ip},
      {.keyword = "SMAA",
       .handler = &U::setPendingAddress,
       .reply = "MAA0",
       .address = &NetSettings::mask},
      {.keyword = "SGAA",
       .handler = &U::setPendingAddress,
       .reply = "GAA0",
       .address = &NetSettings::gateway},
      {.keyword = "SREL", .handler = &U::relink, .reply = "RELI"},
      {.keyword = "SHOT", .handler = &U::recallPreset, .reply = "HOTK"},
      {.keyword = "SMN", .handler = &U::setWallSize, .reply = "MNC"},
      {.keyword = "SWDE", .handler = &U::wallReset, .reply = "WDEF"},
      {.keyword = "SBEZ", .handler = &U::setNumber, .reply = "", .field = &W::bezel, .max = 1},
      {.keyword = "RBEZ", .handler = &U::readNumber, .reply = "BEZE", .field = &W::bezel},
      {.keyword = "SBH",
       .handler = &U::setNumber,
       .reply = "BHV",
       .field = &W::bezelH,
       .echoValue = true},
      {.keyword = "SBV",
       .handler = &U::setNumber,
       .reply = "BVV",
       .field = &W::bezelV,
       .echoValue = true},
      {.keyword = "RBH", .handler = &U::readNumber, .reply = "BHV", .field = &W::bezelH},
      {.keyword = "RBV", .handler = &U::readNumber, .reply = "BVV", .field = &W::bezelV},
      {.keyword = "SFAVE", .handler = &U::storeFavourite, .reply = ""},
      {.keyword = "RFAVE", .handler = &U::recallFavourite, .reply = "RFAV"},
      {.keyword = "SRES", .handler = &U::setNumber, .reply = "", .field = &W::resolution},
      {.keyword = "RRES", .handler = &U::readNumber, .reply = "RESO", .field = &W::resolution},
      {.keyword = "SOSDD", .handler = &U::setNumber, .reply = "", .field = &W::osdDisplay},
      {.keyword = "SOSDH", .handler = &U::setNumber, .reply = "", .field = &W::osdH},
      {.keyword = "SOSDV", .handler = &U::setNumber, .reply = "", .field = &W::osdV},
      {.keyword = "SOSDT", .handler = &U::setNumber, .reply = "", .field = &W::osdTimeout},
      {.keyword = "SOSDG", .handler = &U::setNumber, .reply = "", .field = &W::osdGain},
      {.keyword = "ROSDD", .handler = &U::readNumber, .reply = "OSDD", .field = &W::osdDisplay},
      {.keyword = "ROSDT", .handler = &U::readNumber, .reply = "OSDT", .field = &W::osdTimeout},
      {.keyword = "ROSDH", .handler = &U::readNumber, .reply = "OSDH", .field = &W::osdH},
      {.keyword = "ROSDV", .handler = &U::readNumber, .reply = "OSDV", .field = &W::osdV},
      {.keyword = "ROSDG", .handler = &U::readNumber, .reply = "OSDG", .field = &W::osdGain},
      {.keyword = "SMUTE", .handler = &U::setNumber, .reply = "", .field = &W::mute, .max = 1},
      {.keyword = "RMUTE", .handler = &U::readNumber, .reply = "MUTE", .field = &W::mute},
      {.keyword = "SOSDI", .handler = &U::acknowledge, .reply = "OSDI"},
      {.keyword = "SOSDR", .handler = &U::osdReset, .reply = "OSDR"},
      {.keyword = "SBRI", .handler = &U::setPicture, .reply = "", .param = 0},
      {.keyword = "SCON", .handler = &U::setPicture, .reply = "", .param = 1},
      {.keyword = "SSAT", .handler = &U::setPicture, .reply = "", .param = 2},
      {.keyword = "SHUE", .handler = &U::setPicture, .reply = "", .param = 3},
      {.keyword = "RBRI", .handler = &U::readPicture, .reply = "BRIV", .param = 0},
      {.keyword = "RCON", .handler = &U::readPicture, .reply = "CONV", .param = 1},
      {.keyword = "RSAT", .handler = &U::readPicture, .reply = "SATV", .param = 2},
      {.keyword = "RHUE", .handler = &U::readPicture, .reply = "HUEV", .param = 3},
      {.keyword = "SIMRE", .handler = &U::pictureParamReset, .reply = "IMRE"},
      {.keyword = "SPIRE", .handler = &U::pictureReset, .reply = ""},
  };
  return commands;
}

std::vector<std::string> UnitState::answer(const std::string& line) {
  std::string_view keyword;
  Args args;
  SplitLine(line, keyword, args);
  Answers answers;
  const auto& commands = Commands();
  // Linear search that stops at the first row whose keyword equals the line's keyword.
  const auto row = std::find_if(commands.begin(), commands.end(),
                                [&](const Command& c) { return c.keyword == keyword; });
  // For an unknown keyword no handler runs, so the returned list is empty.
  if (row != commands.end()) (this->*(row->handler))(*row, args, answers);
  return answers;
}

void UnitState::setNet(const NetSettings& net) {
  net_ = net;
  pending_ = net;
}

// std::exchange returns the flag and clears it in one step, so a second call returns false until
// another SREL.
bool UnitState::takeRelink() { return std::exchange(relink_, false); }

std::string UnitState::readField(int value) const {
  // Only readNumber, readIpMode, recallFavourite and readPicture go through here. Set echoes,
  // SIPM's answer, RLINK and RVER format their values directly, so the fault leaves those answers
  // unchanged.
  return ThreeDigits(outOfRange_ ? kReadOutOfRange : value);
}

void UnitState::readNumber(const Command& c, const Args&, Answers& out) {
  out.push_back(std::string(c.reply) + readField(wall_.*c.field));
}

void UnitState::setNumber(const Command& c, const Args& args, Answers& out) {
  // An absent, unreadable or out-of-range argument keeps the old value. An echoing row then
  // answers with that old value: "SBH 1000" leaves bezelH at 10 and answers "BHV" followed by 10
  // in three digits.
  if (const auto value = Arg(args, 0, 0, c.max)) wall_.*c.field = *value;
  if (c.reply.empty()) return;
  out.push_back(std::string(c.reply) + (c.echoValue ? ThreeDigits(wall_.*c.field) : ""));
}

void UnitState::acknowledge(const Command& c, const Args&, Answers& out) {
  out.emplace_back(c.reply);
}

void UnitState::readVersion(const Command& c, const Args&, Answers& out) {
  out.push_back(std::string(c.reply) + wall_.fw);
}

void UnitState::factoryDefaults(const Command& c, const Args& args, Answers& out) {
  // The copy is needed because WallState{} would reset fw to "205". The reset also restores the
  // favourites and picture values, but it leaves the network settings alone.
  const std::string fw = wall_.fw;  // the firmware stays what it is
  wall_ = WallState{};
  wall_.fw = fw;
  acknowledge(c, args, out);
}

void UnitState::readIpMode(const Command& c, const Args&, Answers& out) {
  // Reads the applied net_, so after an SIPM this still shows the old mode until SREL.
  out.push_back(std::string(c.reply) + readField(net_.ipMode));
}

void UnitState::setIpMode(const Command& c, const Args& args, Answers& out) {
  // The answer echoes the pending mode: the new mode when the argument is 0 or 1, otherwise
  // whatever was pending before.
  if (const auto mode = Arg(args, 0, 0, 1)) pending_.ipMode = static_cast<uint8_t>(*mode);
  out.push_back(std::string(c.reply) + ThreeDigits(pending_.ipMode));
}

void UnitState::readLink(const Command& c, const Args&, Answers& out) {
  std::string text(c.reply);
  bool first = true;
  // Ip, then mask, then gateway, four octets each, gives 12 three-digit fields separated by four
  // blanks. It reads net_, not pending_, so addresses sent before SREL do not show yet.
  for (const Ipv4* address : {&net_.ip, &net_.mask, &net_.gateway}) {
    for (uint8_t part : *address) {
      if (!first) text += "    ";
      first = false;
      text += ThreeDigits(part);
    }
  }
  out.push_back(text);
}

void UnitState::setPendingAddress(const Command& c, const Args& args, Answers& out) {
  if (!args.empty()) {
    // Text that ParseDottedAddress cannot read leaves the pending address as it was. The
    // acknowledgement is sent either way.
    if (const auto address = ParseDottedAddress(args[0])) pending_.*c.address = *address;
  }
  acknowledge(c, args, out);
}

void UnitState::relink(const Command& c, const Args& args, Answers& out) {
  // Applies every pending network change at once, then raises relink_ so the caller can learn
  // through takeRelink that the settings changed.
  acknowledge(c, args, out);
  net_ = pending_;
  relink_ = true;
}

void UnitState::recallPreset(const Command& c, const Args& args, Answers& out) {
  // Setting a preset also sets the wall size from kPresetSizes. An invalid preset changes nothing,
  // but HOTK is still answered.
  if (const auto preset = Arg(args, 0, 0, kPresets - 1)) {
    wall_.preset = *preset;
    wall_.rows = kPresetSizes[*preset].rows;
    wall_.cols = kPresetSizes[*preset].cols;
  }
  acknowledge(c, args, out);
}

void UnitState::setWallSize(const Command& c, const Args& args, Answers& out) {
  // Both numbers must be readable within 0..999, otherwise neither changes. The preset number is
  // left as it was.
  const auto rows = Arg(args, 0, 0, 999);
  const auto cols = Arg(args, 1, 0, 999);
  if (rows && cols) {
    wall_.rows = *rows;
    wall_.cols = *cols;
  }
  acknowledge(c, args, out);
}

void UnitState::wallReset(const Command& c, const Args& args, Answers& out) {
  // A default-constructed WallState supplies the factory values (1 by 1, bezel widths 10). The
  // preset, the bezel switch and the favourites stay untouched.
  const WallState defaults;
  wall_.rows = defaults.rows;
  wall_.cols = defaults.cols;
  wall_.bezelH = defaults.bezelH;
  wall_.bezelV = defaults.bezelV;
  acknowledge(c, args, out);
}

void UnitState::storeFavourite(const Command&, const Args& args, Answers&) {
  // Slot 1..5 maps to index 0..4 and stores a snapshot of the current wall. The row has no answer,
  // and the handler writes none.
  if (const auto n = Arg(args, 0, 1, kFavourites)) {
    wall_.favourites[*n - 1] =
        Favourite{wall_.rows, wall_.cols, wall_.preset, wall_.bezel, wall_.bezelH, wall_.bezelV};
  }
}

void UnitState::recallFavourite(const Command& c, const Args& args, Answers& out) {
  // The range is kept wide so that a readable number outside 1..5 is still echoed: "RFAVE 7"
  // recalls nothing and answers "RFAV" with 7 in three digits. An unreadable argument echoes 0.
  const auto n = Arg(args, 0, 0, 999);
  if (n && *n >= 1 && *n <= kFavourites) {
    const Favourite& f = wall_.favourites[*n - 1];
    wall_.rows = f.rows;
    wall_.cols = f.cols;
    wall_.preset = f.preset;
    wall_.bezel = f.bezel;
    wall_.bezelH = f.bezelH;
    wall_.bezelV = f.bezelV;
  }
  out.push_back(std::string(c.reply) + readField(n.value_or(0)));
}

void UnitState::osdReset(const Command& c, const Args& args, Answers& out) {
  wall_.osdDisplay = 0;
  wall_.osdTimeout = 5;
  wall_.osdH = 5;
  wall_.osdV = 5;
  wall_.osdGain = 2;
  wall_.mute = 0;  // the console shows mute OFF after an OSD reset
  acknowledge(c, args, out);
}

void UnitState::setPicture(const Command& c, const Args& args, Answers&) {
  // Output 1..4 maps to column output-1, and both arguments must be valid for anything to change.
  // The row's reply is empty and nothing is appended.
  const auto output = Arg(args, 0, 1, kOutputs);
  const auto value = Arg(args, 1, 0, 999);
  if (output && value) wall_.picture[c.param][*output - 1] = *value;
}

void UnitState::readPicture(const Command& c, const Args& args, Answers& out) {
  const auto output = Arg(args, 0, 1, kOutputs);
  if (!output) return;  // no output to name in the answer
  // For example, "RCON 2" answers "OUTPUT2CONV" followed by readField of picture[1][1].
  out.push_back("OUTPUT" + std::to_string(*output) + std::string(c.reply) +
                readField(wall_.picture[c.param][*output - 1]));
}

void UnitState::pictureParamReset(const Command& c, const Args& args, Answers& out) {
  // This argument is 1-based (1 brightness .. 4 hue), unlike the rows' 0-based param. It resets
  // that parameter on all four outputs, and the acknowledgement comes even for a bad argument.
  if (const auto param = Arg(args, 0, 1, kPictureParams)) {
    wall_.picture[*param - 1].fill(kPictureDefault);
  }
  acknowledge(c, args, out);
}

void UnitState::pictureReset(const Command&, const Args&, Answers&) {
  // Resets every parameter on every output and writes no answer.
  for (auto& param : wall_.picture) param.fill(kPictureDefault);
}

}  // namespace wallsim
