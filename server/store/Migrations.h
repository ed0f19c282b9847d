#pragma once
// The database's schema as the list of steps that built it: step N brings a file from
// schema version N to N + 1 (the file's PRAGMA user_version counts the steps applied).
// A step that has shipped is never edited; a change of schema is a new step at the end.
#include <QStringList>
#include <vector>

namespace server {

// Marks the file as this program's (PRAGMA application_id), set by the first step.
inline constexpr int kApplicationId = 0x4D534352;  // "MSCR"

const std::vector<QStringList>& migrations();

}  // namespace server
