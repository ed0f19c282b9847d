// Screenshot driver for scripts/demo when there is no display to work on: opens the
// console, presses "Search MAC" (which runs HALVEX from the console's folder) and saves
// the window with the device list filled; picks the first unit, presses "Connect" (the
// status read-back fills the window) and saves it; then saves the pages "TV Wall (2)"
// and "I/O Setup" as the read-back left them, "Image Adjust" after its "Refresh", and
// the traffic log window opened by "Log" with all of that exchange in it.
// Message boxes are printed, not shown; a question is answered Yes.
//   console_demo_shots FOLDER
// writes console-searched.png, console-connected.png, console-tv-wall-2.png,
// console-io-setup.png, console-image-adjust.png and console-log.png into FOLDER.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <functional>

#include "SaveWindow.h"
#include "traffic_log/TrafficLogWindow.h"
#include "window/Form1.h"
#include "window/Prompter.h"

namespace {

constexpr int kPaintWaitMs = 300;  // lets the window repaint before the grab

class PrintingPrompter : public Prompter {
 public:
  BoxAnswer show(BoxIcon icon, const QString& text) override {
    std::printf("console_demo_shots: message box: %s\n", qPrintable(text));
    return icon == BoxIcon::Question ? BoxAnswer::Yes : BoxAnswer::Ok;
  }
};

// One shot: what to do (false stops the run), then the file to save once repainted,
// of the console unless another window is named.
struct Shot {
  std::function<bool()> act;
  const char* file;
  QWidget* shown = nullptr;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: console_demo_shots FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));

  PrintingPrompter prompter;
  Form1 window(&prompter);
  window.show();

  std::deque<Shot> shots{
      {[&] {
         // The click returns once HALVEX has ended and the device list is filled.
         window.btn_sys_search->click();
         std::printf("console_demo_shots: the search found %d units\n", window.cbo_ipaddr->count());
         window.cbo_ipaddr->setCurrentIndex(0);
         return window.cbo_ipaddr->count() > 0;
       },
       "console-searched.png"},
      {[&] {
         // The click returns once the connect and the status read-back have ended.
         window.btn_con->click();
         std::printf("console_demo_shots: connected: %s\n", window.is_connected ? "yes" : "no");
         return window.is_connected;
       },
       "console-connected.png"},
      {[&] {
         window.opt_tv2->click();
         return true;
       },
       "console-tv-wall-2.png"},
      {[&] {
         window.opt_io->click();
         return true;
       },
       "console-io-setup.png"},
      {[&] {
         window.opt_image->click();
         window.btn_img_rst(5)->click();  // "Refresh": returns once the sixteen values are in
         return window.is_connected;
       },
       "console-image-adjust.png"},
      {[&] {
         window.btn_log->click();
         window.traffic_log_window->resize(900, 520);
         return true;
       },
       "console-log.png", window.traffic_log_window},
  };

  // Each shot runs once the window had time to repaint after the one before.
  std::function<void()> next = [&] {
    if (shots.empty()) {
      app.exit(0);
      return;
    }
    const Shot shot = shots.front();
    shots.pop_front();
    if (!shot.act()) {
      app.exit(1);
      return;
    }
    QWidget& shown = shot.shown != nullptr ? *shot.shown : window;
    QTimer::singleShot(
        kPaintWaitMs, Qt::PreciseTimer, &window, [&, &shown = shown, file = shot.file] {
          if (!SaveWindow(shown, folder.filePath(QLatin1String(file)), "console_demo_shots")) {
            app.exit(1);
            return;
          }
          next();
        });
  };
  QTimer::singleShot(kPaintWaitMs, Qt::PreciseTimer, &window, next);
  return app.exec();
}
