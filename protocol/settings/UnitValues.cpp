/*
 * Builds, once, the list of status queries with the reply layout, decoder and value names of each,
 * and turns one reply line into named Values. A read's names are matched by position to what its
 * decoder yields: one name, or three for the address reply. A field of the wrong form becomes an
 * unreadable Value holding the text as sent.
 */
#include "protocol/settings/UnitValues.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "protocol/control/Commands.h"
#include "protocol/control/DecimalText.h"
#include "protocol/control/NumberText.h"
#include "protocol/discovery/SplitDotted.h"

namespace settings {

namespace {

using mosaic::OsdSetting;
using mosaic::PictureParam;
using mosaic::reply;

// The names is_network_value recognises; they match the ip-mode read and the three names of the
// address read.
constexpr std::array<std::string_view, 4> kNetworkValues{"ip-mode", "ip", "mask", "gateway"};

// The picture values by parameter, with the reply keyword of each.
struct PictureRow {
  PictureParam param;
  const char* name;
  const mosaic::ReplyLayout* reply;
};

Value number_value(const std::string& name, long long n) {
  // Only values built here are flagged as numbers; named ones stay text.
  return {name, mosaic::plain_number(n), true};
}

// 0 and 1 by their names, any other number as it is.
Value named_pair(const std::string& name, long long n, const char* zero, const char* one) {
  // named_pair(name, 2, "off", "on") gives the number 2, so an unexpected code still shows.
  if (n == 0) return {name, zero, false};
  if (n == 1) return {name, one, false};
  return number_value(name, n);
}

// A reply's number field: exactly three decimal digits.
bool is_number_field(std::string_view field) {
  // Exactly three characters, all digits: "7" and "0077" are not fields.
  return field.size() == 3 && halvex::IsDigitsOnly(field);
}

// "IP00" fields first..first+3 as a plain dotted address ("010" -> "10"); unreadable,
// with the fields as sent, when one is not three digits up to 255.
Value address_from(const std::string& name, std::string_view line, int first) {
  std::string fields, plain;
  bool readable = true;
  for (int i = first; i < first + 4; ++i) {
    // Field i of the IP00 layout: the address uses fields 0..3, the mask 4..7 and the gateway
    // 8..11.
    const std::string field = mosaic::value_text(line, reply("IP00"), i);
    if (i > first) {
      fields += '.';
      plain += '.';
    }
    fields += field;
    readable = readable && is_number_field(field) && mosaic::field_number(field) <= 255;
    plain += mosaic::plain_number(mosaic::field_number(field));
  }
  return readable ? Value{name, plain, false} : Value{name, fields, false, false};
}

std::vector<StatusRead> build_reads() {
  std::vector<StatusRead> reads = {
      {mosaic::read_power(), &reply("POWE"), Decode::OffIf000, {"power"}},
      {mosaic::read_id_number(), &reply("MODN"), Decode::Number, {"id"}},
      {mosaic::read_bezel(), &reply("BEZE"), Decode::OffIf000, {"bezel"}},
      {mosaic::read_version(), &reply("VERS"), Decode::Version, {"firmware"}},
      {mosaic::read_ip_mode(), &reply("IPMD"), Decode::StaticDhcp, {"ip-mode"}},
      {mosaic::read_link(), &reply("IP00"), Decode::Addresses, {"ip", "mask", "gateway"}},
      {mosaic::read_bezel_h(), &reply("BHV"), Decode::Number, {"bezel-h"}},
      {mosaic::read_bezel_v(), &reply("BVV"), Decode::Number, {"bezel-v"}},
      {mosaic::read_resolution(), &reply("RESO"), Decode::Number, {"resolution"}},
      {mosaic::read_osd(OsdSetting::AutoDisplay), &reply("OSDD"), Decode::OffOn, {"osd-display"}},
      {mosaic::read_osd(OsdSetting::Timeout), &reply("OSDT"), Decode::Number, {"osd-timeout"}},
      {mosaic::read_osd(OsdSetting::HOffset), &reply("OSDH"), Decode::Number, {"osd-h"}},
      {mosaic::read_osd(OsdSetting::VOffset), &reply("OSDV"), Decode::Number, {"osd-v"}},
      {mosaic::read_osd(OsdSetting::Gain), &reply("OSDG"), Decode::Number, {"osd-gain"}},
      {mosaic::read_mute(), &reply("MUTE"), Decode::OnIf001, {"mute"}},
  };
  const PictureRow pictures[] = {{PictureParam::Brightness, "brightness", &reply("BRIV")},
                                 {PictureParam::Contrast, "contrast", &reply("CONV")},
                                 {PictureParam::Saturation, "saturation", &reply("SATV")},
                                 {PictureParam::Hue, "hue", &reply("HUEV")}};
  // Adds the sixteen picture reads, four parameters by outputs A to D, after the console's reads.
  for (const PictureRow& row : pictures) {
    for (int output = 1; output <= 4; ++output) {
      reads.push_back({mosaic::read_image_value(row.param, output),
                       row.reply,
                       Decode::Number,
                       {std::string(row.name) + "." + output_letter(output)}});
    }
  }
  return reads;
}

}  // namespace

const std::vector<StatusRead>& status_reads() {
  // Built on first call; the order of the vector is the order in which the queries are sent.
  static const std::vector<StatusRead> reads = build_reads();
  return reads;
}

std::vector<Value> decode_reply(const StatusRead& read, std::string_view line) {
  // The address reply carries three values, each from its own four fields, so it skips the
  // single-field path below.
  if (read.decode == Decode::Addresses) {
    return {address_from(read.names[0], line, 0), address_from(read.names[1], line, 4),
            address_from(read.names[2], line, 8)};
  }
  const std::string& name = read.names.front();
  const std::string field = mosaic::value_text(line, *read.reply);
  // A non-number field yields one unreadable Value with the field as sent, whatever the decoder.
  if (!is_number_field(field)) return {{name, field, false, false}};
  const long long n = mosaic::field_number(field);
  switch (read.decode) {
    case Decode::Number:
      return {number_value(name, n)};
    case Decode::OffIf000:
      // OffIf000 and OnIf001 differ on other codes: "002" is on here but off under OnIf001.
      return {{name, field == "000" ? "off" : "on", false}};
    case Decode::OnIf001:
      return {{name, field == "001" ? "on" : "off", false}};
    case Decode::OffOn:
      return {named_pair(name, n, "off", "on")};
    case Decode::StaticDhcp:
      return {named_pair(name, n, "static", "dhcp")};
    case Decode::Version:
      // "205" becomes "2" + "." + "05", that is "2.05".
      return {{name, field.substr(0, 1) + "." + field.substr(1), false}};
    case Decode::Addresses:
      break;
  }
  // Reached only for Addresses, which returns before the switch.
  return {};
}

std::vector<Value> unreadable_values(const std::vector<Value>& values) {
  std::vector<Value> list;
  std::copy_if(values.begin(), values.end(), std::back_inserter(list),
               [](const Value& v) { return !v.readable; });
  return list;
}

bool is_network_value(std::string_view name) {
  return std::find(kNetworkValues.begin(), kNetworkValues.end(), name) != kNetworkValues.end();
}

std::string output_letter(int output) {
  // Output 1 gives "A" and 4 gives "D".
  return std::string(1, static_cast<char>('A' + output - 1));
}

}  // namespace settings
