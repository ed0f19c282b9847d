// Runs the tests inside a QApplication on the offscreen platform, with the console's
// settings file in a folder of the run's own: the operator's own file cannot change
// what the tests see.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QTemporaryDir settings_folder;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_folder.path());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
