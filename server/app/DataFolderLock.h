#pragma once
// The serving process's hold on its data folder, for the process's life: a second
// `mosaicore-server` on the same folder would run every schedule again, so it stops at
// once, naming the process that holds the folder. A lock file, <data folder>/
// mosaicore-server.lock, through QLockFile (the holder's process id, and an exclusive
// lock of the open file); a holder that was killed leaves it stale, and the next start
// takes it over. The token subcommands take no lock: an operator adds a token to a running
// server.
#include <QLockFile>
#include <QString>
#include <memory>

namespace server {

class DataFolderLock {
 public:
  // The folder's lock, held until this is destroyed; nothing, with `error`, when another
  // process holds it or the lock file cannot be made.
  static std::unique_ptr<DataFolderLock> take(const QString& folder, QString& error);

 private:
  explicit DataFolderLock(const QString& path) : file_(path) {}

  QLockFile file_;
};

}  // namespace server
