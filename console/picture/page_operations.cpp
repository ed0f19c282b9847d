// What the "I/O Setup" and "Image Adjust" pages share: sending as an "ALL IP" box says,
// the check of a typed value, and the read-back that asks one query after another.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "protocol/control/DecimalText.h"
#include "window/Form1.h"

void Form1::send_by_all_ip(const QCheckBox* all_ip, const std::string& command) {
  const QString text = QString::fromStdString(command);
  if (all_ip != nullptr && all_ip->isChecked())
    send_all(text);
  else
    send_selected(text);
}

std::optional<std::string> Form1::typed_value(const QComboBox* box, double upper,
                                              const QString& message) {
  // Only texts made of digits, signs, a point, an exponent and blanks pass, so the
  // Latin-1 form is the text as typed.
  const QByteArray typed = box->currentText().toLatin1();
  const std::string text(typed.constData(), static_cast<std::size_t>(typed.size()));
  const std::optional<double> value = mosaic::typed_number(text);
  if (!value || !(*value > -1 && *value < upper)) {
    prompter().show(BoxIcon::Exclamation, message);
    return std::nullopt;
  }
  return text;
}

void Form1::run_readback(QPushButton* refresh, uint8_t& step,
                         const std::vector<std::string>& queries) {
  const PaintHold hold(*this);
  refresh->setEnabled(false);
  step = 1;
  for (std::size_t k = 1; k <= queries.size(); ++k) {
    const auto next = static_cast<uint8_t>(k + 1);
    send_selected(QString::fromStdString(queries[k - 1]));
    // A wait that ended without its reply: the links were dropped (by the operator, or
    // by the reply time-out, which has made its report), the read-back was abandoned or
    // the window is closing. Nothing more goes out, and one report is enough.
    if (!wait_step(step, next)) break;
  }
  step = 0;
  refresh->setEnabled(true);
}
