// "Search MAC": runs the discovery program, then fills the device list from its
// hand-off files with the units on the console's own networks.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HandOffFolder.h"
#include "protocol/control/HandoffReader.h"
#include "window/Form1.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
constexpr const char* kDiscoveryProgram = "HALVEX_MOSAICORE.exe";
#else
constexpr const char* kDiscoveryProgram = "HALVEX_MOSAICORE";
#endif

constexpr const char* kMacFile = "MAC.txt";
constexpr const char* kIpFile = "IP.txt";

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString path_in(const QString& folder, const char* name) {
  return QDir(folder).filePath(QLatin1String(name));
}

// Removes the hand-off files of an earlier search, so that a program that ends
// without writing them cannot leave them to be taken as its own. Returns the path
// of a file that is still there, or an empty text.
QString remove_earlier_result(const QString& folder) {
  for (const char* name : {kMacFile, kIpFile}) {
    QFile file(path_in(folder, name));
    if (file.exists() && !file.remove()) return file.fileName();
  }
  return {};
}

std::optional<std::vector<std::string>> read_lines(const QString& path, Prompter& prompter) {
  mosaic::TextLines read = mosaic::read_text_lines(std::filesystem::path(path.toStdU16String()));
  switch (read.status) {
    case mosaic::ReadStatus::Read:
      return std::move(read.lines);
    case mosaic::ReadStatus::CannotOpen:
      prompter.show(BoxIcon::Exclamation,
                    QStringLiteral("Cannot read the search result %1 !").arg(native(path)));
      break;
    case mosaic::ReadStatus::TooLarge:
      prompter.show(BoxIcon::Exclamation,
                    QStringLiteral("The search result %1 is too large !").arg(native(path)));
      break;
  }
  return std::nullopt;
}

struct HandoffPair {
  std::vector<std::string> macs;
  std::vector<std::string> ips;
};

// The lines of MAC.txt and IP.txt, line k of each describing unit k. Nothing, after
// a box that says why, when a file cannot be read or the two are not of one length
// (no such pair).
std::optional<HandoffPair> read_handoff_pair(const QString& folder, Prompter& prompter) {
  const QString mac_path = path_in(folder, kMacFile);
  const QString ip_path = path_in(folder, kIpFile);
  auto macs = read_lines(mac_path, prompter);
  if (!macs) return std::nullopt;
  auto ips = read_lines(ip_path, prompter);
  if (!ips) return std::nullopt;
  if (macs->size() != ips->size()) {
    prompter.show(BoxIcon::Exclamation,
                  QStringLiteral("The search results %1 and %2 do not match (%3 and %4 lines) !")
                      .arg(native(mac_path), native(ip_path))
                      .arg(macs->size())
                      .arg(ips->size()));
    return std::nullopt;
  }
  return HandoffPair{std::move(*macs), std::move(*ips)};
}

}  // namespace

void Form1::wire_device_search() {
  connect(btn_sys_search, &QPushButton::clicked, this, &Form1::btn_sys_search_Click);
}

bool Form1::run_discovery_program() {
  const QString program = QDir(program_folder).filePath(QLatin1String(kDiscoveryProgram));
  if (!QFileInfo::exists(program)) {
    prompter().show(BoxIcon::Exclamation,
                    QStringLiteral("Cannot find the discovery program %1 !").arg(native(program)));
    return false;
  }
  if (const QString left = remove_earlier_result(common::HandOffFolder(program_folder));
      !left.isEmpty()) {
    prompter().show(
        BoxIcon::Exclamation,
        QStringLiteral("Cannot remove the earlier search result %1 !").arg(native(left)));
    return false;
  }
  // The flags outlive the process: a process still running when it goes out of scope
  // is killed by its destructor, which signals the lambdas below once more.
  bool ended = false, failed = false;
  QProcess process;
  process.setProgram(program);
  process.setWorkingDirectory(program_folder);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
#ifdef Q_OS_WIN
  // Minimised and without taking the focus.
  process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
    args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
    args->startupInfo->wShowWindow = SW_SHOWMINNOACTIVE;
  });
#endif
  connect(&process, &QProcess::finished, this, [&ended] { ended = true; });
  connect(&process, &QProcess::errorOccurred, this, [&failed](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) failed = true;
  });
  process.start();
  // No time limit: the program searches for about a second and ends by itself. The
  // window's events keep running meanwhile; the links are down, so that ends nothing.
  const WaitEnd end = wait_until([&] { return ended || failed; }, -1, false);
  if (failed) {
    prompter().show(BoxIcon::Exclamation,
                    QStringLiteral("Cannot start the discovery program %1 !").arg(native(program)));
    return false;
  }
  if (end != WaitEnd::Done) {  // the window is closing: the search ends here
    process.kill();
    process.waitForFinished(1000);
    return false;
  }
  return true;
}

void Form1::btn_sys_search_Click() {
  drop_links();
  unit_count = 0;
  cbo_ipaddr->clear();
  read_local_net();
  const std::optional<HandoffPair> found =
      run_discovery_program() ? read_handoff_pair(common::HandOffFolder(program_folder), prompter())
                              : std::nullopt;
  // Filled afresh: a search started while this one waited has filled the list
  // already; a failed search leaves it empty.
  const std::vector<mosaic::FoundUnit> units =
      found ? mosaic::keep_local_units(found->macs, found->ips, own_nets_)
            : std::vector<mosaic::FoundUnit>{};
  fill_device_list(units);
  if (!found) return;
  if (cbo_ipaddr->count() == 0) {
    prompter().show(BoxIcon::Exclamation, QStringLiteral("Not Find MAC !"));
    return;
  }
  fill_id_list();
  // The list holds as many units as there are control links.
  if (units.size() > static_cast<std::size_t>(cbo_ipaddr->count())) {
    prompter().show(BoxIcon::Information,
                    QStringLiteral("%1 units were found; the first %2 are listed !")
                        .arg(units.size())
                        .arg(cbo_ipaddr->count()));
  }
  prompter().show(BoxIcon::Information, QStringLiteral("Search MAC completed !"));
  cbo_ipaddr->setCurrentIndex(0);
  con_interface->setEnabled(true);
}
