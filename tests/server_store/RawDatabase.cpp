/*
 * Each RawDatabase opens its own named Qt SQL connection to one path; exec, rows and value each
 * run one query on it and report a failed query as a test failure instead of returning an error,
 * and the destructor closes and drops the connection.
 */
#include "RawDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

namespace server {

RawDatabase::RawDatabase(const QString& path) {
  // Qt keeps connections in one table by name; a counter gives each object a new name, so several
  // raw connections and the Store's own can be open at once.
  static int next = 0;
  connection_ = QStringLiteral("raw-%1").arg(next++);
  db_ = QSqlDatabase::addDatabase("QSQLITE", connection_);
  db_.setDatabaseName(path);
  // A constructor cannot return early, so EXPECT is used: a failed open leaves db_ closed and each
  // later query fails its own check.
  EXPECT_TRUE(db_.open()) << db_.lastError().text().toStdString();
}

RawDatabase::~RawDatabase() {
  db_.close();
  // db_ is emptied before removeDatabase so that no handle still refers to the connection being
  // removed.
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
}

void RawDatabase::exec(const QString& sql, const QVariantList& values) {
  QSqlQuery query(db_);
  bool ok = query.prepare(sql);
  for (const QVariant& value : values) query.addBindValue(value);
  // Values bind in order to the statement's ? placeholders; a failed prepare skips exec and keeps
  // ok false.
  ok = ok && query.exec();
  EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

std::vector<std::string> RawDatabase::rows(const QString& sql, const QVariantList& values) {
  QSqlQuery query(db_);
  bool ok = query.prepare(sql);
  for (const QVariant& value : values) query.addBindValue(value);
  ok = ok && query.exec();
  EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
  std::vector<std::string> rows;
  while (query.next()) {
    QStringList columns;
    // Each value goes through toString, so NULL shows as an empty column: a NULL second column
    // gives "a|".
    for (int i = 0; i < query.record().count(); ++i) columns << query.value(i).toString();
    rows.push_back(columns.join('|').toStdString());
  }
  return rows;
}

QVariant RawDatabase::value(const QString& sql) {
  QSqlQuery query(db_);
  // Runs without prepare or bound values; with no row it fails the test and returns an invalid
  // QVariant.
  const bool ok = query.exec(sql) && query.next();
  EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
  return ok ? query.value(0) : QVariant();
}

}  // namespace server
