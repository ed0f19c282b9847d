#include "HandOffFolder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace common {
namespace {

// Creating a file is the one answer that holds everywhere: permission bits say
// nothing about read-only mounts, an administrator's rights or Windows' access lists.
bool CanCreateFilesIn(const QString& folder) {
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("hand-off-probe-XXXXXX")));
  return probe.open();  // removed again when probe goes
}

}  // namespace

QString HandOffFolder(const QString& programFolder) {
  if (CanCreateFilesIn(programFolder)) return programFolder;
  const QString perUser =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
          .filePath(QStringLiteral("mosaicore"));
  // A folder that cannot be made shows up when a hand-off file is written or read,
  // with the file's path in the message.
  QDir().mkpath(perUser);
  return perUser;
}

}  // namespace common
