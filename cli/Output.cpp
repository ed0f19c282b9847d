#include "Output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>

#include "protocol/settings/Escape.h"

namespace cli {

QString shown(std::string_view bytes) { return QString::fromStdString(settings::escaped(bytes)); }

QString shown(const QString& text) { return shown(text.toStdString()); }

void print_table(const QList<QStringList>& rows) {
  QList<QStringList> cells;
  QList<qsizetype> widths;
  for (const QStringList& row : rows) {
    QStringList line;
    for (qsizetype i = 0; i < row.size(); ++i) {
      line << shown(row[i]);
      if (i == widths.size()) widths.append(0);
      widths[i] = std::max(widths[i], line.back().size());
    }
    cells.append(line);
  }
  for (const QStringList& row : cells) {
    QString line;
    for (qsizetype i = 0; i < row.size(); ++i)
      line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
    std::printf("%s\n", qPrintable(line));
  }
  std::fflush(stdout);
}

void print_line(const QString& text) {
  std::printf("%s\n", qPrintable(shown(text)));
  std::fflush(stdout);
}

void print_json(const QJsonValue& value) {
  const QJsonDocument document =
      value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
  std::fputs(document.toJson(QJsonDocument::Indented).constData(), stdout);
  std::fflush(stdout);
}

QString cell_of(const settings::Value& value) {
  if (value.readable) return shown(value.text);
  return QStringLiteral("unreadable \"%1\"").arg(shown(value.text));
}

}  // namespace cli
