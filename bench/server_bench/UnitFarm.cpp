#include "UnitFarm.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "BenchCommon.h"

namespace bench {

namespace {

constexpr int kUnitsPerProcess = 255;  // wallsim's own limit
constexpr int kReadyLimitMs = 20000;

}  // namespace

UnitFarm::UnitFarm(int count, int late_ms, int lifetime_s) : count_(count) {
  for (int first = 0; first < count; first += kUnitsPerProcess) {
    const QString file = folder_.filePath(QStringLiteral("units-%1.json").arg(first));
    const QByteArray json = QByteArray::fromStdString(
        late_units_json(std::min(kUnitsPerProcess, count - first), late_ms, first));
    QFile units(file);
    if (!units.open(QIODevice::WriteOnly) || units.write(json) != json.size())
      throw std::runtime_error("cannot write wallsim's unit file");
    units.close();
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(WALLSIM_EXE),
                   {"--config", file, "--duration-ms", QString::number(lifetime_s * 1000)});
    QByteArray said;
    const double deadline = now_seconds() + kReadyLimitMs / 1000.0;
    while (!said.contains("wallsim: ready\n")) {
      const int left = static_cast<int>((deadline - now_seconds()) * 1000);
      if (left <= 0 || !process->waitForReadyRead(left))
        throw std::runtime_error("wallsim did not get ready: " + said.toStdString());
      said += process->readAllStandardOutput();
    }
    processes_.push_back(std::move(process));
  }
}

UnitFarm::~UnitFarm() {
  for (const auto& process : processes_) process->terminate();
  for (const auto& process : processes_)
    if (!process->waitForFinished(10000)) {
      process->kill();
      process->waitForFinished();
    }
}

std::vector<QString> UnitFarm::addresses() const {
  std::vector<QString> all;
  for (int i = 0; i < count_; ++i) all.push_back(sim_ip(i));
  return all;
}

}  // namespace bench
