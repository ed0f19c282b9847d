// Control names, page switching, the ID list, locking and closing.
#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <map>
#include <string>

#include "ConsoleFixture.h"

namespace {

// name -> how many of it there are, from first index to last (-1: not an array).
struct NameRow {
  // The object name, or for an array the stem that names its members as "stem(i)".
  const char* name;
  int first = -1;
  int last = -1;
};

// Every control the window builds. An array with gaps takes one row per run: tv2_lbl 0 to 3 plus
// 7, and img_lbl 0 to 3 plus 5 to 8.
const NameRow kControlNames[] = {
    {"sys_setting"},
    {"power_ctl", 0, 2},
    {"Check1", 0, 2},
    {"btn_sys_fac_rst"},
    {"btn_sys_refresh"},
    {"ProgressBar1"},
    {"btn_sys_search"},
    {"con_interface"},
    {"btn_con"},
    {"btn_discon"},
    {"lbl_con", 0, 2},
    {"cbo_ipaddr"},
    {"cbo_model"},
    {"net_config"},
    {"btn_ip_get"},
    {"btn_ip_set"},
    {"btn_ip_relink"},
    {"ProgressBar2"},
    {"Label3"},
    {"Label4"},
    {"Label5"},
    {"Label6"},
    {"cbo_ip_type"},
    {"txt_ip"},
    {"txt_net"},
    {"txt_gate"},
    {"opt_tv1"},
    {"opt_tv2"},
    {"opt_tv3"},
    {"opt_io"},
    {"opt_image"},
    {"frame_control", 0, 4},
    {"btn_tv_fs", 0, 23},
    {"tv2_lbl", 0, 3},
    {"tv2_lbl", 7, 7},
    {"tv_lbl", 0, 1},
    {"cbo_tv_col"},
    {"cbo_tv_row"},
    {"btn_tvwall_send"},
    {"btn_tvwall_reset"},
    {"chk_tv_allip", 0, 3},
    {"btn_tvwall_refresh"},
    {"btn_V_Bezel_send"},
    {"cbo_val_H", 1, 1},
    {"cbo_val_V", 1, 1},
    {"btn_H_Bezel_send"},
    {"opt_bezel", 0, 1},
    {"Label1", 0, 1},
    {"btn_save", 1, 5},
    {"btn_recall", 1, 5},
    {"io_lbl", 0, 6},
    {"cbo_reso"},
    {"cbo_info_play"},
    {"cbo_osd", 0, 1},
    {"cbo_osd_time"},
    {"cbo_osd_gain"},
    {"chk_io", 0, 6},
    {"opt_mute", 0, 1},
    {"btn_io_rst", 0, 2},
    {"img_lbl", 0, 3},
    {"img_lbl", 5, 8},
    {"cbo_image_bri", 1, 4},
    {"cbo_image_con", 1, 4},
    {"cbo_image_sat", 1, 4},
    {"cbo_image_hue", 1, 4},
    {"Chk_img", 0, 3},
    {"btn_img_rst", 0, 5},
    {"TextInfo"},
};

}  // namespace

TEST_F(ConsoleTest, EveryControlExistsUnderItsName) {
  for (const NameRow& row : kControlNames) {
    // A single control only needs to be found. An array member must be the only child with its
    // name, so a duplicate fails.
    if (row.first < 0) {
      SCOPED_TRACE(row.name);
      EXPECT_NE(control(row.name), nullptr);
      continue;
    }
    for (int i = row.first; i <= row.last; ++i) {
      // For the btn_tv_fs row this builds "btn_tv_fs(0)" through "btn_tv_fs(23)".
      const std::string name = std::string(row.name) + "(" + std::to_string(i) + ")";
      SCOPED_TRACE(name);
      EXPECT_EQ(window->findChildren<QWidget*>(QString::fromStdString(name)).size(), 1);
    }
  }
  // Array members are the very controls found by name; gaps in an array stay empty.
  EXPECT_EQ(window->power_ctl(2), control("power_ctl(2)"));
  EXPECT_EQ(window->cbo_image_sat(3), control("cbo_image_sat(3)"));
  EXPECT_EQ(window->frame_control(4), control("frame_control(4)"));
  EXPECT_EQ(window->Check1(2)->parentWidget(), window->frame_control(1));
  // Index 4 lies in the gap between tv2_lbl 3 and 7, and img_lbl has no 4, so both accessors give
  // null.
  EXPECT_EQ(window->tv2_lbl(4), nullptr);
  EXPECT_EQ(window->img_lbl(4), nullptr);
  EXPECT_EQ(window->findChild<QTimer*>("Timer1"), window->Timer1);
}

