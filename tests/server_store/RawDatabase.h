#pragma once
// The store's file opened directly through Qt SQL, past the Store: to write a file as an
// older program left it, or to read what the Store cannot show (schema, version).
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <vector>

namespace server {

class RawDatabase {
 public:
  explicit RawDatabase(const QString& path);
  ~RawDatabase();
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  // Runs one statement with its values bound; a failure fails the test.
  void exec(const QString& sql, const QVariantList& values = {});
  // Every row, its columns joined by '|'.
  std::vector<std::string> rows(const QString& sql, const QVariantList& values = {});
  // The first column of the first row.
  QVariant value(const QString& sql);

 private:
  QString connection_;
  QSqlDatabase db_;
};

}  // namespace server
