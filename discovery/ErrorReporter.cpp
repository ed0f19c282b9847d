#include "ErrorReporter.h"

#include <QApplication>
#include <QMessageBox>

namespace halvex {

void MessageBoxReporter::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);  // a text may quote what the operator typed
  box.exec();
}

}  // namespace halvex
