// HALVEX_MOSAICORE: searches the wall processors for one second, leaves MAC.txt and
// IP.txt beside the executable (or, when that folder is read-only, in the per-user
// folder the console reads them from) and ends. It takes no arguments. The exit code is 0
// when both files were written and 1 when they were not: a write failed (the reason
// is on standard error) or the window was closed before the second was up. The
// console does not look at it; scripts may.
#include <QApplication>

#include "Info.h"
#include "Main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  halvex::TMainForm mainForm;  // sockets configured, listener active
  mainForm.FormCreate();       // the search, then Timer1
  halvex::TInfoFrom infoForm;  // hidden until a unit is selected
  mainForm.SetInfoForm(&infoForm);
  mainForm.showMinimized();
  const int code = app.exec();  // ends when Timer1 closes the main window
  return code != 0 ? code : (mainForm.HandOffWritten() ? 0 : 1);
}
