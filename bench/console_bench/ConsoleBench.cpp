/*
 * Console-specific benchmark helpers: they set Form1's device list to units 0..count-1 of wallsim,
 * press "Connect" and judge the result by the connection flags and the prompter's recorded texts,
 * list the query strings of the console's read-backs in the order it sends them, and print the
 * console's medians against the two reference clients. The query lists are function-local statics,
 * built once on first use and returned by reference.
 */
#include "ConsoleBench.h"

#include <QComboBox>
#include <QGroupBox>

#include <cstdio>

#include "protocol/control/Commands.h"
#include "window/Form1.h"

namespace bench {

void use_offscreen_platform() {
  // Qt reads this variable when the application object is constructed, so the call must come
  // first; an unset or empty value counts as no choice.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

void fill_device_list(Form1& window, int count) {
  window.cbo_ipaddr->clear();
  // unit_ip gets one more slot than there are units, and that slot stays empty.
  window.unit_ip.assign(static_cast<std::size_t>(count) + 1, QString());
  for (int k = 0; k < count; ++k) {
    window.cbo_ipaddr->addItem(sim_mac(k));
    window.unit_ip[static_cast<std::size_t>(k)] = sim_ip(k);
  }
  // The count is narrowed to uint8_t, so it has to stay below 256 to keep its value.
  window.unit_count = static_cast<uint8_t>(count);
  window.fill_id_list();
  window.cbo_ipaddr->setCurrentIndex(0);
  window.con_interface->setEnabled(true);
}

bool connect_console(Form1& window, RecordingPrompter& prompter, const char* program) {
  // Cleared first, so only this connect's messages are compared; clearing again afterwards hands
  // the next caller an empty list whether or not the connect succeeded.
  prompter.texts.clear();
  window.btn_con_Click();
  // All three checks must hold: the link is connected, osd_info_flag equals 2, and the prompter
  // saw exactly one text, with no other messages.
  const bool ok = window.is_connected && window.osd_info_flag == 2 &&
                  prompter.texts == QStringList{QStringLiteral("Refresh completed !")};
  if (!ok)
    std::fprintf(stderr, "%s: the connect to the unit failed: %s\n", program,
                 qPrintable(prompter.texts.join(QStringLiteral(" | "))));
  prompter.texts.clear();
  return ok;
}

const std::vector<std::string>& image_readback_queries() {
  static const std::vector<std::string> queries = [] {
    std::vector<std::string> list;
    // The parameter is the outer loop and the output the inner one: index 0 is Brightness of
    // output 1, and index 4 is Contrast of output 1.
    for (const auto param : {mosaic::PictureParam::Brightness, mosaic::PictureParam::Contrast,
                             mosaic::PictureParam::Saturation, mosaic::PictureParam::Hue})
      for (int output = 1; output <= 4; ++output)
        list.push_back(mosaic::read_image_value(param, output));
    return list;
  }();
  return queries;
}

const std::vector<std::string>& io_readback_queries() {
  using mosaic::OsdSetting;
  static const std::vector<std::string> queries = {mosaic::read_resolution(),
                                                   mosaic::read_osd(OsdSetting::AutoDisplay),
                                                   mosaic::read_osd(OsdSetting::Timeout),
                                                   mosaic::read_osd(OsdSetting::HOffset),
                                                   mosaic::read_osd(OsdSetting::VOffset),
                                                   mosaic::read_osd(OsdSetting::Gain),
                                                   mosaic::read_mute()};
  return queries;
}

const std::vector<std::string>& connect_queries() {
  static const std::vector<std::string> queries = [] {
    std::vector<std::string> list = {
        mosaic::osd_info(),   mosaic::read_power(),   mosaic::read_id_number(),
        mosaic::read_bezel(), mosaic::read_version(), mosaic::read_ip_mode(),
        mosaic::read_link(),  mosaic::read_bezel_h(), mosaic::read_bezel_v()};
    // Both calls return the same static vector, so begin() and end() point into one object, which
    // insert requires.
    list.insert(list.end(), io_readback_queries().begin(), io_readback_queries().end());
    return list;
  }();
  return queries;
}

void print_against_references(const std::string& name, const std::vector<double>& console_ms,
                              const std::vector<double>& plain_ms,
                              const std::vector<double>& event_loop_ms, const std::string& what,
                              double target_ratio) {
  // The run count in the text is taken from console_ms alone.
  const std::string over = "median of " + std::to_string(console_ms.size()) + " runs, " + what;
  auto print_time = [&](const std::string& client, const std::vector<double>& ms) {
    print_figure(name + "_" + client, median(ms), "ms",
                 over + ", min " + fixed(minimum(ms), 3) + " ms");
  };
  print_time("console", console_ms);
  print_time("plain_client", plain_ms);
  print_time("event_loop_client", event_loop_ms);
  const double console = median(console_ms), plain = median(plain_ms),
               event_loop = median(event_loop_ms);
  // An empty vector has a median of 0, and a zero denominator yields a ratio of 0 instead of a
  // division. For example, console 12 ms over event-loop 5 ms gives 2.4, which is MISSED against a
  // target of 2.0.
  const double ratio = event_loop > 0 ? console / event_loop : 0;
  print_figure(name + "_plain_ratio", plain > 0 ? console / plain : 0, "x",
               "console / plain client");
  print_figure(name + "_event_loop_ratio", ratio, "x", "console / event-loop client",
               "<= " + fixed(target_ratio, 1), ratio <= target_ratio);
}

}  // namespace bench
