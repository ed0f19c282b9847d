#pragma once
// What a read of a unit's status asks and what each answer is worth: the queries in the
// order they go out (the console's status read-back, then the sixteen picture values),
// and the named values decoded from each reply line.
#include <string>
#include <string_view>
#include <vector>

#include "protocol/control/ReplyFields.h"

namespace settings {

// One named value as it is shown and stored: "on", "2.05", "10.77.0.11", "50". A value
// whose reply field does not have the reply's form (three digits; in "IP00" twelve
// fields of three digits, each up to 255) is unreadable: its text is then the field as
// the unit sent it ("1x0.077.000.011" for an address), never a guess at the number.
struct Value {
  std::string name;
  std::string text;
  bool is_number = false;  // written as a number in JSON
  bool readable = true;

  bool operator==(const Value&) const = default;
};

// How a reply's value field turns into values.
enum class Decode {
  Number,      // the field as a whole number
  OffIf000,    // "000" off, anything else on
  OnIf001,     // "001" on, anything else off
  OffOn,       // 0 off, 1 on, any other number as it is
  StaticDhcp,  // 0 static, 1 dhcp, any other number as it is
  Version,     // "205" -> "2.05"
  Addresses,   // "IP00": address, net mask, gateway
};

struct StatusRead {
  std::string query;
  const mosaic::ReplyLayout* reply;
  Decode decode;
  std::vector<std::string> names;  // the values the reply gives, in order
};

// Every query of a status read, in the order they are sent.
const std::vector<StatusRead>& status_reads();

// The values of one reply line that carries the read's keyword; a field of the wrong
// form gives an unreadable value.
std::vector<Value> decode_reply(const StatusRead& read, std::string_view line);

// The values that could not be read.
std::vector<Value> unreadable_values(const std::vector<Value>& values);

// The names of the network values, restored only on request.
bool is_network_value(std::string_view name);

// "A".."D" for outputs 1..4.
std::string output_letter(int output);

}  // namespace settings
