#pragma once
// The backup document: one JSON object with its format version, the time it was made,
// the unit's address, MAC and firmware, and every status value. mosaicore-cli writes it
// to files and the server hands it out, so both read and write it here.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "protocol/settings/UnitValues.h"

namespace links {

inline constexpr int kBackupFormat = 1;

struct BackupDocument {
  QString time;  // ISO 8601, UTC
  QString unit;  // the address it was read from
  QString mac;   // empty when the unit did not answer the discovery search
  QString firmware;
  std::vector<settings::Value> values;
};

// The document of a unit's values read now: the time is now, the firmware its value's.
BackupDocument backup_of(std::vector<settings::Value> values, const QString& unit,
                         const QString& mac);

QJsonObject json_of(const BackupDocument& document);
QByteArray write_backup(const BackupDocument& document);

// The document, or nothing with `error` saying why: not JSON, another format version,
// a field missing or of the wrong kind. The values' ranges are checked by the restore
// plan, not here.
std::optional<BackupDocument> read_backup(const QByteArray& bytes, QString& error);
std::optional<BackupDocument> read_backup(const QJsonObject& object, QString& error);

}  // namespace links
