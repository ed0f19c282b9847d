#pragma once
// The traffic log's window: a window of its own beside the console, showing the rows of
// a TrafficLogModel with a filter by unit, "Pause" (the view stops following new rows
// while they keep arriving), "Save…" (the rows shown, to a text file) and "Clear".
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TrafficLogModel;

class TrafficLogWindow : public QWidget {
  Q_OBJECT
 public:
  TrafficLogWindow(TrafficLogModel* model, QWidget* parent);

  // Asks for the file "Save…" writes; an empty answer saves nothing. The platform's
  // save dialog unless replaced (tests answer with a path of their own).
  std::function<QString(QWidget* parent)> choose_save_file;
  // Reports a file that could not be written.
  std::function<void(const QString& message)> report_error;

  // Writes the rows shown (filter applied), one per line, fields separated by tabs.
  bool save_shown_rows(const QString& path) const;

 private:
  void filter_by_unit();
  void save_clicked();

  TrafficLogModel* model_;
  QSortFilterProxyModel* shown_ = nullptr;
  QComboBox* unit_filter_ = nullptr;
  QPushButton* pause_ = nullptr;
  QTableView* view_ = nullptr;
};
