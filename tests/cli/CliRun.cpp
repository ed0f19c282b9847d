/*
 * Starts the program as a child process, writes `input` to it and closes its input, then runs the
 * event loop until it exits or the 60 s guard runs out. A run that never starts or hangs returns
 * finished false and code -1.
 */
#include "CliRun.h"

#include <QProcess>

#include "EventPump.h"

namespace {
constexpr int kGuardMs = 60000;
}

CliResult run_cli(const QStringList& arguments, const QByteArray& input) {
  QProcess process;
  process.start(QStringLiteral(CLI_EXE), arguments);
  CliResult result;
  if (!process.waitForStarted(kGuardMs)) return result;
  process.write(input);
  process.closeWriteChannel();
  // Events run meanwhile: a stand-in unit of the test answers on this thread.
  result.finished = pump_until([&] { return process.state() == QProcess::NotRunning; }, kGuardMs);
  if (!result.finished) {
    process.kill();
    process.waitForFinished(kGuardMs);
    return result;
  }
  // A crash counts as -1, so only a normal exit passes on the program's own code.
  result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput();
  result.err = QString::fromLocal8Bit(process.readAllStandardError());
  return result;
}
