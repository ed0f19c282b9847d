// The status bar below the client area: the selected unit and its link, how many links
// are open, the last command sent to and the last reply from the selected unit, and
// "Log". The window grows by the bar's height; TextInfo moves down with it, staying
// out of sight. The bar shows the state 100 ms after it changed, however often it changed
// meanwhile, and its fields have fixed sizes: a read-back's lines neither lay out the bar
// nor repaint it at each reply.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "control_links/ControlLink.h"
#include "traffic_log/TrafficLogModel.h"
#include "window/Form1.h"

namespace {

constexpr int kStatusBarHeight = 26;
constexpr int kStatusBarPeriodMs = 100;

QLabel* status_label(QWidget* bar, const char* object_name) {
  auto* label = new QLabel(bar);
  label->setObjectName(QLatin1String(object_name));
  return label;
}

// Shows `text` in a field, with "…" in place of what does not fit its width. Screen
// readers speak a label's name and, in their usual reading, nothing else of it, so the
// name is what the field is followed by what it shows: "Selected unit: 10.77.0.11 connected".
void show_field(QLabel* field, const QString& what, const QString& text) {
  const QString shown =
      field->fontMetrics().elidedText(text, Qt::ElideRight, field->contentsRect().width());
  if (shown == field->text()) return;
  field->setText(shown);
  field->setAccessibleName(QStringLiteral("%1: %2").arg(what, shown));
}

constexpr int kLeftMargin = 6;
constexpr int kRightMargin = 2;
constexpr int kSpacing = 16;

// Gives each field a fixed size, so that a new text repaints its field alone, without a
// new layout of the bar: the unit and the link count fit their longest texts, the last
// lines share what the "Log" button leaves.
void fix_field_sizes(QFrame* bar, QLabel* link, QLabel* links, QLabel* sent, QLabel* reply,
                     const QWidget* log) {
  const QFontMetrics metrics = link->fontMetrics();
  const QRect room = bar->contentsRect();
  link->setFixedSize(metrics.horizontalAdvance(QStringLiteral("000.000.000.000 not connected")),
                     room.height());
  links->setFixedSize(metrics.horizontalAdvance(QStringLiteral("10 of 10 links open")),
                      room.height());
  const int rest = room.width() - kLeftMargin - kRightMargin - 4 * kSpacing - link->width() -
                   links->width() - log->sizeHint().width();
  for (QLabel* line : {sent, reply}) line->setFixedSize(rest / 2, room.height());
}

// "Sent 10:00:00: SHOT 4" in local time, or "Sent: –" when nothing went yet. The time is
// kept as it came and put in local time here, at most every 100 ms, not per line.
QString stamped(const QString& what, const QString& text, qint64 at_ms) {
  if (text.isEmpty()) return what + QStringLiteral(": –");
  return QStringLiteral("%1 %2: %3")
      .arg(what, QDateTime::fromMSecsSinceEpoch(at_ms).toString(QStringLiteral("HH:mm:ss")), text);
}

// A longer reply line shows its start and "…": a unit that sends megabytes without a
// line end would otherwise have the label lay out every read in full.
constexpr qsizetype kMaxShownReply = 120;

// The last line of received bytes that holds more than white space, without its line
// end, its control bytes made visible.
QString last_line(const QByteArray& bytes) {
  const QList<QByteArray> lines = bytes.split('\n');
  for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
    const QByteArray line = it->trimmed();
    if (line.isEmpty()) continue;
    if (line.size() <= kMaxShownReply) return visible_bytes(line);
    return visible_bytes(line.left(kMaxShownReply)) + QChar(0x2026);
  }
  return QString();
}

}  // namespace

