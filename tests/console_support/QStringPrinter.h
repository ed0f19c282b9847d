#pragma once
// Lets GoogleTest print QString (and so QStringList) as text in failure messages
// instead of as raw bytes.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
