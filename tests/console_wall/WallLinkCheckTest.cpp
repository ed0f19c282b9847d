// Every wall handler starts with the link check: with the selected unit's link lost it
// makes the link-loss report, drops the links and sends nothing to any unit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "EventPump.h"
#include "WallFixture.h"
#include "control_links/ControlLink.h"

namespace {

struct Action {
  const char* name;
  void (*run)(Form1& window);
};

void PrintTo(const Action& action, std::ostream* os) { *os << action.name; }

class WallLinkCheck : public WallTest, public ::testing::WithParamInterface<Action> {};

TEST_P(WallLinkCheck, LostLinkIsReportedAndNothingIsSent) {
  start({unit_json(0), unit_json(1)}, 0);
  // Valid choices everywhere, "ALL IP" ticked: only the link check can stop a send.
  window->cbo_tv_row->setCurrentIndex(3);
  window->cbo_tv_col->setCurrentIndex(2);
  window->cbo_val_H(1)->setCurrentIndex(12);
  window->cbo_val_V(1)->setCurrentIndex(7);
  window->Check1(2)->setChecked(true);
  window->wsk_client(0)->abort();  // the selected unit's link is gone

  GetParam().run(*window);

  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Critical);
  EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Ethernet is disconnected !"));
  expect_disconnected_state();
  pump_for(200);
  EXPECT_TRUE(received(0).isEmpty());
  EXPECT_TRUE(received(1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, WallLinkCheck,
    ::testing::Values(Action{"preset", [](Form1& w) { w.btn_tv_fs(3)->click(); }},
                      Action{"wall size send", [](Form1& w) { w.btn_tvwall_send->click(); }},
                      Action{"wall reset", [](Form1& w) { w.btn_tvwall_reset->click(); }},
                      Action{"bezel switch", [](Form1& w) { w.opt_bezel(1)->click(); }},
                      Action{"bezel send", [](Form1& w) { w.btn_H_Bezel_send->click(); }},
                      Action{"bezel read-back", [](Form1& w) { w.btn_tvwall_refresh_Click(); }}),
    [](const ::testing::TestParamInfo<Action>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ' || ch == '-') ch = '_';
      return name;
    });

}  // namespace
