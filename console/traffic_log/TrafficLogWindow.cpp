/*
 * Builds the log window on a proxy that filters the model by its unit column. The unit list grows
 * from the model's unit_seen and shrinks back to "All units" when the model resets. New rows
 * scroll the view to the bottom unless "Pause" is down. "Save…" asks for a path through
 * choose_save_file, flushes the model's queue, then writes the rows the proxy shows, with
 * report_error told of a failed write.
 */
#include "traffic_log/TrafficLogWindow.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

#include "traffic_log/TrafficLogModel.h"

namespace {

QPushButton* named_button(QWidget* parent, const char* object_name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(object_name));
  return button;
}

}  // namespace

TrafficLogWindow::TrafficLogWindow(TrafficLogModel* model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model) {
  setObjectName(QStringLiteral("traffic_log"));
  setWindowTitle(QStringLiteral("Traffic log"));
  // An open log must not keep the program running once the console is closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(760, 480);

  // The default answer; a test replaces choose_save_file after construction to skip the dialog.
  choose_save_file = [](QWidget* owner) {
    return QFileDialog::getSaveFileName(owner, QStringLiteral("Save traffic log"), QString(),
                                        QStringLiteral("Text files (*.txt);;All files (*)"));
  };

  auto* unit_label = new QLabel(QStringLiteral("Unit"), this);
  unit_label->setObjectName(QStringLiteral("lbl_log_unit"));
  unit_filter_ = new QComboBox(this);
  unit_filter_->setObjectName(QStringLiteral("cbo_log_unit"));
  unit_filter_->setAccessibleName(QStringLiteral("Unit"));
  unit_label->setBuddy(unit_filter_);
  unit_filter_->addItem(QStringLiteral("All units"));
  pause_ = named_button(this, "btn_log_pause", QStringLiteral("Pause"));
  pause_->setCheckable(true);
  auto* save = named_button(this, "btn_log_save", QStringLiteral("Save…"));
  auto* clear = named_button(this, "btn_log_clear", QStringLiteral("Clear"));

  shown_ = new QSortFilterProxyModel(this);
  shown_->setSourceModel(model_);
  shown_->setFilterKeyColumn(TrafficLogModel::UnitColumn);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("log_rows"));
  view_->setAccessibleName(QStringLiteral("Traffic rows"));
  view_->setModel(shown_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  // Fixed row heights and column widths: a view that measured each new row would slow
  // down with the rows it holds.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Every row gets the same height, the font's line plus a small margin, so the view never
  // measures rows one by one.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setColumnWidth(TrafficLogModel::TimeColumn, 100);
  view_->setColumnWidth(TrafficLogModel::UnitColumn, 110);
  view_->setColumnWidth(TrafficLogModel::DirectionColumn, 80);
  view_->setWordWrap(false);

  auto* bar = new QHBoxLayout;
  bar->addWidget(unit_label);
  bar->addWidget(unit_filter_, 1);
  bar->addWidget(pause_);
  bar->addWidget(save);
  bar->addWidget(clear);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(view_);

  connect(model_, &TrafficLogModel::unit_seen, this,
          [this](const QString& unit) { unit_filter_->addItem(unit); });
  // A clear resets the model; going back to "All units" first empties the filter before the unit
  // entries it could point at are removed.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    unit_filter_->setCurrentIndex(0);
    while (unit_filter_->count() > 1) unit_filter_->removeItem(1);
  });
  connect(unit_filter_, &QComboBox::currentIndexChanged, this, &TrafficLogWindow::filter_by_unit);
  // Only rows that pass the filter reach the proxy, so rows of other units do not move the view.
  connect(shown_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (!pause_->isChecked()) view_->scrollToBottom();
  });
  connect(pause_, &QPushButton::toggled, this, [this](bool paused) {
    if (!paused) view_->scrollToBottom();
  });
  connect(save, &QPushButton::clicked, this, &TrafficLogWindow::save_clicked);
  // Clear goes straight to the model, which empties both its rows and its queue.
  connect(clear, &QPushButton::clicked, model_, &TrafficLogModel::clear);
}

void TrafficLogWindow::filter_by_unit() {
  // Index 0 is "All units" and -1 an empty list; both show every row.
  if (unit_filter_->currentIndex() <= 0) {
    shown_->setFilterFixedString(QString());
    return;
  }
  shown_->setFilterRegularExpression(QRegularExpression(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(unit_filter_->currentText()))));
}

void TrafficLogWindow::save_clicked() {
  const QString path = choose_save_file(this);
  if (path.isEmpty()) return;
  // Flushed first, so rows of the last batch period are in the file too.
  model_->flush();
  if (!save_shown_rows(path) && report_error)
    report_error(QStringLiteral("The traffic log could not be written to %1").arg(path));
}

bool TrafficLogWindow::save_shown_rows(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
  QTextStream out(&file);
  for (int row = 0; row < shown_->rowCount(); ++row) {
    // A proxy row's number is not the model's once a filter applies, so the model row is looked up
    // before cell_text is asked.
    const int source_row = shown_->mapToSource(shown_->index(row, 0)).row();
    QStringList cells;
    for (int column = 0; column < TrafficLogModel::ColumnCount; ++column)
      cells << model_->cell_text(source_row, column);
    out << cells.join(QLatin1Char('\t')) << '\n';
  }
  out.flush();
  // Checked after the final flush, so a write that failed while the stream emptied its buffer
  // still returns false.
  return file.error() == QFileDevice::NoError;
}
