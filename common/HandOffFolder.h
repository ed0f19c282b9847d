#pragma once
// The folder of the hand-off files MAC.txt and IP.txt. HALVEX writes them there and
// the console reads them from there; both ask this one function, with the folder that
// holds both programs, so they always agree.
#include <QString>

namespace common {

// programFolder itself when files can be created in it (both programs run from one
// writable folder, as in a build tree); otherwise, as for an installed copy in a
// system folder, the per-user folder "mosaicore" in the user's data location
// (~/.local/share/mosaicore, %LOCALAPPDATA%\mosaicore), created when missing.
QString HandOffFolder(const QString& programFolder);

}  // namespace common
