#pragma once
// Chooses the event loop the command line waits in; call before the application object
// is made.

namespace cli {

// The command line has no GLib sources to serve, and Qt's own poll-based loop costs
// less per wake-up: every reply wait wakes the loop once or twice, so a status read of
// many units spends a good part of its time there.
void use_plain_event_loop();

}  // namespace cli
