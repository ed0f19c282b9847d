// "TV Wall (2)", top row and "TV Wall Reset": the wall size picked or typed into the
// two editable lists, sent to the selected unit, and the wall reset of every unit.
// The list cbo_tv_col stands under "Row" and cbo_tv_row under "Column"; the size
// command carries cbo_tv_row's value first.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "protocol/control/Commands.h"
#include "protocol/control/DecimalText.h"
#include "window/Form1.h"

namespace {

constexpr int kBezelResetEntry = 10;

// The value a pick stores: entry k is the size k + 1; no selection stores 0.
uint8_t picked_size(const QComboBox* list) {
  return static_cast<uint8_t>(list->currentIndex() + 1);
}

// Takes the operator's text as the stored size when it reads as a number above 0 and
// below 16, rounded to a whole number (a half to the even neighbour); otherwise the
// operator is told and the stored size stays.
void take_typed_size(Prompter& prompter, const QComboBox* list, uint8_t& stored) {
  const auto value = mosaic::typed_number(list->currentText().toStdString());
  if (!value || !(*value > 0 && *value < 16)) {
    prompter.show(BoxIcon::Exclamation, QStringLiteral("Please type 1 ~ 15!"));
    return;
  }
  stored = static_cast<uint8_t>(mosaic::round_half_even(*value));
}

bool is_wall_size(uint8_t value) { return value >= 1 && value <= 15; }

}  // namespace

void Form1::wire_wall_size() {
  connect(cbo_tv_row, &QComboBox::currentIndexChanged, this, &Form1::cbo_tv_row_Click);
  connect(cbo_tv_col, &QComboBox::currentIndexChanged, this, &Form1::cbo_tv_col_Click);
  connect(cbo_tv_row->lineEdit(), &QLineEdit::textEdited, this, &Form1::cbo_tv_row_Change);
  connect(cbo_tv_col->lineEdit(), &QLineEdit::textEdited, this, &Form1::cbo_tv_col_Change);
  connect(btn_tvwall_send, &QPushButton::clicked, this, &Form1::btn_tvwall_send_Click);
  connect(btn_tvwall_reset, &QPushButton::clicked, this, &Form1::btn_tvwall_reset_Click);
}

void Form1::cbo_tv_row_Click() { tv_row_value = picked_size(cbo_tv_row); }

void Form1::cbo_tv_col_Click() { tv_col_value = picked_size(cbo_tv_col); }

void Form1::cbo_tv_row_Change() { take_typed_size(prompter(), cbo_tv_row, tv_row_value); }

void Form1::cbo_tv_col_Change() { take_typed_size(prompter(), cbo_tv_col, tv_col_value); }

void Form1::btn_tvwall_send_Click() {
  if (!link_check()) return;
  if (!is_wall_size(tv_row_value) || !is_wall_size(tv_col_value)) {
    prompter().show(BoxIcon::Exclamation, QStringLiteral("Please choose the correct values !"));
    return;
  }
  wall_size_flag = 1;
  send_selected(QString::fromStdString(mosaic::set_wall_size(tv_row_value, tv_col_value)));
  wall_size_flag = 0;
}

void Form1::btn_tvwall_reset_Click() {
  if (!link_check()) return;
  wall_reset_flag = 1;
  // The bezel lists have no selection handler: this only shows the reset values.
  cbo_val_H(1)->setCurrentIndex(kBezelResetEntry);
  cbo_val_V(1)->setCurrentIndex(kBezelResetEntry);
  send_all(QString::fromStdString(mosaic::wall_reset()));
  wall_reset_flag = 0;
  sys_read_step = 0;
}