TEST_F(ConsoleTest, ControlsSitInTheirFrames) {
  // Each control's direct parent, not just some ancestor, must be the named frame. opt_image sits
  // on the window itself, named Form1.
  const std::map<std::string, std::string> homes = {{"power_ctl(0)", "sys_setting"},
                                                    {"btn_sys_search", "sys_setting"},
                                                    {"cbo_model", "con_interface"},
                                                    {"btn_discon", "con_interface"},
                                                    {"txt_gate", "net_config"},
                                                    {"btn_tv_fs(23)", "frame_control(0)"},
                                                    {"cbo_val_V(1)", "frame_control(1)"},
                                                    {"cbo_osd_gain", "frame_control(2)"},
                                                    {"btn_img_rst(5)", "frame_control(3)"},
                                                    {"btn_recall(5)", "frame_control(4)"},
                                                    {"opt_image", "Form1"}};
  for (const auto& [name, frame] : homes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(control(name.c_str())->parentWidget()->objectName().toStdString(), frame);
  }
}

TEST_F(ConsoleTest, PageButtonsSwitchPagesWhilePagesAreDisabled) {
  struct PageRow {
    QPushButton* button;
    int page;
  };
  // opt_tv1 is already checked at start, so it comes last.
  const PageRow rows[] = {{window->opt_tv3, 4},
                          {window->opt_io, 2},
                          {window->opt_image, 3},
                          {window->opt_tv2, 1},
                          {window->opt_tv1, 0}};
  for (const PageRow& row : rows) {
    SCOPED_TRACE(row.button->text().toStdString());
    // click() works on the page button even though every page frame stays disabled while not
    // connected.
    row.button->click();
    for (int k = 0; k <= 4; ++k) {
      // Exactly the chosen page's frame is unhidden, and the other four are hidden.
      EXPECT_EQ(!window->frame_control(k)->isHidden(), k == row.page)
          << "frame_control(" << k << ")";
      EXPECT_FALSE(window->frame_control(k)->isEnabled());
    }
    // All five frames share this rectangle, so the chosen page shows in the same place as the one
    // it replaces.
    EXPECT_EQ(window->frame_control(row.page)->geometry(), QRect(128, 208, 729, 305));
    EXPECT_TRUE(row.button->isChecked());
  }
  // Switching pages while disconnected raises no message box.
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ConsoleTest, IdListHasOneSignedNumberPerDeviceEntry) {
  for (const char* mac : {"00:11:22:33:44:55", "00:11:22:33:44:56", "00:11:22:33:44:57"})
    window->cbo_ipaddr->addItem(QLatin1String(mac));
  // fill_id_list makes one ID entry per device entry, numbered from 0 with a leading space, and
  // picks none.
  window->fill_id_list();
  ASSERT_EQ(window->cbo_model->count(), 3);
  EXPECT_EQ(window->cbo_model->itemText(0), " 0");
  EXPECT_EQ(window->cbo_model->itemText(1), " 1");
  EXPECT_EQ(window->cbo_model->itemText(2), " 2");
  EXPECT_EQ(window->cbo_model->currentIndex(), -1);

  // A new search result replaces the list, also while an entry is selected.
  window->cbo_model->setCurrentIndex(1);
  // Boxes from the first fill are dropped, so the check below sees only the refill.
  prompter.boxes.clear();
  // Removing the third device leaves two, and the refill shrinks the ID list to match and clears
  // the pick at index 1.
  window->cbo_ipaddr->removeItem(2);
  window->fill_id_list();
  EXPECT_EQ(window->cbo_model->count(), 2);
  EXPECT_EQ(window->cbo_model->currentIndex(), -1);
  EXPECT_TRUE(prompter.boxes.empty());  // clearing a selection asks nothing
}

TEST_F(ConsoleTest, IdPickWithTheLinkDownReportsOnceAndDropsTheLinks) {
  for (const char* mac : {"00:11:22:33:44:55", "00:11:22:33:44:56", "00:11:22:33:44:57"})
    window->cbo_ipaddr->addItem(QLatin1String(mac));
  window->cbo_ipaddr->setCurrentIndex(0);  // not connected: selecting opens nothing
  window->fill_id_list();
  // Pretend the panels were usable, so that the drop visibly disables them again.
  window->links_down = 0;
  window->cbo_model->setEnabled(true);
  window->net_config->setEnabled(true);
  // The firmware suffix is added so that the drop can be seen trimming the title back to "v1.15".
  window->setWindowTitle("v1.15    FW: v1.23");

  window->cbo_model->setCurrentIndex(2);

  // The pick is reported exactly once, even though the drop then clears the pick and disables
  // cbo_model.
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Critical);
  EXPECT_EQ(prompter.boxes[0].text, "Ethernet is disconnected !");
  EXPECT_EQ(window->cbo_model->currentIndex(), -1);
  // The drop sets links_down back to 1, its start value. It also undoes the setup above: cbo_model
  // and net_config are disabled, the title is trimmed and Disconnect is red.
  EXPECT_EQ(window->links_down, 1);
  EXPECT_FALSE(window->is_connected);
  EXPECT_FALSE(window->cbo_model->isEnabled());
  EXPECT_FALSE(window->net_config->isEnabled());
  EXPECT_EQ(window->windowTitle(), "v1.15");
  EXPECT_EQ(window->button_colour(window->btn_discon), QColor(255, 0, 0));
  EXPECT_EQ(window->cbo_ipaddr->count(), 3);  // the device list stays
  EXPECT_EQ(window->cbo_ipaddr->currentIndex(), 0);
}

