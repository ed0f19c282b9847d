/*
 * Describes one non-factory unit in two forms: custom_state() is the raw state as wallsim's unit
 * file states it, and custom_values() is that unit as status must report it. default_values()
 * gives the factory report. Both reports end with the unit's network values.
 */
#include "CustomUnit.h"

#include <QJsonArray>

#include "Wallsim.h"

// The raw form is spelled differently from the report, as custom_values() shows. For example, fw
// "312" is reported as firmware "3.12", power 0 as "off", and one number such as contrast 60
// appears as 60 on all four outputs.
QJsonObject custom_state() {
  return {{"power", 0},        {"id", 3},
          {"fw", "312"},       {"bezel", 1},
          {"bezel_h", 20},     {"bezel_v", 255},
          {"resolution", 28},  {"osd_display", 1},
          {"osd_timeout", 40}, {"osd_h", 7},
          {"osd_v", 20},       {"osd_gain", 9},
          {"mute", 1},         {"brightness", QJsonArray{1, 2, 3, 4}},
          {"contrast", 60},    {"saturation", QJsonArray{10, 20, 30, 40}},
          {"hue", 100}};
}

namespace {

QJsonObject with_network(QJsonObject values, int index) {
  values.insert("ip-mode", "static");
  values.insert("ip", unit_ip_text(index));
  values.insert("mask", "255.255.255.0");
  values.insert("gateway", "10.77.0.1");
  return values;
}

// Splits one picture value into the keys name.A to name.D, so `outputs` needs at least four
// entries. For example, brightness {1, 2, 3, 4} gives brightness.A = 1 through brightness.D = 4.
void put_picture(QJsonObject& values, const char* name, const QList<int>& outputs) {
  for (int o = 0; o < 4; ++o)
    values.insert(QStringLiteral("%1.%2").arg(name).arg(QChar('A' + o)), outputs[o]);
}

}  // namespace

QJsonObject custom_values(int index) {
  QJsonObject values{
      {"power", "off"},    {"id", 3},        {"firmware", "3.12"}, {"bezel", "on"},
      {"bezel-h", 20},     {"bezel-v", 255}, {"resolution", 28},   {"osd-display", "on"},
      {"osd-timeout", 40}, {"osd-h", 7},     {"osd-v", 20},        {"osd-gain", 9},
      {"mute", "on"}};
  put_picture(values, "brightness", {1, 2, 3, 4});
  put_picture(values, "contrast", {60, 60, 60, 60});
  put_picture(values, "saturation", {10, 20, 30, 40});
  put_picture(values, "hue", {100, 100, 100, 100});
  return with_network(values, index);
}

QJsonObject default_values(int index) {
  QJsonObject values{
      {"power", "on"},     {"id", 0},       {"firmware", "2.05"}, {"bezel", "off"},
      {"bezel-h", 10},     {"bezel-v", 10}, {"resolution", 20},   {"osd-display", "off"},
      {"osd-timeout", 10}, {"osd-h", 5},    {"osd-v", 5},         {"osd-gain", 2},
      {"mute", "off"}};
  for (const char* name : {"brightness", "contrast", "saturation", "hue"})
    put_picture(values, name, {50, 50, 50, 50});
  return with_network(values, index);
}
