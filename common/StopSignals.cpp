#include "StopSignals.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>

#include <QMetaObject>
#include <mutex>
#elif defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace common {

#ifdef Q_OS_WIN

namespace {

// The handler runs on a thread of the system's: the listener is read and used under the
// lock, so that it cannot be destroyed in between.
std::mutex g_lock;
StopSignals* g_listener = nullptr;
HANDLE g_gone = nullptr;  // set once the StopSignals is destroyed

BOOL WINAPI on_console_event(DWORD event) {
  {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (!g_listener) return FALSE;
    QMetaObject::invokeMethod(g_listener, &StopSignals::stop_requested, Qt::QueuedConnection);
  }
  const bool ends_process =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  // Windows gives a closed console about 5 s and a shutdown about 20 s before it ends the
  // process whatever the handler does.
  if (ends_process) WaitForSingleObject(g_gone, 30000);
  return TRUE;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
  g_gone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const std::lock_guard<std::mutex> hold(g_lock);
  g_listener = this;
  if (!SetConsoleCtrlHandler(on_console_event, TRUE))
    qWarning("cannot watch for Ctrl+C, Ctrl+Break and the console's close");
}

StopSignals::~StopSignals() {
  {
    const std::lock_guard<std::mutex> hold(g_lock);
    g_listener = nullptr;
  }
  SetEvent(g_gone);
}

#elif defined(Q_OS_UNIX)

namespace {

int g_pair[2] = {-1, -1};  // the handler writes to [1], the event loop reads [0]

extern "C" void on_stop_signal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(g_pair[1], &byte, 1);
  errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pair) != 0) {
    qWarning("cannot watch for SIGTERM and SIGINT: socketpair failed");
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(g_pair[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    char byte;
    [[maybe_unused]] const auto got = ::read(g_pair[0], &byte, 1);
    emit stop_requested();
  });
  struct sigaction action = {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

StopSignals::~StopSignals() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  notifier_.reset();
  ::close(g_pair[0]);
  ::close(g_pair[1]);
  g_pair[0] = g_pair[1] = -1;
}

#else

StopSignals::StopSignals(QObject* parent) : QObject(parent) {}

StopSignals::~StopSignals() = default;

#endif

}  // namespace common
