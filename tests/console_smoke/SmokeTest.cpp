// The Windows console's whole road, run from the unpacked zip under Wine: "Search MAC"
// runs the real HALVEX_MOSAICORE.exe beside it, the console lists the units that
// answered and connects to the first, which receives "SOSDI".
// wallsim is the Linux program: a Windows program under Wine can start it but not
// wait for it or stop it, so tests/wine-tests runs it with three default units and
// names its event log in WALLSIM_LOG.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include "QStringPrinter.h"
#include "ScriptedPrompter.h"
#include "window/Form1.h"

namespace {

TEST(WindowsConsole, SearchesThroughHalvexAndConnects) {
  const QString log_path = qEnvironmentVariable("WALLSIM_LOG");
  ASSERT_FALSE(log_path.isEmpty()) << "WALLSIM_LOG must name the event log of the running wallsim";
  ScriptedPrompter prompter;
  Form1 window(&prompter);

  window.btn_sys_search->click();
  ASSERT_EQ(prompter.texts(), QStringList{"Search MAC completed !"});
  EXPECT_EQ(window.unit_count, 3);
  EXPECT_EQ(window.cbo_ipaddr->count(), 3);

  prompter.boxes.clear();
  window.btn_con->click();
  EXPECT_TRUE(window.is_connected);
  EXPECT_EQ(prompter.texts(), QStringList{"Refresh completed !"});

  // "<ms> <unit> tcp-rx SOSDI": the connect's first command reached a unit.
  QFile log(log_path);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log_path.toStdString();
  EXPECT_TRUE(log.readAll().contains(" tcp-rx SOSDI\n"));
}

}  // namespace
