#pragma once
// The backup document: one JSON object with its format version, the time it was made,
// the unit's address, MAC and firmware, and every status value.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "protocol/settings/UnitValues.h"

namespace cli {

inline constexpr int kBackupFormat = 1;

struct BackupDocument {
  QString time;      // ISO 8601, UTC
  QString unit;      // the address it was read from
  QString mac;       // empty when the unit did not answer the discovery search
  QString firmware;
  std::vector<Value> values;
};

QByteArray write_backup(const BackupDocument& document);

// The document, or nothing with `error` saying why: not JSON, another format version,
// a field missing or of the wrong kind. The values' ranges are checked by the restore
// plan, not here.
std::optional<BackupDocument> read_backup(const QByteArray& bytes, QString& error);

}  // namespace cli
