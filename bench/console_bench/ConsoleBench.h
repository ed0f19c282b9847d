#pragma once
// What the console benchmarks share beyond BenchCommon.h: a prompter that answers at
// once and records, the device list filled as a search would leave it, the console's
// read-back queries, and its figures set against the reference clients.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "BenchCommon.h"
#include "window/Prompter.h"

class Form1;

namespace bench {

// Answers OK, or Yes to a question, without showing anything; keeps every text.
class RecordingPrompter : public Prompter {
 public:
  BoxAnswer show(BoxIcon icon, const QString& text) override {
    texts << text;
    return icon == BoxIcon::Question ? BoxAnswer::Yes : BoxAnswer::Ok;
  }
  QStringList texts;
};

// The offscreen platform unless the caller chose one.
void use_offscreen_platform();

// The device list as "Search MAC" leaves it: units 0..count-1 of wallsim, entry 0
// selected, "Connect Interface" usable.
void fill_device_list(Form1& window, int count);

// "Connect" on the filled device list: true when it ended connected, with the status
// read-back's "Refresh completed !" as the only message, which is then forgotten;
// otherwise false, after saying so on stderr in `program`'s name.
bool connect_console(Form1& window, RecordingPrompter& prompter, const char* program);

// The queries of the console's read-backs, in the order it sends them: "Refresh" of
// "Image Adjust" (16), of "I/O Setup" (7), and what "Connect" sends once the link is
// open: "SOSDI", then the status read-back's 15 queries.
const std::vector<std::string>& image_readback_queries();
const std::vector<std::string>& io_readback_queries();
const std::vector<std::string>& connect_queries();

// The medians of one exchange as the console and the two reference clients made it,
// each over the same runs: "<name>_console", "<name>_plain_client" and
// "<name>_event_loop_client" in ms, then the console's ratio to the plain client and
// its ratio to the event-loop client (which, like the console, waits in an event loop)
// against `target_ratio`.
void print_against_references(const std::string& name, const std::vector<double>& console_ms,
                              const std::vector<double>& plain_ms,
                              const std::vector<double>& event_loop_ms, const std::string& what,
                              double target_ratio);

}  // namespace bench
