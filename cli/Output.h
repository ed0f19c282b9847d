#pragma once
// Standard output: aligned tables for people, JSON for scripts.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <vector>

#include "UnitValues.h"

namespace cli {

// Rows of cells, the first row the heading; columns two blanks apart, each as wide as
// its widest cell.
void print_table(const QList<QStringList>& rows);

void print_json(const QJsonValue& value);

QString text_of(const std::string& text);
QJsonValue json_of(const Value& value);
QJsonObject json_of(const std::vector<Value>& values);

}  // namespace cli
