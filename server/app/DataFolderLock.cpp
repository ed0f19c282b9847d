/*
 * Takes the data folder's lock file without waiting, and when that fails, turns QLockFile's error
 * and lock info into a message naming the holder.
 */
#include "server/app/DataFolderLock.h"

#include <QDir>
#include <QSysInfo>

namespace server {

std::unique_ptr<DataFolderLock> DataFolderLock::take(const QString& folder, QString& error) {
  const QString path = QDir(folder).filePath(QStringLiteral("mosaicore-server.lock"));
  std::unique_ptr<DataFolderLock> lock(new DataFolderLock(path));
  // Held however long the service runs: only a holder that is gone makes it stale.
  lock->file_.setStaleLockTime(0);
  // A timeout of 0 makes tryLock return at once instead of waiting for the holder.
  if (lock->file_.tryLock(0)) return lock;
  const QString shown = QDir::toNativeSeparators(folder);
  qint64 pid = 0;
  QString host, application;
  // Any error but LockFailedError means the file could not be made, not that another process holds
  // it.
  if (lock->file_.error() != QLockFile::LockFailedError) {
    error = QStringLiteral("cannot make the lock file %1").arg(QDir::toNativeSeparators(path));
  } else if (!lock->file_.getLockInfo(&pid, &host, &application)) {
    error = QStringLiteral("the data folder %1 is in use by another process").arg(shown);
  } else {
    error = QStringLiteral("the data folder %1 is in use by process %2").arg(shown).arg(pid);
    // The host is named only when it differs from this machine's.
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) error += " on " + host;
  }
  return nullptr;
}

}  // namespace server