void Form1::wire_status_bar() {
  const int client_height = height();
  setFixedSize(width(), client_height + kStatusBarHeight);
  TextInfo->move(TextInfo->x(), TextInfo->y() + kStatusBarHeight);

  status_bar = new QFrame(this);
  status_bar->setObjectName(QStringLiteral("status_bar"));
  status_bar->setAccessibleName(QStringLiteral("Status bar"));
  status_bar->setFrameShape(QFrame::StyledPanel);
  status_bar->setGeometry(0, client_height, width(), kStatusBarHeight);
  lbl_status_link = status_label(status_bar, "lbl_status_link");
  lbl_status_links = status_label(status_bar, "lbl_status_links");
  lbl_status_sent = status_label(status_bar, "lbl_status_sent");
  lbl_status_reply = status_label(status_bar, "lbl_status_reply");
  btn_log = new QPushButton(QStringLiteral("Log"), status_bar);
  btn_log->setObjectName(QStringLiteral("btn_log"));
  btn_log->setToolTip(QStringLiteral("Traffic log (Ctrl+L)"));
  fix_field_sizes(status_bar, lbl_status_link, lbl_status_links, lbl_status_sent, lbl_status_reply,
                  btn_log);
  auto* layout = new QHBoxLayout(status_bar);
  layout->setContentsMargins(kLeftMargin, 0, kRightMargin, 0);
  layout->setSpacing(kSpacing);
  layout->addWidget(lbl_status_link);
  layout->addWidget(lbl_status_links);
  layout->addWidget(lbl_status_sent);
  layout->addWidget(lbl_status_reply);
  layout->addWidget(btn_log);
  connect(btn_log, &QPushButton::clicked, this, &Form1::show_traffic_log);

  status_bar_timer_ = new QTimer(this);
  status_bar_timer_->setSingleShot(true);
  status_bar_timer_->setInterval(kStatusBarPeriodMs);
  connect(status_bar_timer_, &QTimer::timeout, this, &Form1::show_status_bar);

  for (int k = 0; k < wsk_client.size(); ++k) {
    ControlLink* link = wsk_client(k);
    connect(link, &QAbstractSocket::stateChanged, this, &Form1::refresh_status_bar);
    connect(link, &ControlLink::traffic, this,
            [this, k](ControlLink::Direction direction, const QByteArray& bytes) {
              LastLines& last = last_lines_[static_cast<std::size_t>(k)];
              if (direction == ControlLink::Direction::Sent) {
                last.sent = {visible_bytes(bytes.trimmed()), QDateTime::currentMSecsSinceEpoch()};
              } else {
                QString line = last_line(bytes);
                if (line.isEmpty()) return;
                last.received = {std::move(line), QDateTime::currentMSecsSinceEpoch()};
              }
              if (k == cbo_ipaddr->currentIndex()) refresh_status_bar();
            });
  }
  connect(cbo_ipaddr, &QComboBox::currentIndexChanged, this, &Form1::refresh_status_bar);
  QAbstractItemModel* entries = cbo_ipaddr->model();
  connect(entries, &QAbstractItemModel::rowsInserted, this, &Form1::refresh_status_bar);
  connect(entries, &QAbstractItemModel::rowsRemoved, this, &Form1::refresh_status_bar);
  connect(entries, &QAbstractItemModel::modelReset, this, &Form1::refresh_status_bar);
  show_status_bar();
}

void Form1::refresh_status_bar() {
  if (!status_bar_timer_->isActive()) status_bar_timer_->start();
}

void Form1::show_status_bar() {
  const int selected = cbo_ipaddr->currentIndex();
  const ControlLink* link = wsk_client(selected);
  const QString unit = link_unit(selected);
  QString state = QStringLiteral("not connected");
  if (link != nullptr && link->state() == QAbstractSocket::ConnectedState)
    state = QStringLiteral("connected");
  else if (link != nullptr && link->state() != QAbstractSocket::UnconnectedState)
    state = QStringLiteral("connecting…");
  show_field(lbl_status_link, QStringLiteral("Selected unit"),
             link == nullptr || unit.isEmpty() ? state : unit + QLatin1Char(' ') + state);

  int open = 0;
  for (int k = 0; k < link_count(); ++k) open += link_open(k) ? 1 : 0;
  show_field(lbl_status_links, QStringLiteral("Links open"),
             QStringLiteral("%1 of %2 links open").arg(open).arg(link_count()));

  const LastLines none;
  const LastLines& last = link != nullptr ? last_lines_[static_cast<std::size_t>(selected)] : none;
  show_field(lbl_status_sent, QStringLiteral("Last command sent"),
             stamped(QStringLiteral("Sent"), last.sent.text, last.sent.at_ms));
  show_field(lbl_status_reply, QStringLiteral("Last reply"),
             stamped(QStringLiteral("Reply"), last.received.text, last.received.at_ms));
}
