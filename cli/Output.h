#pragma once
// Standard output: aligned tables for people, JSON for scripts. Everything meant for a
// terminal (tables, lines, reports on standard error) goes through shown(), so that no
// control character from a unit, a file or the command line reaches it.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <string_view>
#include <vector>

#include "protocol/settings/UnitValues.h"

namespace cli {

// The text for a terminal: UTF-8 bytes (or a unit's 8-bit text) with control characters
// and bytes that are not UTF-8 escaped ("\r", "\x1b"); see escaped(). Showing shown text
// again changes nothing.
QString shown(std::string_view bytes);
QString shown(const QString& text);

// Rows of cells, the first row the heading; each cell shown(), columns two blanks apart,
// each as wide as its widest shown cell.
void print_table(const QList<QStringList>& rows);

// One line on standard output, shown().
void print_line(const QString& text);

void print_json(const QJsonValue& value);

// A value for a table: its text, or "unreadable" and the field as the unit sent it.
QString cell_of(const settings::Value& value);

}  // namespace cli