TEST_F(ConsoleTest, LockAndUnlockGiveBackEveryControlsOwnFlag) {
  // With is_connected set, the first unlock leaves net_config and the pages usable, as btn_ip_get
  // shows.
  window->is_connected = true;  // the pages count as usable
  window->unlock_panels();
  window->btn_con->setEnabled(false);  // a control disabled by itself before the lock
  std::map<QWidget*, bool> before;
  // The snapshot is taken after btn_con's own disable, so the unlock must keep btn_con off.
  for (QWidget* widget : window->findChildren<QWidget*>()) before[widget] = widget->isEnabled();
  // power_ctl(0) stays disabled by its own flag from start-up, even after the unlock.
  EXPECT_FALSE(window->power_ctl(0)->isEnabled());
  EXPECT_TRUE(window->btn_ip_get->isEnabled());

  // lock_panels disables all eight frames, the three top ones and the five pages, along with
  // everything inside them.
  window->lock_panels();
  const QGroupBox* frames[] = {window->sys_setting,      window->con_interface,
                               window->net_config,       window->frame_control(0),
                               window->frame_control(1), window->frame_control(2),
                               window->frame_control(3), window->frame_control(4)};
  for (const QGroupBox* frame : frames) {
    SCOPED_TRACE(frame->objectName().toStdString());
    EXPECT_FALSE(frame->isEnabled());
    for (QWidget* child : frame->findChildren<QWidget*>()) EXPECT_FALSE(child->isEnabled());
  }
  EXPECT_TRUE(window->opt_io->isEnabled());  // page buttons stay usable

  // The unlock must give each widget exactly its snapshot state rather than enable everything, so
  // controls disabled by their own flag stay off.
  window->unlock_panels();
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_EQ(widget->isEnabled(), before[widget]);
  }
  EXPECT_FALSE(window->btn_con->isEnabled());
  // chk_tv_allip(0) is disabled by its own flag at start, so it also stays off.
  EXPECT_FALSE(window->chk_tv_allip(0)->isEnabled());
}

TEST_F(ConsoleTest, UnlockAfterTheLinksWereLostKeepsThePagesDisabled) {
  window->is_connected = true;
  window->lock_panels();
  // Because drop_links runs between the lock and the unlock, the unlock brings back only the two
  // top frames.
  window->drop_links();
  window->unlock_panels();
  EXPECT_TRUE(window->sys_setting->isEnabled());
  EXPECT_TRUE(window->con_interface->isEnabled());
  EXPECT_FALSE(window->net_config->isEnabled());
  for (int k = 0; k <= 4; ++k) EXPECT_FALSE(window->frame_control(k)->isEnabled()) << k;
}

TEST_F(ConsoleTest, ClosingSilencesMessageBoxes) {
  // Before closing, the prompter shows and records the box, and Ok is its answer to an Information
  // box.
  EXPECT_EQ(window->prompter().show(BoxIcon::Information, "one"), BoxAnswer::Ok);
  EXPECT_EQ(prompter.boxes.size(), 1u);
  // The close event is sent directly, so the window need not be shown, and the event must be
  // accepted.
  QCloseEvent close;
  QCoreApplication::sendEvent(window.get(), &close);
  EXPECT_TRUE(close.isAccepted());
  EXPECT_TRUE(window->window_closing);
  // Once closing, boxes are answered without being shown: a question gets No and an error gets Ok,
  // and neither is recorded.
  EXPECT_EQ(window->prompter().show(BoxIcon::Question, "refresh?"), BoxAnswer::No);
  EXPECT_EQ(window->prompter().show(BoxIcon::Critical, "gone"), BoxAnswer::Ok);
  EXPECT_EQ(prompter.boxes.size(), 1u);
}

TEST_F(ConsoleTest, SetPrompterSwapsAndNullRestoresTheDefault) {
  ScriptedPrompter other;
  // set_prompter takes a pointer and sends later boxes to that prompter instead of the fixture's.
  window->set_prompter(&other);
  window->prompter().show(BoxIcon::Exclamation, "x");
  EXPECT_EQ(other.boxes.size(), 1u);
  EXPECT_TRUE(prompter.boxes.empty());
  // Passing null does not leave the window without a prompter; it falls back to a
  // MessageBoxPrompter.
  window->set_prompter(nullptr);
  EXPECT_NE(dynamic_cast<MessageBoxPrompter*>(&window->prompter()), nullptr);
}
