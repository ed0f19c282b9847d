#pragma once
// The console test fixture: a window with a scripted prompter, controls found by their
// names, and the device list filled through the window's own operation, as a device
// search fills it.
#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include <memory>

#include "QStringPrinter.h"
#include "ScriptedPrompter.h"
#include "Wallsim.h"
#include "window/Form1.h"

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { window = std::make_unique<Form1>(&prompter); }

  // The control named `name` ("cbo_image_bri(1)"), or nullptr.
  template <typename T = QWidget>
  T* control(const char* name) const {
    return window->findChild<T*>(QLatin1String(name));
  }

  // Entries with MACs unit_mac(0..) and addresses `ips`, the ID list filled, "Connect
  // Interface" usable; entry `selected` chosen (-1: none).
  void set_units(const QStringList& ips, int selected);
  // "Connect" pressed; returns once the connect has ended.
  void connect_units();
  // wallsim started with `units` (into `sim`), every unit in the device list at its
  // address, entry `selected` connected. Use with ASSERT_NO_FATAL_FAILURE.
  void start_wallsim(const QJsonArray& units, int selected);
  // What the selected unit receives from a connect: "SOSDI", then the status read-back.
  static QStringList connect_commands();
  // What unit `unit` of `sim` received after the connect's own traffic, which only the
  // unit selected at the connect had: its log without a leading connect_commands().
  QStringList after_connect(int unit) const;
  // A status read-back or recall has ended, whatever its outcome: bar hidden, the top
  // frames usable again, no read-back running, every step variable back at 0.
  void expect_long_readback_ended() const;
  // The window is in the disconnected state of the link-loss routine.
  void expect_disconnected_state() const;

  ScriptedPrompter prompter;
  std::unique_ptr<Form1> window;
  std::unique_ptr<Wallsim> sim;
};
