// Every handler of the "Image Adjust" and "I/O Setup" pages checks the selected unit's
// link first: with it down, the operator sees the loss once, the links are dropped, no
// question is asked, and the handlers marked below also clear the ID list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QtTest/QTest>

#include <functional>

#include "ConsoleFixture.h"

namespace {

class LinkLoss : public ConsoleTest {};

TEST_F(LinkLoss, EveryHandlerReportsTheLossOnce) {
  struct Case {
    const char* name;
    std::function<void(Form1&)> act;
    bool clears_id_list;
  };
  auto key = [](QComboBox* box, Qt::Key k) { QTest::keyClick(box, k); };
  const Case cases[] = {
      {"pick brightness", [](Form1& w) { w.cbo_image_bri(1)->setCurrentIndex(3); }, false},
      {"pick hue", [](Form1& w) { w.cbo_image_hue(4)->setCurrentIndex(3); }, false},
      {"letter in contrast", [&](Form1& w) { key(w.cbo_image_con(2), Qt::Key_A); }, false},
      {"Enter in saturation", [&](Form1& w) { key(w.cbo_image_sat(3), Qt::Key_Return); }, false},
      {"row reset", [](Form1& w) { w.btn_img_rst(1)->click(); }, false},
      {"Picture Reset", [](Form1& w) { w.btn_img_rst(4)->click(); }, false},
      {"image Refresh", [](Form1& w) { w.btn_img_rst(5)->click(); }, false},
      {"img_refresh", [](Form1& w) { w.img_refresh(); }, false},
      {"resolution", [](Form1& w) { w.cbo_reso->setCurrentIndex(28); }, true},
      {"auto display", [](Form1& w) { w.cbo_info_play->setCurrentIndex(1); }, false},
      {"H offset", [](Form1& w) { w.cbo_osd(0)->setCurrentIndex(2); }, true},
      {"V offset", [](Form1& w) { w.cbo_osd(1)->setCurrentIndex(2); }, true},
      {"timeout", [](Form1& w) { w.cbo_osd_time->setCurrentIndex(2); }, true},
      {"gain", [](Form1& w) { w.cbo_osd_gain->setCurrentIndex(2); }, true},
      {"letter in H offset", [&](Form1& w) { key(w.cbo_osd(0), Qt::Key_B); }, true},
      {"Enter in V offset", [&](Form1& w) { key(w.cbo_osd(1), Qt::Key_Return); }, true},
      {"Escape in gain", [&](Form1& w) { key(w.cbo_osd_gain, Qt::Key_Escape); }, true},
      {"mute ON", [](Form1& w) { w.opt_mute(1)->click(); }, false},
      {"I/O Refresh", [](Form1& w) { w.btn_io_rst(0)->click(); }, false},
      {"Reset", [](Form1& w) { w.btn_io_rst(1)->click(); }, false},
      {"OSD Info", [](Form1& w) { w.btn_io_rst(2)->click(); }, false},
      {"io_refresh", [](Form1& w) { w.io_refresh(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window = std::make_unique<Form1>(&prompter);
    prompter.boxes.clear();
    set_units({QStringLiteral("10.77.0.11"), QStringLiteral("10.77.0.12")}, 1);  // never connected
    // The pages as a connect leaves them, and an ID number shown, but no link open.
    window->frame_control(2)->setEnabled(true);
    window->frame_control(3)->setEnabled(true);
    {
      const QSignalBlocker quiet(window->cbo_model);
      window->cbo_model->setCurrentIndex(1);
    }
    window->links_down = 0;

    c.act(*window);
    ASSERT_EQ(prompter.boxes.size(), 1u) << prompter.texts().join(" | ").toStdString();
    EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Critical);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Ethernet is disconnected !"));
    EXPECT_EQ(window->links_down, 1);
    EXPECT_EQ(window->cbo_model->currentIndex(), c.clears_id_list ? -1 : 1);
    // Nothing was started: no read-back step, no busy flag, both "Refresh" usable.
    for (uint8_t flag : {window->img_read_step, window->img_rst_flag, window->pic_rst_flag,
                         window->io_read_step, window->osd_reset_flag})
      EXPECT_EQ(flag, 0);
    EXPECT_TRUE(window->btn_img_rst(5)->isEnabledTo(window->frame_control(3)));
    EXPECT_TRUE(window->btn_io_rst(0)->isEnabledTo(window->frame_control(2)));
  }
}

}  // namespace
