#pragma once
// mosaicore-cli run as a child process: its exit code and what it wrote.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct CliResult {
  bool finished = false;  // ended within the hang guard
  int code = -1;
  QByteArray out;
  QString err;
};

// Runs the program with the arguments, `input` on its standard input, and waits for its
// end (hang guard only) with the test's events running.
CliResult run_cli(const QStringList& arguments, const QByteArray& input = {});
